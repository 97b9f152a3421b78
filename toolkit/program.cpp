#include "program.h"

#include "internal.h"
#include "testing.h"
#include "window.h"
#include "window_ref.h"

#include <QtCore/QObject>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>

namespace toolkit {

namespace {

// The program's state as the toolkit keeps it. One user-interface thread, so
// plain globals suffice.
struct State {
    std::u16string title;
    bool running = false; // start() is delivering events
    bool ended = false;
    testing::MessageBoxHook messageBoxHook;
    testing::TraceSink traceSink;
    std::vector<detail::WindowRefBase *> windowRefs;
};

State &state()
{
    static State s;
    return s;
}

// A message box does not inherit a window's font; without this it would
// draw the prompt in whatever default face lacks the Han glyphs.
constexpr Font kMessageFont{u"宋体", 12.0f};

void unloadAll()
{
    for (detail::WindowRefBase *ref : state().windowRefs)
        ref->unload();
    // Unloaded windows delete their widgets later; outside the event loop
    // "later" has to be asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void messageBox(std::u16string_view prompt)
{
    if (state().messageBoxHook) {
        state().messageBoxHook(state().title, prompt);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, detail::toQString(state().title),
                    detail::toQString(prompt), QMessageBox::Ok, QApplication::activeWindow());
    const QFont font = detail::qtFont(kMessageFont);
    box.setFont(font);
    // Qt's own button says "OK" unless its Chinese translation is loaded.
    QAbstractButton *ok = box.button(QMessageBox::Ok);
    ok->setText(QStringLiteral("确定"));
    ok->setFont(font);
    box.exec();
}

Twips screenWidth()
{
    return twipsFromPixels(QGuiApplication::primaryScreen()->geometry().width());
}

Twips screenHeight()
{
    return twipsFromPixels(QGuiApplication::primaryScreen()->geometry().height());
}

void end()
{
    state().ended = true;
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
    // Outside start()'s loop (in a test) there is nothing to leave, and
    // exit() would make every later event loop return at once.
    if (state().running)
        QCoreApplication::exit(0);
}

bool hasEnded()
{
    return state().ended;
}

std::u16string applicationTitle()
{
    return state().title;
}

int start(int &argc, char **argv, std::u16string_view title, detail::WindowRefBase &startupWindow)
{
    QApplication application(argc, argv);
    // Only end() ends the program, not the last window going away.
    QApplication::setQuitOnLastWindowClosed(false);
    testing::setApplicationTitle(title);

    startupWindow.window().setVisible(true);
    state().running = true;
    const int status = hasEnded() ? 0 : QApplication::exec();
    state().running = false;
    // Windows are widgets, and widgets must go before the application does.
    unloadAll();
    return status;
}

namespace detail {

void dispatch(const std::function<void()> &handler)
{
    if (!state().ended && handler)
        handler();
}

bool tracing()
{
    return static_cast<bool>(state().traceSink);
}

void trace(const QObject *object, std::u16string_view property, const QString &value)
{
    if (!tracing())
        return;
    state().traceSink(toU16(object->objectName() + u'.' + toQString(property) + u'=' + value));
}

WindowRefBase::WindowRefBase(Factory create)
    : m_create(create)
{
    state().windowRefs.push_back(this);
}

WindowRefBase::~WindowRefBase()
{
    auto &refs = state().windowRefs;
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

namespace testing {

void setMessageBoxHook(MessageBoxHook hook)
{
    state().messageBoxHook = std::move(hook);
}

void setTraceSink(TraceSink sink)
{
    state().traceSink = std::move(sink);
}

void setApplicationTitle(std::u16string_view title)
{
    state().title = title;
}

void restart()
{
    unloadAll();
    state().ended = false;
}

} // namespace testing

} // namespace toolkit
