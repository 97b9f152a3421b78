// The lower floor the Windows program's start-up is measured against: a
// bare Win32 window of the query window's client size at the system's DPI,
// centred, that paints every text the query window shows when it opens,
// each in its face, size and colour, with plain GDI calls: no controls, no
// manifest, none of the program's table or toolkit. It ends when its
// window is closed.

#include "floor.h"

#include <cstdint>

namespace {

std::vector<app::form1::Control> g_texts;
std::vector<HFONT> g_fonts;

template <class Function> Function lookUp(const char *name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

void paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < g_texts.size(); ++i) {
        const toolkit::ControlDesign &design = *g_texts[i].design;
        RECT place = bare::rectOf(design);
        const std::wstring caption = bare::wide(design.caption);
        SelectObject(dc, g_fonts[i]);
        SetTextColor(dc, bare::colourOf(design));
        DrawTextW(dc, caption.c_str(), -1, &place, DT_WORDBREAK | DT_NOPREFIX);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, without the C-style cast of its macro.
    using SetContext = BOOL(WINAPI *)(DPI_AWARENESS_CONTEXT);
    if (const auto set = lookUp<SetContext>("SetProcessDpiAwarenessContext"))
        set(reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-4}));
    bare::readDpi();
    // The boxes' placeholder is emptied before the window shows: no text.
    for (const app::form1::Control &control : bare::shownAtStart()) {
        if (control.kind != app::form1::Kind::TextBox) {
            g_texts.push_back(control);
            g_fonts.push_back(bare::createFont(bare::fontOf(*control.design)));
        }
    }

    HWND window = bare::createWindow(windowProc, L"BareWindow", L"bare window");
    ShowWindow(window, SW_SHOW);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (HFONT font : g_fonts)
        DeleteObject(font);
    return 0;
}
