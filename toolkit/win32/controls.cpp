// Text boxes, labels and buttons are the system's EDIT, STATIC and BUTTON
// controls; the timer is the window's WM_TIMER.

#include "internal.h"

#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace toolkit {

namespace {

using Kind = Control::Native::Kind;

std::unique_ptr<Control::Native> made(Window &parent, const ControlDesign &design, Kind kind,
                                      const wchar_t *windowClass, DWORD style, DWORD exStyle = 0)
{
    auto native = std::make_unique<Control::Native>();
    native->kind = kind;
    detail::addControl(parent, *native, design, windowClass, style, exStyle);
    return native;
}

DWORD styleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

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

Control::Control(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

// The native control goes with its window.
Control::~Control()
{
    detail::removeControl(*m_native);
}

bool Control::isVisible() const
{
    return (styleOf(m_native->hwnd) & WS_VISIBLE) != 0;
}

void Control::setVisible(bool visible)
{
    if (!visible)
        detail::passFocusOn(*m_native);
    ShowWindow(m_native->hwnd, visible ? SW_SHOWNA : SW_HIDE);
    detail::trace(m_native->name, u"Visible", visible);
}

bool Control::isEnabled() const
{
    return IsWindowEnabled(m_native->hwnd) != FALSE;
}

void Control::setEnabled(bool enabled)
{
    if (!enabled)
        detail::passFocusOn(*m_native);
    EnableWindow(m_native->hwnd, enabled ? TRUE : FALSE);
    detail::trace(m_native->name, u"Enabled", enabled);
}

// The largest limit EM_SETLIMITTEXT takes.
constexpr WPARAM kLongestText = 0x7FFFFFFE;

// Scrolls sideways rather than stopping at its width, and takes any length:
// an edit control's own limit is 32,767 characters.
TextBox::TextBox(Window &parent, const ControlDesign &design)
    : Control(made(parent, design, Kind::TextBox, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL,
                   WS_EX_CLIENTEDGE))
{
    SendMessageW(native().hwnd, EM_SETLIMITTEXT, kLongestText, 0);
}

std::u16string TextBox::text() const
{
    HWND box = native().hwnd;
    const int length = GetWindowTextLengthW(box);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(box, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return detail::fromWide(text);
}

void TextBox::setText(std::u16string_view text)
{
    SetWindowTextW(native().hwnd, detail::wide(text).c_str());
    detail::trace(native().name, u"Text", text);
}

// SS_LEFT wraps at the label's width and cuts off what falls below it;
// without SS_NOPREFIX an & would underline the next character.
Label::Label(Window &parent, const ControlDesign &design)
    : Control(made(parent, design, Kind::Label, L"STATIC", SS_LEFT | SS_NOPREFIX))
{
}

// A push button, never BS_DEFPUSHBUTTON: no button is the default. A
// caption too wide wraps (BS_MULTILINE), and text without spaces, as
// Chinese is, breaks between any two characters, down to one a line.
Button::Button(Window &parent, const ControlDesign &design)
    : Control(
          made(parent, design, Kind::Button, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE))
{
    keepFromDefault(native().hwnd);
}

void Button::onClick(std::function<void()> handler)
{
    native().click = std::move(handler);
}

Timer::Timer(Window &parent, std::u16string_view, int intervalMs)
    : m_native(std::make_unique<Native>())
{
    detail::addTimer(parent, *m_native, intervalMs);
}

Timer::~Timer()
{
    detail::removeTimer(*m_native);
}

void Timer::onTick(std::function<void()> handler)
{
    m_native->tick = std::move(handler);
}

} // namespace toolkit
