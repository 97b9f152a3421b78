#pragma once

// The Qt widgets behind the toolkit's windows and controls, for tests that
// drive them as a user does. Nothing else reaches them.

#include "toolkit/controls.h"
#include "toolkit/window.h"

class QTimer;
class QWidget;

namespace toolkit::testing {

QWidget *widgetOf(const Window &window);
QWidget *widgetOf(const Control &control);
QTimer *timerOf(const Timer &timer);

} // namespace toolkit::testing
