// Top-level windows: one window class for all, created hidden at the
// system's default place with the designed client area at the DPI of the
// monitor they stand on.
//
// Left, Top, Width and Height are the rectangle the user sees: DWM's frame
// bounds where DWM tells them, the window rectangle elsewhere, and, while
// the window is minimised, the place it will be restored to. Before the
// first show the frame is what AdjustWindowRectEx says; where DWM then shows
// less of it, the window is moved once so that what is seen keeps its centre.

#include "form.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace toolkit {

namespace {

std::vector<Window::Native *> &liveWindows()
{
    static std::vector<Window::Native *> windows;
    return windows;
}

HWND g_hiddenOwner = nullptr;

// Places and sizes of windows are counted in twips of the primary screen,
// as the screen's own size is, whichever monitor a window stands on: the
// program adds one window's Left to another's Width, and on monitors of
// different DPI only one scale for all keeps those sums on the pixel. What
// is drawn inside a window is scaled at the window's own DPI.
UINT screenDpi()
{
    return detail::primaryScreenDpi();
}

// A minimised window's normal place is given in workspace coordinates: from
// the corner of its monitor's work area, not of the screen.
POINT workspaceOffset(const RECT &rect)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return POINT{0, 0};
    return POINT{monitor.rcWork.left - monitor.rcMonitor.left,
                 monitor.rcWork.top - monitor.rcMonitor.top};
}

RECT moved(RECT rect, int dx, int dy)
{
    OffsetRect(&rect, dx, dy);
    return rect;
}

bool sameSize(const RECT &a, const RECT &b)
{
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

constexpr UINT kQuietly = SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;

} // namespace

// --- geometry ---------------------------------------------------------------

RECT Window::Native::windowRect() const
{
    if (IsIconic(hwnd)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (GetWindowPlacement(hwnd, &placement)) {
            const POINT offset = workspaceOffset(placement.rcNormalPosition);
            return moved(placement.rcNormalPosition, offset.x, offset.y);
        }
    }
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

// What DWM leaves out of the window rectangle changes only with the DPI and
// the style, but is asked for on every read: it is cheap, and known only
// while the window is shown. A window without a frame has nothing left out.
void Window::Native::refreshInsets()
{
    if (border == BorderStyle::None || !IsWindowVisible(hwnd) || IsIconic(hwnd))
        return;
    if (const std::optional<RECT> bounds = detail::visibleBounds(hwnd)) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        insets = RECT{bounds->left - rect.left, bounds->top - rect.top, rect.right - bounds->right,
                      rect.bottom - bounds->bottom};
    }
}

RECT Window::Native::outer()
{
    refreshInsets();
    RECT rect = windowRect();
    rect.left += insets.left;
    rect.top += insets.top;
    rect.right -= insets.right;
    rect.bottom -= insets.bottom;
    return rect;
}

void Window::Native::setOuter(const RECT &seen)
{
    const RECT target{seen.left - insets.left, seen.top - insets.top, seen.right + insets.right,
                      seen.bottom + insets.bottom};
    if (IsIconic(hwnd)) {
        // Minimised, it keeps its place among the minimised windows and
        // takes the new one when restored.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(hwnd, &placement);
        const POINT offset = workspaceOffset(target);
        placement.rcNormalPosition = moved(target, -offset.x, -offset.y);
        placement.showCmd = IsWindowVisible(hwnd) ? SW_SHOWMINNOACTIVE : SW_HIDE;
        SetWindowPlacement(hwnd, &placement);
        return;
    }
    RECT now{};
    GetWindowRect(hwnd, &now);
    SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, kQuietly | (sameSize(now, target) ? SWP_NOSIZE : 0));
}

void Window::Native::setClientSize(int clientWidth, int clientHeight)
{
    const RECT frame = detail::frameFor(style, exStyle, dpi);
    SetWindowPos(hwnd, nullptr, 0, 0, clientWidth + frame.left + frame.right,
                 clientHeight + frame.top + frame.bottom, kQuietly | SWP_NOMOVE);
}

// The centre was computed with the window rectangle as what is seen; where
// DWM shows less, what is seen keeps that centre. DWM may tell the bounds
// only once it has drawn the window: the first paint is the last chance.
void Window::Native::settleFrame(bool last)
{
    if (frameSettled || border == BorderStyle::None) {
        frameSettled = true;
        return;
    }
    const std::optional<RECT> bounds = detail::visibleBounds(hwnd);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    if (!bounds || EqualRect(&rect, &*bounds)) {
        frameSettled = last || !bounds;
        return;
    }
    frameSettled = true;
    const detail::PixelRect seen = detail::recentred(
        *window, {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top},
        bounds->right - bounds->left, bounds->bottom - bounds->top);
    SetWindowPos(hwnd, nullptr, seen.left - (bounds->left - rect.left),
                 seen.top - (bounds->top - rect.top), 0, 0, kQuietly | SWP_NOSIZE);
}

// --- at the window's DPI ----------------------------------------------------

RECT Window::Native::controlRect(const Control::Native &control) const
{
    const Place &p = control.place;
    const int x = detail::devicePixels(p.left, dpi);
    const int y = detail::devicePixels(p.top, dpi);
    return RECT{x, y, x + detail::devicePixels(p.width, dpi),
                y + detail::devicePixels(p.height, dpi)};
}

void Window::Native::placeControl(const Control::Native &control) const
{
    const RECT rect = controlRect(control);
    SetWindowPos(control.hwnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, kQuietly);
    setControlFont(control);
}

// A window not shown yet has nothing to redraw: its controls paint with
// the font when it is first shown.
void Window::Native::setControlFont(const Control::Native &control) const
{
    SendMessageW(control.hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(detail::fontFor(control.font, dpi)),
                 IsWindowVisible(hwnd) ? TRUE : FALSE);
}

// The big icon is the picture itself; the small one is drawn for the size
// the title bar and taskbar use at this DPI.
void Window::Native::makeIcons()
{
    if (!picture)
        return;
    HICON big = detail::iconFrom(*picture, picture->width);
    HICON small = detail::iconFrom(*picture, detail::systemMetric(SM_CXSMICON, dpi));
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (bigIcon)
        DestroyIcon(bigIcon);
    if (smallIcon)
        DestroyIcon(smallIcon);
    bigIcon = big;
    smallIcon = small;
}

// A monitor of another DPI: the client area keeps its size in twips, the
// controls their places, the texts their points.
void Window::Native::changeDpi(UINT newDpi, const RECT &suggested)
{
    const SIZE size = scaledSize(newDpi);
    dpi = newDpi;
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, size.cx, size.cy, kQuietly);
    for (const Control::Native *control : controls)
        placeControl(*control);
    makeIcons();
}

SIZE Window::Native::scaledSize(UINT newDpi) const
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT frame = detail::frameFor(style, exStyle, newDpi);
    const auto scaled = [&](int pixels) {
        return detail::devicePixels(detail::twipsFromDevice(pixels, dpi), newDpi);
    };
    return SIZE{scaled(client.right) + frame.left + frame.right,
                scaled(client.bottom) + frame.top + frame.bottom};
}

// --- the toolkit's window -----------------------------------------------------

namespace detail {

Window::Native *createWindow(Window &window, const WindowDesign &design)
{
    registerFormClass();
    auto d = std::make_unique<Window::Native>();
    d->window = &window;
    d->border = design.border;
    d->takesFocus = design.takesFocus;
    if (design.font)
        d->font = FontChoice::from(*design.font);
    d->picture = design.icon;

    int x = CW_USEDEFAULT;
    if (design.border == BorderStyle::None) {
        d->style = WS_POPUP | WS_CLIPCHILDREN;
        x = 0; // popups have no default place
    } else {
        d->style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    }
    if (!design.takesFocus)
        d->exStyle |= WS_EX_NOACTIVATE;
    // An unowned window has a taskbar button, except one that is never
    // activated; one owned by a window that is never shown has none, and no
    // tie to any window the user sees.
    HWND owner = nullptr;
    if (!design.showInTaskbar)
        owner = hiddenOwner();
    else if (!design.takesFocus)
        d->exStyle |= WS_EX_APPWINDOW;

    const std::wstring caption = wide(design.caption);
    CreateWindowExW(d->exStyle, kFormClass, caption.c_str(), d->style, x, 0, 0, 0, owner, nullptr,
                    GetModuleHandleW(nullptr), d.get());
    liveWindows().push_back(d.get());
    // Created where the system puts it, and so at the DPI of that monitor.
    d->dpi = dpiOf(d->hwnd);
    d->setClientSize(devicePixels(design.clientWidth, d->dpi),
                     devicePixels(design.clientHeight, d->dpi));
    d->makeIcons();
    return d.release();
}

void destroyWindow(Window::Native *native)
{
    const std::unique_ptr<Window::Native> d(native);
    auto &windows = liveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), d.get()), windows.end());
    if (!d->hwnd)
        return;
    // Messages that come while it goes find no state; this may run inside
    // one of the window's own handlers, which is allowed.
    SetWindowLongPtrW(d->hwnd, GWLP_USERDATA, 0);
    DestroyWindow(d->hwnd);
    if (d->bigIcon)
        DestroyIcon(d->bigIcon);
    if (d->smallIcon)
        DestroyIcon(d->smallIcon);
}

int nativePixels(Twips twips)
{
    return devicePixels(twips, screenDpi());
}

Twips twipsFromNative(int pixels)
{
    return twipsFromDevice(pixels, screenDpi());
}

PixelRect outerRect(Window::Native &native)
{
    const RECT rect = native.outer();
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void setOuterRect(Window::Native &native, const PixelRect &rect)
{
    native.setOuter(RECT{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height});
}

bool isShown(const Window::Native &native)
{
    return IsWindowVisible(native.hwnd) != FALSE;
}

// A modal box disables the window it is modal to.
bool takesInput(const Window::Native &native)
{
    return IsWindowVisible(native.hwnd) != FALSE && IsWindowEnabled(native.hwnd) != FALSE;
}

void hide(Window::Native &native)
{
    ShowWindow(native.hwnd, SW_HIDE);
}

void show(Window::Native &native)
{
    native.shown = true;
    // Activation gives the focus to native.focus (WM_ACTIVATE).
    ShowWindow(native.hwnd, native.takesFocus ? SW_SHOW : SW_SHOWNOACTIVATE);
    native.settleFrame(false);
}

void applyTabOrder(Window::Native &native, const std::vector<Control::Native *> &order)
{
    native.applyTabOrder(order);
}

// Given to it when the window is activated (WM_ACTIVATE).
void setFirstFocus(Window::Native &native, Control::Native &control)
{
    native.focus = control.hwnd;
}

} // namespace detail

namespace detail {

bool isForm(HWND window)
{
    const auto &windows = liveWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const Window::Native *w) { return w->hwnd == window; });
}

std::vector<HWND> formWindows()
{
    std::vector<HWND> result;
    for (const Window::Native *w : liveWindows())
        result.push_back(w->hwnd);
    return result;
}

HWND hiddenOwner()
{
    if (!g_hiddenOwner) {
        g_hiddenOwner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    }
    return g_hiddenOwner;
}

// Owned windows go with their owner, so this comes after every window of ours.
void destroyHiddenOwner()
{
    if (g_hiddenOwner)
        DestroyWindow(g_hiddenOwner);
    g_hiddenOwner = nullptr;
}

HWND handleOf(const Window &window)
{
    return window.native().hwnd;
}

Window *activeWindow()
{
    HWND active = GetActiveWindow();
    for (Window::Native *w : liveWindows()) {
        if (active && w->hwnd == active)
            return w->window;
    }
    return nullptr;
}

} // namespace detail

} // namespace toolkit
