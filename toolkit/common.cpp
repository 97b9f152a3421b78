// The part of the toolkit that is the same on every backend: first-use
// loading through the window references, the end flag, the message box's
// test hook and the trace.

#include "backend.h"

#include "toolkit/program.h"
#include "toolkit/window.h"
#include "toolkit/window_ref.h"

#include <algorithm>
#include <utility>

namespace toolkit {

namespace detail {

ProgramState &programState()
{
    static ProgramState state;
    return state;
}

void dispatch(const std::function<void()> &handler)
{
    if (!programState().ended && handler)
        handler();
}

void trace(std::u16string_view object, std::u16string_view property, const TracedValue &value)
{
    if (const TraceSink &sink = programState().traceSink)
        sink(object, property, value);
}

void bringUp(int &argc, char **argv)
{
    ProgramState &state = programState();
    if (std::exchange(state.backendUp, true))
        return;
    startUp(argc, argv);
}

void takeDown()
{
    if (std::exchange(programState().backendUp, false))
        shutDown();
}

void unloadAllWindows()
{
    for (WindowRefBase *ref : programState().windowRefs)
        ref->unload();
    destroyUnloadedWindows();
}

WindowRefBase::WindowRefBase(Factory create)
    : m_create(create)
{
    programState().windowRefs.push_back(this);
}

WindowRefBase::~WindowRefBase()
{
    auto &refs = programState().windowRefs;
    refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
}

Window &WindowRefBase::window()
{
    if (!m_window) {
        // Stored before loading, so that the load handler's own uses of the
        // reference reach the window being loaded.
        m_window = m_create();
        m_window->onClosed([this] { unload(); });
        m_window->load();
    }
    return *m_window;
}

void WindowRefBase::unload()
{
    m_window.reset();
}

} // namespace detail

namespace {

// The one button of every box: the program speaks Chinese on every system,
// whatever language the system's own boxes are in.
constexpr std::u16string_view kOkButton = u"确定";

// The box is modal to the window the user works in: the active one of ours,
// or else the start-up window.
Window *messageBoxOwner()
{
    if (Window *active = detail::activeWindow())
        return active;
    detail::WindowRefBase *startup = detail::programState().startupWindow;
    return startup && startup->isLoaded() ? &startup->window() : nullptr;
}

} // namespace

void messageBox(std::u16string_view prompt)
{
    detail::ProgramState &state = detail::programState();
    if (state.messageBoxHook) {
        state.messageBoxHook(state.title, prompt);
        return;
    }
    detail::showMessageBox(
        {.title = state.title, .prompt = prompt, .button = kOkButton, .owner = messageBoxOwner()});
}

int refuseToStart(int &argc, char **argv, std::u16string_view title, std::u16string_view prompt)
{
    detail::ProgramState &state = detail::programState();
    state.title = title;
    if (state.messageBoxHook) {
        state.messageBoxHook(title, prompt);
        return kRefusedToStart;
    }
    detail::bringUp(argc, argv);
    detail::showMessageBox({.title = title, .prompt = prompt, .button = kOkButton, .fault = true});
    detail::takeDown();
    return kRefusedToStart;
}

bool hasEnded()
{
    return detail::programState().ended;
}

Twips screenLeft()
{
    return detail::twipsFromNative(detail::primaryScreenRect().left);
}

Twips screenTop()
{
    return detail::twipsFromNative(detail::primaryScreenRect().top);
}

Twips screenWidth()
{
    return detail::twipsFromNative(detail::primaryScreenRect().width);
}

Twips screenHeight()
{
    return detail::twipsFromNative(detail::primaryScreenRect().height);
}

void end()
{
    detail::ProgramState &state = detail::programState();
    state.ended = true;
    detail::hideAllWindows();
    // Outside start()'s loop (in a test) there is nothing to leave, and
    // leaving might make every later event loop return at once.
    if (state.running)
        detail::quitEventLoop();
}

int start(int &argc, char **argv, std::u16string_view title, detail::WindowRefBase &startupWindow)
{
    detail::bringUp(argc, argv);
    detail::ProgramState &state = detail::programState();
    state.title = title;
    state.startupWindow = &startupWindow;

    startupWindow.window().setVisible(true);
    state.running = true;
    const int status = hasEnded() ? 0 : detail::runEventLoop();
    state.running = false;
    // Windows are the backend's, and go before its own state does.
    detail::unloadAllWindows();
    detail::takeDown();
    state.startupWindow = nullptr;
    return status;
}

} // namespace toolkit
