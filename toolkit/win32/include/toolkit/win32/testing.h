#pragma once

// The Win32 windows behind the toolkit's windows, controls and timers, for
// the test driver that works them as a user does. Nothing else reaches them.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "toolkit/controls.h"
#include "toolkit/twips.h"
#include "toolkit/window.h"

#include <string>

namespace toolkit::testing {

HWND handleOf(const Window &window);
HWND handleOf(const Control &control);

// The name of the window or control of ours behind a handle; "" for any
// other handle.
std::u16string windowName(HWND hwnd);
std::u16string controlName(HWND hwnd);

// The window and id a timer's WM_TIMER comes with.
HWND timerWindow(const Timer &timer);
UINT_PTR timerId(const Timer &timer);

// The window's device pixels for these twips, at the window's own DPI.
int devicePixels(const Window &window, Twips twips);

// One message delivered as the program's event loop delivers it, through the
// dialog manager.
void deliver(MSG &message);

} // namespace toolkit::testing
