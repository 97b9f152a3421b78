#pragma once

// What the toolkit's backends share: the program's state, the dispatch of
// event handlers, the trace of changes for tests, and the few operations
// each backend supplies to the code they have in common. Not part of what
// the program uses.

#include "toolkit/testing.h"
#include "toolkit/twips.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::detail {

class WindowRefBase;

// One user-interface thread, so one plain state suffices.
struct ProgramState {
    std::u16string title;
    bool running = false; // start() is delivering events
    bool ended = false;
    testing::MessageBoxHook messageBoxHook;
    testing::TraceSink traceSink;
    std::vector<WindowRefBase *> windowRefs;
};

ProgramState &programState();

// Runs an event handler unless the program has ended: nothing runs after end().
void dispatch(const std::function<void()> &handler);

// Reports "Object.Property=value" to the test's trace sink, if there is one.
bool tracing();
void trace(std::u16string_view object, std::u16string_view property, std::u16string_view value);
void trace(std::u16string_view object, std::u16string_view property, bool value);
void trace(std::u16string_view object, std::u16string_view property, Twips value);

// Unloads every window, so that none outlives the backend's own state.
void unloadAllWindows();

// Supplied by each backend.
void showMessageBox(std::u16string_view title, std::u16string_view prompt);
// The box of refuseToStart(), shown before anything else of the backend.
void showStartFault(int &argc, char **argv, std::u16string_view title, std::u16string_view prompt);
// Finishes the deletion of unloaded windows that the backend had deferred.
void destroyUnloadedWindows();

} // namespace toolkit::detail
