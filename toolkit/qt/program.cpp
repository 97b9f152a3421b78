#include "internal.h"

#include "toolkit/program.h"
#include "toolkit/window.h"

#include <QtCore/QObject>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace toolkit {

namespace {

// A message box does not inherit a window's font; without this it would
// draw the prompt in whatever default face lacks the Han glyphs.
constexpr Font kMessageFont{u"宋体", 12.0f};

// Qt 6.4's own title bar on Wayland offers maximise even to a window of
// fixed size, and no window flag takes the button away. A compositor that
// grants it (weston does) then ends the program for drawing at the size the
// window is held to. Withdrawn and shown again at once, before it draws, the
// window is back unmaximised.
class MaximiseRefusal : public QObject {
protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange || !object->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(object);
        if (window->isWindow() && window->isMaximized() &&
            window->minimumSize() == window->maximumSize()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
            window->hide();
            window->show();
        }
        return false;
    }
};

// Where the user has chosen no platform and an X display is there (XWayland
// on a Wayland desktop), the program is an X11 client: a Wayland client
// cannot place its windows, so the query window could not be centred nor the
// panel kept against it. Where no X display answers, Qt goes on to Wayland.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

// Qt ends a program whose display it cannot reach at all (no DISPLAY, a
// server that is not there, no Wayland socket) with qFatal: an abort, status
// 134, that reads as a crash, after advice to reinstall. While the
// application is made, that one fatal message is said plainly instead and the
// program ends with status 1, as when the display goes away later. Nothing
// has been built yet that an orderly exit would need to take down.
const char *programName = "";
QtMessageHandler qtsOwnHandler = nullptr;

void noDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (qtsOwnHandler)
            qtsOwnHandler(type, context, message);
        return;
    }
    const auto shown = [](const char *name) {
        const QByteArray value = qgetenv(name);
        return QByteArray(name) + (value.isEmpty() ? " unset" : "=" + value);
    };
    std::fprintf(stderr,
                 "%s: no display can be reached (%s, %s, %s): the program needs a desktop to "
                 "show its window\n",
                 programName, shown("DISPLAY").constData(), shown("WAYLAND_DISPLAY").constData(),
                 shown("QT_QPA_PLATFORM").constData());
    std::fflush(stderr);
    std::_Exit(1);
}

std::unique_ptr<QApplication> makeApplication(int &argc, char **argv)
{
    programName = argc > 0 ? argv[0] : "";
    qtsOwnHandler = qInstallMessageHandler(noDisplay);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(qtsOwnHandler);
    return application;
}

// When the display goes (the X server ends, the link drops), Qt's X plugin
// ends the process with exit() from inside the event loop, and start() never
// returns. exit() destroys the objects in the calling thread's storage first
// and only then the statics, Qt's own among them, newest first: the window
// references, constructed before main(), would go last and destroy widgets
// in a Qt already torn down. This object, in the user-interface thread's
// storage, unloads the windows on that path while Qt still stands; after a
// normal end the application is gone and it has nothing to do.
struct UnloadAtExit {
    bool armed = false;
    ~UnloadAtExit()
    {
        if (armed && QCoreApplication::instance())
            detail::unloadAllWindows();
    }
};
thread_local UnloadAtExit unloadAtExit;

struct Application {
    std::unique_ptr<QApplication> application;
    std::unique_ptr<MaximiseRefusal> refusal;
};

// Never destroyed by exit(): on the path above the application is left as
// it stood, as it was when it lived on start()'s stack.
Application &application()
{
    static auto *running = new Application;
    return *running;
}

} // namespace

namespace detail {

void showMessageBox(const MessageBoxDesign &design)
{
    // On the heap: should the program end inside exec() (the display lost),
    // the windows are unloaded with the box still open, and its parent
    // deletes it as a child; exec() then never returns to delete it here.
    const auto box = std::make_unique<QMessageBox>(
        design.fault ? QMessageBox::Critical : QMessageBox::NoIcon, toQString(design.title),
        toQString(design.prompt), QMessageBox::Ok,
        design.owner ? widgetOf(*design.owner) : nullptr);
    const QFont font = qtFont(kMessageFont);
    box->setFont(font);
    // Qt's own button says "OK" unless its Chinese translation is loaded.
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    ok->setText(toQString(design.button));
    ok->setFont(font);
    box->exec();
}

void destroyUnloadedWindows()
{
    // Unloaded windows delete their widgets later; outside the event loop
    // "later" has to be asked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void startUp(int &argc, char **argv)
{
    // A display that goes away under the program (a logout, a dropped
    // remote link) makes a write to its socket raise SIGPIPE, which would
    // kill the program by the signal; ignored, the write fails and Qt ends
    // the program as for any lost display.
    std::signal(SIGPIPE, SIG_IGN);
    preferX11();
    Application &running = application();
    // A test's own harness may have made the application already; it stays
    // the harness's.
    if (!QCoreApplication::instance())
        running.application = makeApplication(argc, argv);
    unloadAtExit.armed = true;
    running.refusal = std::make_unique<MaximiseRefusal>();
    if (QGuiApplication::platformName() == QStringLiteral("wayland"))
        QCoreApplication::instance()->installEventFilter(running.refusal.get());
    // Only end() ends the program, not the last window going away.
    QApplication::setQuitOnLastWindowClosed(false);
}

// Widgets must go before the application does: the windows have gone.
void shutDown()
{
    Application &running = application();
    running.refusal.reset();
    running.application.reset();
}

int runEventLoop()
{
    return QApplication::exec();
}

void quitEventLoop()
{
    // Every event loop leaves, a message box's among them.
    QCoreApplication::exit(0);
}

void hideAllWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
}

PixelRect primaryScreenRect()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return {screen.left(), screen.top(), screen.width(), screen.height()};
}

} // namespace detail

} // namespace toolkit
