// What tests reach of the widgets behind the toolkit. Only tests call these,
// so the program's own link leaves this file out.

#include "toolkit/qt/testing.h"
#include "internal.h"

namespace toolkit::testing {

QWidget *widgetOf(const Window &window)
{
    return detail::widgetOf(window);
}

QWidget *widgetOf(const Control &control)
{
    return control.native().widget;
}

QTimer *timerOf(const Timer &timer)
{
    return timer.native().timer;
}

} // namespace toolkit::testing
