// The floor the Windows program's start-up is measured against, as on
// Linux: the query window's design made directly with the standard controls
// the program uses (STATIC, EDIT, BUTTON of Common Controls 6, by the same
// manifest), in the fonts it asks for, with labels in their colours, the
// focus in the first box and the dialog manager's keyboard navigation, but
// none of the program's table or toolkit. Only what the window shows when
// it opens is made. It ends when its window is closed.

#include "floor.h"

#include <commctrl.h>

#include <map>

namespace {

std::map<HWND, COLORREF> g_labelColours;
std::vector<HFONT> g_fonts;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        const auto found = g_labelColours.find(reinterpret_cast<HWND>(lParam));
        if (found == g_labelColours.end())
            break;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, found->second);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND make(HWND window, const app::form1::Control &control, int id)
{
    const toolkit::ControlDesign &design = *control.design;
    const wchar_t *windowClass = L"STATIC";
    DWORD style = SS_LEFT | SS_NOPREFIX;
    DWORD exStyle = 0;
    std::wstring caption = bare::wide(design.caption);
    switch (control.kind) {
    case app::form1::Kind::TextBox:
        windowClass = L"EDIT";
        style = WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        caption.clear(); // emptied before the window shows
        break;
    case app::form1::Kind::Button:
        windowClass = L"BUTTON";
        style = WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE;
        break;
    case app::form1::Kind::Label:
        break;
    }
    const RECT r = bare::rectOf(design);
    HWND child = CreateWindowExW(
        exStyle, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
        r.right - r.left, r.bottom - r.top, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    HFONT font = bare::createFont(bare::fontOf(design));
    g_fonts.push_back(font);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control.kind == app::form1::Kind::Label)
        g_labelColours[child] = bare::colourOf(design);
    return child;
}

} // namespace

int main()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    bare::readDpi();

    HWND window = bare::createWindow(windowProc, L"BareControls", L"bare controls");
    HWND firstBox = nullptr;
    int id = 100;
    for (const app::form1::Control &control : bare::shownAtStart()) {
        HWND child = make(window, control, id++);
        if (!firstBox && control.kind == app::form1::Kind::TextBox)
            firstBox = child;
    }
    ShowWindow(window, SW_SHOW);
    SetFocus(firstBox);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (HFONT font : g_fonts)
        DeleteObject(font);
    return 0;
}
