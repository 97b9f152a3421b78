// What the test driver reaches of the backend's state. Only the driver calls
// these, so the program's own link leaves this file out.

#include "toolkit/win32/testing.h"
#include "form.h"

namespace toolkit::testing {

namespace {

const Window::Native *formOf(HWND hwnd)
{
    if (!hwnd || !detail::isForm(hwnd))
        return nullptr;
    return reinterpret_cast<const Window::Native *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

} // namespace

HWND handleOf(const Window &window)
{
    return window.native().hwnd;
}

HWND handleOf(const Control &control)
{
    return control.native().hwnd;
}

std::u16string windowName(HWND hwnd)
{
    const Window::Native *form = formOf(hwnd);
    return form ? detail::coreOf(*form->window).name : std::u16string();
}

std::u16string controlName(HWND hwnd)
{
    for (HWND form : detail::formWindows()) {
        if (const Window::Native *w = formOf(form)) {
            if (const Control::Native *control = w->controlOf(hwnd))
                return detail::coreOf(*control->control).name;
        }
    }
    return {};
}

HWND timerWindow(const Timer &timer)
{
    return timer.native().window->hwnd;
}

UINT_PTR timerId(const Timer &timer)
{
    return timer.native().id;
}

int devicePixels(const Window &window, Twips twips)
{
    return detail::devicePixels(twips, window.native().dpi);
}

void deliver(MSG &message)
{
    detail::deliver(message);
}

} // namespace toolkit::testing
