// The window procedure of our windows. Handlers run only for what the
// program binds (clicks, ticks, closing); the rest is the system's: the
// dialog manager's Enter and Esc find no control to press, labels get their
// colours, an inactive window gives the focus back where it was.

#include "form.h"

#include "toolkit/program.h"

namespace toolkit {

namespace {

// Windows 10's WM_GETDPISCALEDSIZE; the headers name it only for builds that
// need Windows 10, and this one runs on Windows 7.
constexpr UINT kGetDpiScaledSize = 0x02E4;

// IDC_ARROW, the system's arrow cursor, without the C-style cast of its macro.
const wchar_t *const kArrowCursor = reinterpret_cast<const wchar_t *>(std::uintptr_t{32512});

// The screen readers' names are set after the first paint
// (accessibility.cpp), on a one-off timer: its message comes only when no
// other message and no paint waits, so the controls have painted too. Its
// id is none of the window's own timers, which count from 1.
constexpr UINT_PTR kAccessibleNamesTimer = ~UINT_PTR{0};

LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = detail::handleFrom<const CREATESTRUCTW *>(lParam);
        auto *native = static_cast<Window::Native *>(create->lpCreateParams);
        native->hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
    }
    auto *native = reinterpret_cast<Window::Native *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    LRESULT result = 0;
    if (native && native->handle(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

namespace detail {

void registerFormClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = formProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, kArrowCursor);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

} // namespace detail

// A handler may unload the window: after calling one, nothing here touches
// the window's state again.
bool Window::Native::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND: {
        Control::Native *control = controlOf(detail::handleFrom<HWND>(lParam));
        // Enter and Esc make the dialog manager send IDOK and IDCANCEL: only
        // a button's own id is its click.
        if (!control || control->kind != Control::Native::Kind::Button ||
            detail::highWord(wParam) != BN_CLICKED ||
            static_cast<int>(detail::lowWord(wParam)) !=
                detail::kFirstControlId + control->tabIndex)
            return false;
        const std::function<void()> click = control->click;
        detail::dispatch(click);
        result = 0;
        return true;
    }
    case WM_CTLCOLORSTATIC: {
        // Disabled boxes send this too; they keep the system's colours.
        const Control::Native *control = controlOf(detail::handleFrom<HWND>(lParam));
        if (!control || control->kind != Control::Native::Kind::Label)
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        const std::optional<Colour> c = control->foreColour;
        SetTextColor(dc, c ? RGB(c->red, c->green, c->blue) : GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetBkMode(dc, OPAQUE);
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    case WM_TIMER: {
        if (wParam == kAccessibleNamesTimer) {
            KillTimer(hwnd, kAccessibleNamesTimer);
            detail::setWaitingAccessibleNames();
            result = 0;
            return true;
        }
        std::function<void()> tick;
        for (const Timer::Native *timer : timers) {
            if (timer->id == wParam)
                tick = timer->tick;
        }
        detail::dispatch(tick);
        result = 0;
        return true;
    }
    case WM_CLOSE: {
        // Unloading destroys this state; copies on the stack run on.
        const auto unloadHandler = unload;
        const auto closedHandler = closed;
        std::int16_t cancel = 0;
        if (unloadHandler)
            detail::dispatch([&] { unloadHandler(cancel); });
        // An unload handler that ended the program leaves the unloading to
        // start(): a close that comes while a handler of the window waits in
        // a message box must not pull the window from under it.
        if (cancel == 0 && closedHandler && !hasEnded())
            closedHandler();
        result = 0;
        return true;
    }
    case WM_ACTIVATE:
        if (detail::lowWord(wParam) == WA_INACTIVE) {
            HWND focused = GetFocus();
            if (focused && IsChild(hwnd, focused))
                focus = focused;
            return false;
        }
        if (detail::highWord(wParam) != 0) // activated while minimised
            return false;
        restoreFocus();
        result = 0;
        return true;
    case WM_SETFOCUS:
        restoreFocus();
        result = 0;
        return true;
    case WM_MOUSEACTIVATE:
        if (takesFocus)
            return false;
        result = MA_NOACTIVATE;
        return true;
    case WM_PAINT:
        if (shownOnce && !frameSettled)
            settleFrame(true);
        if (!painted && detail::accessibleNamesWaiting())
            SetTimer(hwnd, kAccessibleNamesTimer, USER_TIMER_MINIMUM, nullptr);
        painted = true;
        return false;
    case WM_DPICHANGED:
        changeDpi(detail::lowWord(wParam), *detail::handleFrom<const RECT *>(lParam));
        result = 0;
        return true;
    case kGetDpiScaledSize:
        *detail::handleFrom<SIZE *>(lParam) = scaledSize(static_cast<UINT>(wParam));
        result = TRUE;
        return true;
    case DM_GETDEFID:
        // No default button: Enter in a box confirms nothing.
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace toolkit
