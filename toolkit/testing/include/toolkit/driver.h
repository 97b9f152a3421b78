#pragma once

// Drives the program's windows as a user does, on each backend's real
// controls: clicks where a button stands, keys typed into a box or pressed
// where the focus is, a close request as the close box makes it, the timer's
// ticks one at a time, and the real message box read and answered while it
// is open. The same test, written against this, runs on every backend.

#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::testing {

// What start() sets up before the first window and takes down after the
// last: the backend's application object and the like. One, in a test
// program's main(), around the tests.
class Session {
public:
    Session(int &argc, char **argv);
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session();
};

// Delivers what waits in the event queue, as the program's event loop
// would: keys through the keyboard navigation, clicks, posted requests.
void processEvents();

// A click with the left button in the middle of where the control stands.
// Whatever a user would hit there gets it: nothing where the control is
// hidden, the window where it is disabled.
void click(const Control &control);

// Presses the button as an assistive client's press action does: through
// the button itself, wherever it stands and whatever is in front of it.
void pressFromOutside(const Button &button);

enum class Key { Enter, Escape, Tab, BackTab, Space, Backspace };

// Pressed and let go where the keyboard focus is.
void press(Key key);

// The box takes the focus, the caret at the end of its text, and the text
// is typed there key by key.
void type(const TextBox &box, std::u16string_view text);

// The name of the control that has the keyboard focus, "" when none has.
std::u16string focusedControl();

// Asks the window to close, as its close box does: not while a modal
// window blocks it.
void requestClose(const Window &window);

// Closes the window through the window system's own path, past any modal
// window: as a window manager, a taskbar or the system may close a window
// whose program is busy.
void closeFromOutside(const Window &window);

// Moves the window from outside, as the user dragging it does: its outer
// rectangle's top-left corner to the nearest pixel of these twips.
void moveFromOutside(const Window &window, Twips left, Twips top);

// Whether any top-level window of the program is shown, message boxes
// among them.
bool anyWindowShown();

// Keeps a timer from ticking on its own; tick() then delivers its ticks, one
// a call, the way its own ticks arrive.
void holdTimer(const Timer &timer);
void tick(const Timer &timer);

// A real message box as it shows itself while it is open.
struct MessageBoxSeen {
    std::u16string title;
    std::u16string prompt;
    std::vector<std::u16string> buttons;
    bool icon = false;
    std::u16string owner; // the name of the window it is modal to, "" for none
    bool ownerTakesInput = true;
};

// While set, each message box that opens is read and handed to seen, while
// it is still open, and then its first button is pressed as a user presses
// it. Unset, boxes are left to whatever else answers them.
using MessageBoxAnswer = std::function<void(const MessageBoxSeen &)>;
void answerMessageBoxes(MessageBoxAnswer seen);

} // namespace toolkit::testing
