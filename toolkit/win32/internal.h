#pragma once

// Shared by the Win32 backend's own sources; not part of what the program
// uses.
//
// Every window of ours is a window of one class whose procedure reaches its
// Window::Native through the window's user data; every control is a
// standard control (EDIT, STATIC, BUTTON) whose user data reaches its
// Control::Native. Places and sizes are twips in the toolkit and device
// pixels at the window's DPI here; the two meet only in dpi.cpp.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "backend.h"

#include "toolkit/controls.h"
#include "toolkit/design.h"
#include "toolkit/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::detail {

// wchar_t is 16 bits wide on Windows, so the toolkit's UTF-16 texts are the
// W API's texts as they stand; only the terminating zero is added.
inline std::wstring wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

inline std::u16string fromWide(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}

// The word macros of windows.h cast in C style, which our warnings forbid.
inline unsigned lowWord(std::uintptr_t value)
{
    return static_cast<unsigned>(value & 0xFFFFu);
}

inline unsigned highWord(std::uintptr_t value)
{
    return static_cast<unsigned>((value >> 16) & 0xFFFFu);
}

template <class Handle> Handle handleFrom(LPARAM value)
{
    return reinterpret_cast<Handle>(value);
}

// A font with its face kept, since a design's views need not outlive it.
struct FontChoice {
    std::u16string face;
    float points = 9.0f;
    bool bold = false;

    static FontChoice from(const Font &font)
    {
        return {std::u16string(font.face), font.points, font.bold};
    }
};

// A function of a system library looked up at run time, null where the
// library or the function is missing. The cast through void (*)() is the one
// a function pointer of any type may take without a warning that its type
// differs.
template <class Function> Function lookUp(HMODULE module, const char *name)
{
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// dpi.cpp: the program's DPI awareness, twips and device pixels, frames.
HMODULE systemLibrary(const wchar_t *file);
void becomeDpiAware();
UINT dpiOf(HWND window);
UINT primaryScreenDpi();
int devicePixels(Twips twips, UINT dpi);
Twips twipsFromDevice(int pixels, UINT dpi);
// The frame around a client area of the given styles: how far the window
// rectangle reaches beyond the client rectangle on each side.
RECT frameFor(DWORD style, DWORD exStyle, UINT dpi);
int systemMetric(int index, UINT dpi);
// The rectangle the user sees (DWM's extended frame bounds), where DWM tells it.
std::optional<RECT> visibleBounds(HWND window);

// fonts.cpp
HFONT fontFor(const FontChoice &font, UINT dpi);
void releaseFonts();

// icon.cpp: an icon of the given size, in pixels, drawn from the picture.
HICON iconFrom(const Picture &picture, int size);

// accessibility.cpp: the name a screen reader gives a control, where the
// system lets a program set it. Names given before the first paint wait
// until setWaitingAccessibleNames().
void setAccessibleName(HWND control, std::u16string_view name);
bool accessibleNamesWaiting();
void setWaitingAccessibleNames();
void clearAccessibleName(HWND control);
void releaseAccessibility();

// program.cpp: one message of the event loop, delivered as the loop does;
// tests deliver theirs through it too.
void deliver(MSG &message);

// window.cpp
bool isForm(HWND window);
std::vector<HWND> formWindows();
// The owner of windows without a taskbar button: a window that is never shown.
HWND hiddenOwner();
void destroyHiddenOwner();

} // namespace toolkit::detail

namespace toolkit {

struct Control::Native {
    enum class Kind { TextBox, Label, Button };

    Kind kind = Kind::Label;
    Control *control = nullptr;
    HWND hwnd = nullptr;              // destroyed with its window
    Window::Native *window = nullptr; // outlives the control
    Place place;
    detail::FontChoice font;
    std::optional<Colour> foreColour;
    int tabIndex = 0;
};

struct Timer::Native {
    Timer *timer = nullptr;
    Window::Native *window = nullptr;
    UINT_PTR id = 0;
};

namespace detail {

// Makes the native control of a design in its window: its place and font at
// the window's DPI, its id, its accessible name, and its user data.
void addControl(Window &parent, Control::Native &control, const ControlDesign &design,
                const wchar_t *windowClass, DWORD style, DWORD exStyle);
void removeControl(Control::Native &control);
// Before a control hides or is disabled: the focus, if it has it, goes on to
// the next control in the tab order.
void passFocusOn(Control::Native &control);
void addTimer(Window &parent, Timer::Native &timer, int intervalMs);
void removeTimer(Timer::Native &timer);
HWND handleOf(const Window &window);

} // namespace detail

} // namespace toolkit
