// The part of the toolkit that is the same on every backend: first-use
// loading through the window references, the end flag, the message box's
// test hook and the trace.

#include "backend.h"

#include "toolkit/program.h"
#include "toolkit/window.h"
#include "toolkit/window_ref.h"

#include <algorithm>
#include <charconv>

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

bool tracing()
{
    return static_cast<bool>(programState().traceSink);
}

void trace(std::u16string_view object, std::u16string_view property, std::u16string_view value)
{
    if (!tracing())
        return;
    std::u16string change(object);
    change += u'.';
    change += property;
    change += u'=';
    change += value;
    programState().traceSink(change);
}

void trace(std::u16string_view object, std::u16string_view property, bool value)
{
    trace(object, property, value ? std::u16string_view(u"true") : std::u16string_view(u"false"));
}

void trace(std::u16string_view object, std::u16string_view property, Twips value)
{
    if (!tracing())
        return;
    // The shortest text that reads back as the same number: 9810, 5347.5.
    char digits[32];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    trace(object, property, std::u16string(digits, result.ptr));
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

void messageBox(std::u16string_view prompt)
{
    detail::ProgramState &state = detail::programState();
    if (state.messageBoxHook) {
        state.messageBoxHook(state.title, prompt);
        return;
    }
    detail::showMessageBox(state.title, prompt);
}

int refuseToStart(int &argc, char **argv, std::u16string_view title, std::u16string_view prompt)
{
    detail::ProgramState &state = detail::programState();
    state.title = title;
    if (state.messageBoxHook)
        state.messageBoxHook(title, prompt);
    else
        detail::showStartFault(argc, argv, title, prompt);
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
    detail::startUp(argc, argv);
    detail::ProgramState &state = detail::programState();
    state.title = title;
    state.startupWindow = &startupWindow;

    startupWindow.window().setVisible(true);
    state.running = true;
    const int status = hasEnded() ? 0 : detail::runEventLoop();
    state.running = false;
    // Windows are the backend's, and go before its own state does.
    detail::unloadAllWindows();
    detail::shutDown();
    state.startupWindow = nullptr;
    return status;
}

} // namespace toolkit
