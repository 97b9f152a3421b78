#pragma once

// What the two bare Win32 windows of the start-up benchmark share: the query
// window's design (app/query_window_design.h) in device pixels at the
// system's DPI, its fonts made directly with GDI, and a centred top-level
// window of its client size. No toolkit.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "query_window_design.h"

#include "toolkit/twips.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace bare {

namespace form1 = app::form1;

inline UINT g_dpi = 96;

inline void readDpi()
{
    HDC screen = GetDC(nullptr);
    g_dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
}

// Twips in device pixels at the DPI, with the toolkit's 96 dpi rule.
inline int pixels(toolkit::Twips twips)
{
    return static_cast<int>(
        std::lround(static_cast<double>(twips) / toolkit::kTwipsPerPixel * g_dpi / 96.0));
}

inline RECT rectOf(const toolkit::ControlDesign &design)
{
    const toolkit::Place &p = design.place;
    return {pixels(p.left), pixels(p.top), pixels(p.left + p.width), pixels(p.top + p.height)};
}

inline std::wstring wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

inline const toolkit::Font &fontOf(const toolkit::ControlDesign &design)
{
    return design.font ? *design.font : *form1::kWindow.font;
}

// 宋体 and 黑体 by name, in the GB 2312 character set, as the program asks.
inline HFONT createFont(const toolkit::Font &font)
{
    LOGFONTW logical{};
    logical.lfHeight =
        -static_cast<LONG>(std::lround(static_cast<double>(font.points) * g_dpi / 72.0));
    logical.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    logical.lfCharSet = GB2312_CHARSET;
    const std::wstring face = wide(font.face);
    lstrcpynW(logical.lfFaceName, face.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&logical);
}

inline COLORREF colourOf(const toolkit::ControlDesign &design)
{
    if (!design.foreColour)
        return GetSysColor(COLOR_BTNTEXT);
    return RGB(design.foreColour->red, design.foreColour->green, design.foreColour->blue);
}

// The controls the query window shows when it opens.
inline std::vector<form1::Control> shownAtStart()
{
    std::vector<form1::Control> shown;
    for (const form1::Control &control : form1::kControls) {
        if (control.shownAtStart)
            shown.push_back(control);
    }
    return shown;
}

// A captioned, fixed-size window of the query window's client size,
// centred on the screen; not yet shown.
inline HWND createWindow(WNDPROC procedure, const wchar_t *className, const wchar_t *caption)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT rect{0, 0, pixels(form1::kWindow.clientWidth), pixels(form1::kWindow.clientHeight)};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    return CreateWindowExW(0, className, caption, style,
                           (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                           (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

} // namespace bare
