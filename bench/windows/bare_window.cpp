// The floor the Windows program's start-up is measured against: a bare
// Win32 window of the query window's client size at the system's DPI,
// centred, that paints every text the query window shows when it opens,
// each in its face and size, with plain GDI calls: none of the program's
// table, controls or toolkit. It ends when its window is closed.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Text {
    const wchar_t *text;
    const wchar_t *face;
    double points;
    bool bold;
    COLORREF colour;
    RECT twips; // left, top, right, bottom in the client area
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

const Text kTexts[] = {
    {L"2020年禾县公开招聘中小学幼儿园教师笔试成绩",
     L"黑体",
     15,
     true,
     kRed,
     {1200, 360, 8175, 855}},
    {L"身份证号：", L"宋体", 18, false, kBlack, {1560, 1320, 3375, 1815}},
    {L"*", L"黑体", 18, true, kRed, {7200, 1320, 7935, 1695}},
    {L"准考证号：", L"宋体", 18, false, kBlack, {1560, 1920, 3375, 2415}},
    {L"*", L"黑体", 18, true, kRed, {7200, 1920, 7935, 2295}},
    {L"确    定", L"宋体", 18, false, kBlack, {2760, 2880, 6015, 3495}},
    {L"禾县人社局办公室制", L"宋体", 14.25, false, kBlack, {6360, 4680, 9015, 5055}},
    {L"软件使用说明", L"宋体", 12, false, kBlack, {8760, 1560, 9135, 3135}},
};

UINT g_dpi = 96;
std::vector<HFONT> g_fonts;

int pixels(double twips)
{
    return static_cast<int>(std::lround(twips * g_dpi / 1440.0));
}

template <class Function> Function lookUp(const char *name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

void makeFonts()
{
    for (const Text &t : kTexts) {
        LOGFONTW font{};
        font.lfHeight = -static_cast<LONG>(std::lround(t.points * g_dpi / 72.0));
        font.lfWeight = t.bold ? FW_BOLD : FW_NORMAL;
        font.lfCharSet = GB2312_CHARSET;
        lstrcpynW(font.lfFaceName, t.face, LF_FACESIZE);
        g_fonts.push_back(CreateFontIndirectW(&font));
    }
}

void paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        const Text &t = kTexts[i];
        RECT place{pixels(t.twips.left), pixels(t.twips.top), pixels(t.twips.right),
                   pixels(t.twips.bottom)};
        SelectObject(dc, g_fonts[i]);
        SetTextColor(dc, t.colour);
        DrawTextW(dc, t.text, -1, &place, DT_WORDBREAK | DT_NOPREFIX);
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
    using SetContext = BOOL(WINAPI *)(DPI_AWARENESS_CONTEXT);
    if (const auto set = lookUp<SetContext>("SetProcessDpiAwarenessContext"))
        set(reinterpret_cast<DPI_AWARENESS_CONTEXT>(std::intptr_t{-4}));
    HDC screen = GetDC(nullptr);
    g_dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    makeFonts();

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT rect{0, 0, pixels(9090), pixels(5025)};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HWND window = CreateWindowExW(0, L"BareWindow", L"bare window", style,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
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
