#pragma once

// Starting and ending the program, the screen, and the message box.

#include "twips.h"

#include <string>
#include <string_view>

namespace toolkit {

namespace detail {
class WindowRefBase;
}

// Shows the prompt with one OK button and no icon, the application title in
// the title bar, and waits until the user closes it.
void messageBox(std::u16string_view prompt);

// The primary screen's place in the desktop and its size. On Windows its
// corner is always (0, 0); under X11 the primary monitor may stand anywhere,
// to the right of another, say.
Twips screenLeft();
Twips screenTop();
Twips screenWidth();
Twips screenHeight();

// Ends the program at once: every window goes, shown or hidden, no further
// handler runs, and start() returns 0.
void end();
bool hasEnded();

// Creates the start-up window, runs its load handler, shows it and delivers
// events until end() is called. Returns the exit status.
int start(int &argc, char **argv, std::u16string_view title, detail::WindowRefBase &startupWindow);

// The exit status of a program that could not start.
inline constexpr int kRefusedToStart = 1;

// In place of start(), when the program cannot run at all: shows the prompt
// in a message box with an error icon and the title in its title bar, waits
// until the user closes it, and returns kRefusedToStart. No window is made.
int refuseToStart(int &argc, char **argv, std::u16string_view title, std::u16string_view prompt);

} // namespace toolkit
