// Text boxes, labels and buttons are the system's EDIT, STATIC and BUTTON
// controls; the timer is the window's WM_TIMER.

#include "internal.h"

#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

using Kind = Control::Native::Kind;

Control::Native *made(Window &parent, const ControlDesign &design, Kind kind,
                      const wchar_t *windowClass, DWORD style, DWORD exStyle = 0)
{
    auto native = std::make_unique<Control::Native>();
    native->kind = kind;
    detail::addControl(parent, *native, design, windowClass, style, exStyle);
    return native.release();
}

DWORD styleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// The largest limit EM_SETLIMITTEXT takes.
constexpr WPARAM kLongestText = 0x7FFFFFFE;

WNDPROC g_buttonProc = nullptr;

// The dialog manager makes the push button that Tab moves to the default
// one (BM_SETSTYLE), which Enter then presses. Ours stay plain push buttons:
// Enter presses none.
LRESULT CALLBACK neverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BM_SETSTYLE && (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        wParam = (wParam & ~WPARAM{BS_TYPEMASK}) | BS_PUSHBUTTON;
    return CallWindowProcW(g_buttonProc, hwnd, message, wParam, lParam);
}

void keepFromDefault(HWND button)
{
    const LONG_PTR previous =
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(neverDefaultProc));
    // Every BUTTON shares its class's procedure.
    g_buttonProc = reinterpret_cast<WNDPROC>(previous);
}

} // namespace

namespace detail {

void bindControl(Control::Native &native, Control &control)
{
    native.control = &control;
}

// The native control goes with its window.
void destroyControl(Control::Native *native)
{
    removeControl(*native);
    delete native;
}

bool isTabStop(const Control::Native &native)
{
    return (styleOf(native.hwnd) & WS_TABSTOP) != 0;
}

bool controlShown(const Control::Native &native)
{
    return (styleOf(native.hwnd) & WS_VISIBLE) != 0;
}

void showControl(Control::Native &native, bool visible)
{
    if (!visible)
        passFocusOn(native);
    ShowWindow(native.hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool controlEnabled(const Control::Native &native)
{
    return IsWindowEnabled(native.hwnd) != FALSE;
}

void enableControl(Control::Native &native, bool enabled)
{
    if (!enabled)
        passFocusOn(native);
    EnableWindow(native.hwnd, enabled ? TRUE : FALSE);
}

std::u16string boxText(const Control::Native &native)
{
    const int length = GetWindowTextLengthW(native.hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(native.hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return fromWide(text);
}

void setBoxText(Control::Native &native, std::u16string_view text)
{
    SetWindowTextW(native.hwnd, wide(text).c_str());
}

Timer::Native *createTimer(Timer &timer, Window &parent, std::u16string_view, int intervalMs)
{
    auto native = std::make_unique<Timer::Native>();
    native->timer = &timer;
    addTimer(parent, *native, intervalMs);
    return native.release();
}

void destroyTimer(Timer::Native *native)
{
    removeTimer(*native);
    delete native;
}

} // namespace detail

// Scrolls sideways rather than stopping at its width, and takes any length:
// an edit control's own limit is 32,767 characters.
TextBox::TextBox(Window &parent, const ControlDesign &design)
    : Control(parent,
              made(parent, design, Kind::TextBox, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                   WS_EX_CLIENTEDGE),
              design)
{
    SendMessageW(native().hwnd, EM_SETLIMITTEXT, kLongestText, 0);
}

// SS_LEFT wraps at the label's width and cuts off what falls below it;
// without SS_NOPREFIX an & would underline the next character.
Label::Label(Window &parent, const ControlDesign &design)
    : Control(parent, made(parent, design, Kind::Label, L"STATIC", SS_LEFT | SS_NOPREFIX), design)
{
}

// A push button, never BS_DEFPUSHBUTTON: no button is the default. A
// caption too wide wraps (BS_MULTILINE), and text without spaces, as
// Chinese is, breaks between any two characters, down to one a line.
Button::Button(Window &parent, const ControlDesign &design)
    : Control(
          parent,
          made(parent, design, Kind::Button, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE),
          design)
{
    keepFromDefault(native().hwnd);
}

} // namespace toolkit
