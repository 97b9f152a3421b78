// A window's controls, their order and the focus. Keyboard navigation is
// the dialog manager's (IsDialogMessage in the message loop), which walks
// the controls in their z-order: the window puts them in the order of their
// tab indices, each field label right before its box, so that a screen
// reader names the box after it. Labels are no tab stops, so where they
// stand changes nothing for Tab.

#include "form.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

DWORD styleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

using Kind = Control::Native::Kind;

// The label that names a box is the one standing on the box's line, left of
// it, nearest to it.
const Control::Native *labelOf(const std::vector<Control::Native *> &controls,
                               const Control::Native &box)
{
    const auto right = [](const Control::Native *c) {
        return c->place.left + c->place.width;
    };
    const Control::Native *best = nullptr;
    for (const Control::Native *c : controls) {
        const bool onLine = std::abs(c->place.top - box.place.top) < box.place.height / 2;
        if (c->kind == Kind::Label && onLine && right(c) <= box.place.left &&
            (!best || right(c) > right(best)))
            best = c;
    }
    return best;
}

bool canTakeFocus(HWND window, HWND child)
{
    return child && IsWindow(child) && IsChild(window, child) && IsWindowVisible(child) &&
           IsWindowEnabled(child);
}

} // namespace

Control::Native *Window::Native::controlOf(HWND child) const
{
    for (Control::Native *control : controls) {
        if (control->hwnd == child)
            return control;
    }
    return nullptr;
}

void Window::Native::applyTabOrder(const std::vector<Control::Native *> &tabOrder)
{
    std::vector<Control::Native *> order = tabOrder;
    for (Control::Native *box : controls) {
        if (box->kind != Kind::TextBox)
            continue;
        if (const Control::Native *label = labelOf(controls, *box)) {
            const auto at = std::find(order.begin(), order.end(), label);
            Control::Native *moved = *at;
            order.erase(at);
            order.insert(std::find(order.begin(), order.end(), box), moved);
        }
    }
    HWND after = nullptr; // HWND_TOP
    for (const Control::Native *control : order) {
        SetWindowPos(control->hwnd, after, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = control->hwnd;
    }
}

HWND Window::Native::firstTabStop() const
{
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD s = styleOf(child);
        if ((s & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
            return child;
    }
    return nullptr;
}

void Window::Native::restoreFocus()
{
    if (HWND target = canTakeFocus(hwnd, focus) ? focus : firstTabStop())
        SetFocus(target);
}

namespace detail {

void addControl(Window &parent, Control::Native &control, const ControlDesign &design,
                const wchar_t *windowClass, DWORD style, DWORD exStyle)
{
    Window::Native &w = parent.native();
    control.window = &w;
    control.place = design.place;
    if (design.font)
        control.font = FontChoice::from(*design.font);
    else if (w.font)
        control.font = *w.font;
    control.foreColour = design.foreColour;
    control.tabIndex = design.tabIndex;

    const std::wstring caption = wide(design.caption);
    const auto id = static_cast<INT_PTR>(kFirstControlId + design.tabIndex);
    // Made in its place, rather than moved there: one window operation less
    // for each control before the window first shows.
    const RECT rect = w.controlRect(control);
    control.hwnd =
        CreateWindowExW(exStyle, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, w.hwnd,
                        reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    w.setControlFont(control);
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
