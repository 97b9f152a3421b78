// Top-level windows: one window class for all, created hidden at the
// system's default place with the designed client area at the window's DPI.
//
// Left, Top, Width and Height are the rectangle the user sees: DWM's frame
// bounds where DWM tells them, the window rectangle elsewhere, and, while
// the window is minimised, the place it will be restored to. Before the
// first show the frame is what AdjustWindowRectEx says; where DWM then shows
// less of it, the window is moved once so that what is seen keeps its centre.
//
// Keyboard navigation is the dialog manager's (IsDialogMessage in the
// message loop), which walks the controls in their z-order: the window puts
// them in the order of their tab indices, each field label right before its
// box, so that a screen reader names the box after it.

#include "internal.h"

#include "toolkit/program.h"
#include "toolkit/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace toolkit {

namespace {

constexpr wchar_t kFormClass[] = L"ToolkitForm";

// Control ids are 100 plus the tab index: never IDOK (1) or IDCANCEL (2),
// which the dialog manager sends for Enter and Esc.
constexpr int kFirstControlId = 100;

// Windows 10's WM_GETDPISCALEDSIZE; the headers name it only for builds that
// need Windows 10, and this one runs on Windows 7.
constexpr UINT kGetDpiScaledSize = 0x02E4;

LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void registerFormClass()
{
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = formProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // IDC_ARROW, without the C-style cast of its macro.
        windowClass.hCursor =
            LoadCursorW(nullptr, reinterpret_cast<const wchar_t *>(std::uintptr_t{32512}));
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kFormClass;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

std::vector<Window::Native *> &liveWindows()
{
    static std::vector<Window::Native *> windows;
    return windows;
}

HWND g_hiddenOwner = nullptr;

DWORD styleOf(HWND hwnd, int which)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, which));
}

// The value last set for one edge, and the pixel it was placed at. Read back
// while the window still stands there, it is the value set, half twips and
// all, so that arithmetic on places stays in twips; once the window has
// moved, the edge reads as where it now is.
struct Remembered {
    Twips value = 0;
    int pixel = 0;
};

// Places and sizes of windows are counted in twips of the primary screen,
// as the screen's own size is, whichever monitor a window stands on: the
// program adds one window's Left to another's Width, and on monitors of
// different DPI only one scale for all keeps those sums on the pixel. What
// is drawn inside a window is scaled at the window's own DPI.
UINT screenDpi()
{
    return detail::primaryScreenDpi();
}

Twips readEdge(const std::optional<Remembered> &remembered, int now)
{
    if (remembered && remembered->pixel == now)
        return remembered->value;
    return detail::twipsFromDevice(now, screenDpi());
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

} // namespace

struct Window::Native {
    HWND hwnd = nullptr;
    std::u16string name;
    BorderStyle border = BorderStyle::FixedSingle;
    bool takesFocus = true;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT dpi = 96;
    std::optional<detail::FontSpec> font;
    const Picture *picture = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::vector<Control::Native *> controls;
    std::vector<Timer::Native *> timers;
    UINT_PTR nextTimerId = 1;
    HWND focus = nullptr; // the control that gets the focus back when the window is activated
    bool shownOnce = false;
    bool frameSettled = false;
    RECT insets{}; // from the window rectangle in to what the user sees
    std::function<void()> load;
    std::function<void(std::int16_t &)> unload;
    std::function<void()> closed;
    std::optional<Remembered> left, top, width, height;

    Control::Native *controlOf(HWND child) const
    {
        for (Control::Native *control : controls) {
            if (control->hwnd == child)
                return control;
        }
        return nullptr;
    }

    // --- geometry ---------------------------------------------------------

    RECT windowRect() const
    {
        RECT rect{};
        if (IsIconic(hwnd)) {
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            if (GetWindowPlacement(hwnd, &placement)) {
                const POINT offset = workspaceOffset(placement.rcNormalPosition);
                return moved(placement.rcNormalPosition, offset.x, offset.y);
            }
        }
        GetWindowRect(hwnd, &rect);
        return rect;
    }

    // What DWM leaves out of the window rectangle changes only with the DPI
    // and the style, but is asked for on every read: it is cheap, and known
    // only while the window is shown.
    void refreshInsets()
    {
        if (!IsWindowVisible(hwnd) || IsIconic(hwnd))
            return;
        if (const std::optional<RECT> bounds = detail::visibleBounds(hwnd)) {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            insets = RECT{bounds->left - rect.left, bounds->top - rect.top,
                          rect.right - bounds->right, rect.bottom - bounds->bottom};
        }
    }

    RECT outer()
    {
        refreshInsets();
        RECT rect = windowRect();
        rect.left += insets.left;
        rect.top += insets.top;
        rect.right -= insets.right;
        rect.bottom -= insets.bottom;
        return rect;
    }

    // Moves only when the place or size changes: a window docked by polling
    // must not cost the window system anything while nothing moves.
    void setOuter(const RECT &seen)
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
        if (EqualRect(&now, &target))
            return;
        UINT flags = SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE;
        if (sameSize(now, target))
            flags |= SWP_NOSIZE;
        SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left,
                     target.bottom - target.top, flags);
    }

    template <class Place>
    void setEdge(std::optional<Remembered> &edge, Twips value, Place place,
                 std::u16string_view property)
    {
        RECT rect = outer();
        edge = Remembered{value, detail::devicePixels(value, screenDpi())};
        place(rect, edge->pixel);
        setOuter(rect);
        detail::trace(name, property, value);
    }

    // Sizes the window so that its client area is the given one, in pixels.
    void setClientSize(int clientWidth, int clientHeight)
    {
        const RECT frame = detail::frameFor(style, exStyle, dpi);
        SetWindowPos(hwnd, nullptr, 0, 0, clientWidth + frame.left + frame.right,
                     clientHeight + frame.top + frame.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    }

    // The centre was computed with the window rectangle as what is seen;
    // where DWM shows less, what is seen keeps that centre.
    void settleFrame(bool last)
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
        const int dx = ((rect.left + rect.right) - (bounds->left + bounds->right)) / 2;
        const int dy = ((rect.top + rect.bottom) - (bounds->top + bounds->bottom)) / 2;
        SetWindowPos(hwnd, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    }

    // --- controls at the DPI ----------------------------------------------

    void placeControl(const Control::Native &control) const
    {
        const Place &p = control.place;
        SetWindowPos(control.hwnd, nullptr, detail::devicePixels(p.left, dpi),
                     detail::devicePixels(p.top, dpi), detail::devicePixels(p.width, dpi),
                     detail::devicePixels(p.height, dpi),
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        SendMessageW(control.hwnd, WM_SETFONT,
                     reinterpret_cast<WPARAM>(detail::fontFor(control.font, dpi)), TRUE);
    }

    void makeIcons()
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

    // A monitor of another DPI: the client area keeps its size in twips,
    // the controls their places, the texts their points.
    void changeDpi(UINT newDpi, const RECT &suggested)
    {
        RECT client{};
        GetClientRect(hwnd, &client);
        const UINT oldDpi = std::exchange(dpi, newDpi);
        const int w = detail::devicePixels(detail::twipsFromDevice(client.right, oldDpi), dpi);
        const int h = detail::devicePixels(detail::twipsFromDevice(client.bottom, oldDpi), dpi);
        const RECT frame = detail::frameFor(style, exStyle, dpi);
        SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, w + frame.left + frame.right,
                     h + frame.top + frame.bottom,
                     SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
        for (const Control::Native *control : controls)
            placeControl(*control);
        makeIcons();
    }

    SIZE scaledSize(UINT newDpi) const
    {
        RECT client{};
        GetClientRect(hwnd, &client);
        const RECT frame = detail::frameFor(style, exStyle, newDpi);
        return SIZE{detail::devicePixels(detail::twipsFromDevice(client.right, dpi), newDpi) +
                        frame.left + frame.right,
                    detail::devicePixels(detail::twipsFromDevice(client.bottom, dpi), newDpi) +
                        frame.top + frame.bottom};
    }

    // --- order and focus --------------------------------------------------

    // The label that names a box is the one standing on the box's line, left
    // of it, nearest to it.
    const Control::Native *labelOf(const Control::Native &box) const
    {
        const Control::Native *best = nullptr;
        for (const Control::Native *c : controls) {
            if (c->kind != Control::Native::Kind::Label)
                continue;
            const bool onLine = std::abs(c->place.top - box.place.top) < box.place.height / 2;
            const bool leftOf = c->place.left + c->place.width <= box.place.left;
            if (onLine && leftOf &&
                (!best || c->place.left + c->place.width > best->place.left + best->place.width))
                best = c;
        }
        return best;
    }

    void applyTabOrder()
    {
        std::vector<Control::Native *> order = controls;
        std::stable_sort(order.begin(), order.end(),
                         [](const Control::Native *a, const Control::Native *b) {
                             return a->tabIndex < b->tabIndex;
                         });
        for (const Control::Native *box : controls) {
            if (box->kind != Control::Native::Kind::TextBox)
                continue;
            const Control::Native *label = labelOf(*box);
            if (!label)
                continue;
            order.erase(std::find(order.begin(), order.end(), label));
            order.insert(std::find(order.begin(), order.end(), box),
                         const_cast<Control::Native *>(label));
        }
        HWND after = nullptr; // HWND_TOP
        for (const Control::Native *control : order) {
            SetWindowPos(control->hwnd, after, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            after = control->hwnd;
        }
    }

    HWND firstTabStop() const
    {
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const DWORD s = styleOf(child, GWL_STYLE);
            if ((s & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
                return child;
        }
        return nullptr;
    }

    bool canTakeFocus(HWND child) const
    {
        return child && IsWindow(child) && IsChild(hwnd, child) && IsWindowVisible(child) &&
               IsWindowEnabled(child);
    }

    void restoreFocus()
    {
        if (HWND target = canTakeFocus(focus) ? focus : firstTabStop())
            SetFocus(target);
    }

    // --- messages ---------------------------------------------------------
    // A handler may unload the window: after calling one, nothing here
    // touches the window's state again.

    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
    {
        switch (message) {
        case WM_COMMAND: {
            Control::Native *control = controlOf(detail::handleFrom<HWND>(lParam));
            // Enter and Esc make the dialog manager send IDOK and IDCANCEL,
            // with the focused control as sender: only a button's own id is
            // its click.
            if (!control || control->kind != Control::Native::Kind::Button ||
                detail::highWord(wParam) != BN_CLICKED ||
                static_cast<int>(detail::lowWord(wParam)) != kFirstControlId + control->tabIndex)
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
            // An unload handler that ended the program leaves the unloading
            // to start(): a close that comes while a handler of the window
            // waits in a message box must not pull the window from under it.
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
};

namespace {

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

Window::Window(const WindowDesign &design)
    : d(std::make_unique<Native>())
{
    registerFormClass();
    d->name = design.name;
    d->border = design.border;
    d->takesFocus = design.takesFocus;
    if (design.font)
        d->font = detail::FontSpec::from(*design.font);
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
        owner = detail::hiddenOwner();
    else if (!design.takesFocus)
        d->exStyle |= WS_EX_APPWINDOW;

    const std::wstring caption = detail::wide(design.caption);
    CreateWindowExW(d->exStyle, kFormClass, caption.c_str(), d->style, x, 0, 0, 0, owner, nullptr,
                    GetModuleHandleW(nullptr), d.get());
    liveWindows().push_back(d.get());
    // Created where the system puts it, and so at the DPI of that monitor.
    d->dpi = detail::dpiOf(d->hwnd);
    d->setClientSize(detail::devicePixels(design.clientWidth, d->dpi),
                     detail::devicePixels(design.clientHeight, d->dpi));
    d->makeIcons();
}

Window::~Window()
{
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

Twips Window::left() const
{
    return readEdge(d->left, d->outer().left);
}

Twips Window::top() const
{
    return readEdge(d->top, d->outer().top);
}

Twips Window::width() const
{
    const RECT rect = d->outer();
    return readEdge(d->width, rect.right - rect.left);
}

Twips Window::height() const
{
    const RECT rect = d->outer();
    return readEdge(d->height, rect.bottom - rect.top);
}

void Window::setLeft(Twips left)
{
    d->setEdge(
        d->left, left, [](RECT &r, int px) { OffsetRect(&r, px - r.left, 0); }, u"Left");
}

void Window::setTop(Twips top)
{
    d->setEdge(
        d->top, top, [](RECT &r, int px) { OffsetRect(&r, 0, px - r.top); }, u"Top");
}

void Window::setWidth(Twips width)
{
    d->setEdge(
        d->width, width, [](RECT &r, int px) { r.right = r.left + px; }, u"Width");
}

void Window::setHeight(Twips height)
{
    d->setEdge(
        d->height, height, [](RECT &r, int px) { r.bottom = r.top + px; }, u"Height");
}

bool Window::isVisible() const
{
    return IsWindowVisible(d->hwnd) != FALSE;
}

void Window::setVisible(bool visible)
{
    detail::trace(d->name, u"Visible", visible);
    if (visible == isVisible())
        return;
    if (!visible) {
        ShowWindow(d->hwnd, SW_HIDE);
        return;
    }
    if (!d->shownOnce) {
        d->shownOnce = true;
        d->applyTabOrder();
        d->focus = d->firstTabStop();
    }
    // Activation gives the focus back to d->focus (WM_ACTIVATE).
    ShowWindow(d->hwnd, d->takesFocus ? SW_SHOW : SW_SHOWNOACTIVATE);
    d->settleFrame(false);
}

void Window::onLoad(std::function<void()> handler)
{
    d->load = std::move(handler);
}

void Window::onUnload(std::function<void(std::int16_t &)> handler)
{
    d->unload = std::move(handler);
}

void Window::load()
{
    detail::dispatch(d->load);
}

void Window::onClosed(std::function<void()> handler)
{
    d->closed = std::move(handler);
}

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

void addControl(Window &parent, Control::Native &control, const ControlDesign &design,
                const wchar_t *windowClass, DWORD style, DWORD exStyle)
{
    Window::Native &w = parent.native();
    control.window = &w;
    control.name = design.name;
    control.place = design.place;
    if (design.font)
        control.font = FontSpec::from(*design.font);
    else if (w.font)
        control.font = *w.font;
    control.foreColour = design.foreColour;
    control.tabIndex = design.tabIndex;

    const std::wstring caption = wide(design.caption);
    const auto id = static_cast<INT_PTR>(kFirstControlId + design.tabIndex);
    control.hwnd = CreateWindowExW(exStyle, windowClass, caption.c_str(),
                                   WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, w.hwnd,
                                   reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    w.placeControl(control);
    if (!design.accessibleName.empty())
        setAccessibleName(control.hwnd, design.accessibleName);
    w.controls.push_back(&control);
}

void removeControl(Control::Native &control)
{
    Window::Native &w = *control.window;
    w.controls.erase(std::remove(w.controls.begin(), w.controls.end(), &control), w.controls.end());
    clearAccessibleName(control.hwnd);
    if (w.focus == control.hwnd)
        w.focus = nullptr;
}

// A control that hides or is disabled while it has the focus hands it on to
// the next in the tab order, as a keyboard user expects; the system would
// leave it with the window itself.
void passFocusOn(Control::Native &control)
{
    Window::Native &w = *control.window;
    const bool focused = GetFocus() == control.hwnd;
    if (!focused && w.focus != control.hwnd)
        return;
    HWND next = GetNextDlgTabItem(w.hwnd, control.hwnd, FALSE);
    if (next == control.hwnd)
        next = nullptr;
    w.focus = next;
    if (focused && next)
        SetFocus(next);
}

void addTimer(Window &parent, Timer::Native &timer, int intervalMs)
{
    Window::Native &w = parent.native();
    timer.window = &w;
    timer.id = w.nextTimerId++;
    SetTimer(w.hwnd, timer.id, static_cast<UINT>(intervalMs), nullptr);
    w.timers.push_back(&timer);
}

void removeTimer(Timer::Native &timer)
{
    Window::Native &w = *timer.window;
    KillTimer(w.hwnd, timer.id);
    w.timers.erase(std::remove(w.timers.begin(), w.timers.end(), &timer), w.timers.end());
}

} // namespace detail

} // namespace toolkit
