#pragma once

// What the toolkit's backends share: the program's state, the dispatch of
// event handlers, the trace of changes for tests, and the few operations
// each backend supplies to the code they have in common. Not part of what
// the program uses.

#include "toolkit/controls.h"
#include "toolkit/design.h"
#include "toolkit/twips.h"
#include "toolkit/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace toolkit::detail {

class WindowRefBase;

// A change a handler made, as it was made: the value itself, which only the
// tests' side turns into text, so that no number formatting is carried by
// the program for them.
using TracedValue = std::variant<std::u16string_view, bool, Twips>;
using TraceSink = std::function<void(std::u16string_view object, std::u16string_view property,
                                     const TracedValue &value)>;
// What answers a message box in place of the box, in a test.
using MessageBoxHook = std::function<void(std::u16string_view title, std::u16string_view prompt)>;

// One user-interface thread, so one plain state suffices.
struct ProgramState {
    std::u16string title;
    bool backendUp = false; // between startUp() and shutDown()
    bool running = false;   // start() is delivering events
    bool ended = false;
    MessageBoxHook messageBoxHook;
    TraceSink traceSink;
    std::vector<WindowRefBase *> windowRefs;
    WindowRefBase *startupWindow = nullptr; // while start() runs
};

ProgramState &programState();

// The backend's startUp() and shutDown(), each once: a test session, a start
// refused and start() itself all come through here.
void bringUp(int &argc, char **argv);
void takeDown();

// Runs an event handler unless the program has ended: nothing runs after end().
void dispatch(const std::function<void()> &handler);

// Reports the change to the test's trace sink, if there is one.
void trace(std::u16string_view object, std::u16string_view property, const TracedValue &value);

// Unloads every window, so that none outlives the backend's own state.
void unloadAllWindows();

// The value last set for one edge, and the pixel it was placed at. Read back
// while the window still stands there, it is the value set, half twips and
// all, so that arithmetic on places stays in twips; once the window has
// moved, the edge reads as where it now is.
struct Remembered {
    Twips value = 0;
    int pixel = 0;
};

// What every window is above its backend: its name, its handlers, whether it
// has been shown, its edges as last set, and its controls in the order they
// were made.
struct WindowCore {
    std::u16string name;
    std::function<void()> load;
    std::function<void(std::int16_t &)> unload;
    std::function<void()> closed;
    bool shownOnce = false;
    std::optional<Remembered> left, top, width, height;
    std::vector<Control *> controls;
};

// The outer rectangle, frame included, in the backend's own pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// Reported by a backend when the window is asked to close (its close box,
// the window manager, the system): runs the unload handler and, unless it
// cancelled, unloads the window. Whether the close goes ahead is returned;
// once it has, the window may be gone, so the backend touches nothing of
// it after an accepted close.
bool closeAsked(Window &window);

// Where the window was placed with a frame guessed before the first show:
// the start of an edge, along one axis, that keeps the outer rectangle's
// centre once the frame really drawn is known. In twips, from the edge as it
// was set, since a centred window's place may end in a half twip.
int recentredStart(const std::optional<Remembered> &edge, int start, int guessedSize, int realSize);
// The outer rectangle, of the real size, that keeps the centre of the one
// the window was placed at.
PixelRect recentred(const Window &window, const PixelRect &guessed, int realWidth, int realHeight);

// What every control and timer is above its backend: its name, its window,
// its place in the tab order and its handler.
struct ControlCore {
    std::u16string name;
    Window *window = nullptr; // outlives the control
    int tabIndex = 0;
    std::function<void()> click;
};

struct TimerCore {
    std::function<void()> tick;
};

// Reported by a backend when a button is clicked, or a timer ticks: runs
// the handler unless the program has ended. A click counts only where a user
// could have made it: the button shown and enabled in a shown window that
// takes input; whatever else pressed it (an assistive client's action, a
// message sent from outside) presses nothing. A handler may unload the
// window; the backend touches nothing of it afterwards.
void clicked(const Control &button);
void ticked(const Timer &timer);

// --- supplied by each backend ---------------------------------------------

// What start() sets up before the first window and takes down after the
// last one has gone (called through bringUp() and takeDown()); the event
// loop until quitEventLoop(), and its status.
void startUp(int &argc, char **argv);
void shutDown();
int runEventLoop();
void quitEventLoop();
// Hides every window of the program at once, message boxes among them
// where the backend can.
void hideAllWindows();
// The primary screen's rectangle in the desktop, in the backend's own pixels.
PixelRect primaryScreenRect();

// Its pixels: the scale between the backend's own pixels and twips, the
// same for every window, and the screen's size in them.
int nativePixels(Twips twips);
Twips twipsFromNative(int pixels);

// A top-level window of the design, made hidden, with no place set yet; and
// its end.
Window::Native *createWindow(Window &window, const WindowDesign &design);
void destroyWindow(Window::Native *native);
PixelRect outerRect(Window::Native &native);
// Called only when the place or size differs from outerRect().
void setOuterRect(Window::Native &native, const PixelRect &rect);
bool isShown(const Window::Native &native);
// Shown, and not kept from input by a modal window in front of it.
bool takesInput(const Window::Native &native);
void show(Window::Native &native);
void hide(Window::Native &native);
// Before the first show: Tab follows the controls in this order (by their
// tab indices, made-first among equals), and the focus goes to the first of
// them that is a tab stop, shown and enabled.
void applyTabOrder(Window::Native &native, const std::vector<Control::Native *> &order);
void setFirstFocus(Window::Native &native, Control::Native &control);

// Controls: each made by the backend for its design, told the control it
// is the state of, and destroyed with it.
void bindControl(Control::Native &native, Control &control);
void destroyControl(Control::Native *native);
// Whether Tab stops at the control at all: a label never does.
bool isTabStop(const Control::Native &native);
bool controlShown(const Control::Native &native);
void showControl(Control::Native &native, bool visible);
bool controlEnabled(const Control::Native &native);
void enableControl(Control::Native &native, bool enabled);
std::u16string boxText(const Control::Native &native);
void setBoxText(Control::Native &native, std::u16string_view text);
// A timer that reports each tick through ticked(timer), from the start.
Timer::Native *createTimer(Timer &timer, Window &parent, std::u16string_view name, int intervalMs);
void destroyTimer(Timer::Native *native);

// A modal box with one button, modal to its owner. A fault box
// (refuseToStart's) is shown with no window of the program made, owned by
// none, with the error icon; otherwise the box has no icon.
struct MessageBoxDesign {
    std::u16string_view title;
    std::u16string_view prompt;
    std::u16string_view button;
    Window *owner = nullptr;
    bool fault = false;
};
void showMessageBox(const MessageBoxDesign &box);
// The window of ours that is active, none when another program's is.
Window *activeWindow();
// Finishes the deletion of unloaded windows that the backend had deferred.
void destroyUnloadedWindows();

} // namespace toolkit::detail
