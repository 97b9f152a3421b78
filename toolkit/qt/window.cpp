#include "internal.h"

#include "toolkit/window.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QCloseEvent>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <utility>
#include <vector>

namespace toolkit {

namespace {

// The frame the windows were designed with: 45 twips left, right and at the
// bottom, 435 on top with the title bar.
QMargins designedFrame()
{
    return QMargins(pixelsFromTwips(45), pixelsFromTwips(435), pixelsFromTwips(45),
                    pixelsFromTwips(45));
}

class FormWidget : public QWidget {
public:
    Window *owner = nullptr; // until the window is unloaded
    std::function<void()> firstPainted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (auto painted = std::exchange(firstPainted, nullptr))
            painted();
    }

    // Unloading deletes the widget only later, so the event outlives it.
    void closeEvent(QCloseEvent *event) override
    {
        if (!owner || detail::closeAsked(*owner))
            event->accept();
        else
            event->ignore();
    }
};

// A plain QWidget reads to a screen reader as a filler; ours are windows,
// named by their captions.
QAccessibleInterface *windowAccessible(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<FormWidget *>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

// Built from the pixels themselves: no image decoder, no image plugins to
// look through, at start-up.
QIcon iconFrom(const Picture &picture)
{
    QImage image(picture.pixels, picture.width, picture.height, picture.width,
                 QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(picture.palette, picture.palette + picture.colours));
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// A window manager tells the frame only after it has mapped the window, yet
// a window is centred before it is first shown. So the window asks the
// window manager for its frame extents when it is created (the EWMH frame
// extents request), uses the frame the window manager reports once shown,
// and falls back to the frame the window was designed with where nothing
// tells it.
struct Window::Native {
    Window *window = nullptr;
    BorderStyle border = BorderStyle::FixedSingle;
    bool showInTaskbar = true;
    QPointer<FormWidget> widget;
    std::optional<Font> font;
    bool x11 = false;
    bool managedCompanion = false;  // stands beside another window, managed by the window manager
    std::optional<QRect> lastAsked; // its client area as last asked for
    std::optional<QRect> keptAt;    // where the window manager kept it instead
    std::optional<QMargins> frameExtents; // as the window manager answered, if it did
    std::optional<QMargins> knownFrame;   // once the window manager has framed the window
    // Where the program last put the client area. Some window managers (i3)
    // put their frame's corner there on the first map, rather than the frame
    // around the client area as it stood: what the window keeps is where it
    // was put, not where it landed.
    std::optional<QPoint> placedClient;
    // The window's timers, started once the window manager has framed it:
    // until then the window's size reads as the designed frame gives it, and
    // a handler that copies it (the help panel's load) would keep that guess.
    bool framing = false;
    std::vector<QPointer<QTimer>> heldTimers;

    void startHeldTimers()
    {
        framing = false;
        for (const QPointer<QTimer> &timer : std::exchange(heldTimers, {}))
            if (timer)
                timer->start();
    }

    QMargins frame() const
    {
        if (border == BorderStyle::None)
            return {};
        if (knownFrame)
            return *knownFrame;
        if (!x11) {
            if (const QWindow *handle = widget->windowHandle()) {
                const QMargins reported = handle->frameMargins();
                if (!reported.isNull())
                    return reported;
            }
        }
        return frameExtents.value_or(designedFrame());
    }

    QRect outer() const { return widget->geometry().marginsAdded(frame()); }

    // The window manager has finished framing the window. Qt's record of its
    // place may have been read while the frame was still being made: it is
    // corrected, without moving the window. Where the window was placed with
    // another frame than it got (the designed one, where the window manager
    // could not tell in advance), the outer rectangle keeps its centre: a
    // centred window stays centred with the frame it really has.
    void frameKnown(const QMargins &real)
    {
        const QSize client = widget->size();
        // A frame wider than the window, or a negative one, is one the window
        // manager is still making; it tells the real one next.
        if (real.left() < 0 || real.right() < 0 || real.top() < 0 || real.bottom() < 0 ||
            real.left() + real.right() >= client.width() ||
            real.top() + real.bottom() >= client.height())
            return;
        const QMargins placedWith = frame();
        const bool first = !knownFrame;
        knownFrame = real;
        const auto framed = qScopeGuard([this] { startHeldTimers(); });
        const std::optional<QPoint> place = detail::nativePosition(widget);
        if (!place)
            return;
        if (!first || real == placedWith) {
            detail::correctRecordedPlace(widget, *place);
            return;
        }
        recentre(QRect(placedClient.value_or(*place), client), placedWith, real);
    }

    // For the first paint where no X server tells the frame (Wayland).
    void settleReportedFrame()
    {
        if (border == BorderStyle::None || frameExtents || !widget->windowHandle())
            return;
        const QMargins real = widget->windowHandle()->frameMargins();
        if (real.isNull() || real == designedFrame())
            return;
        recentre(widget->geometry(), designedFrame(), real);
    }

    void recentre(const QRect &client, const QMargins &placedWith, const QMargins &real)
    {
        const QRect estimated = client.marginsAdded(placedWith);
        const QRect outerNow = client.marginsAdded(real);
        const detail::PixelRect centred = detail::recentred(
            *window, {estimated.left(), estimated.top(), estimated.width(), estimated.height()},
            outerNow.width(), outerNow.height());
        place(QRect(centred.left, centred.top, centred.width, centred.height).marginsRemoved(real));
    }

    void place(const QRect &client)
    {
        placedClient = client.topLeft();
        widget->setGeometry(client);
    }

    // A managed window that the window manager keeps elsewhere (inside the
    // screen) is asked for the same place again only once it has moved from
    // where the window manager put it: the dock timer asks at every tick.
    void setOuter(const QRect &rect)
    {
        const QRect client = rect.marginsRemoved(frame());
        if (managedCompanion) {
            if (lastAsked == client && keptAt == widget->geometry())
                return;
            keptAt = lastAsked == client ? std::optional(widget->geometry()) : std::nullopt;
            lastAsked = client;
        }
        if (client.size() != widget->size())
            widget->setFixedSize(client.size());
        place(client);
        if (managedCompanion && widget->isVisible())
            detail::placeAsAsked(widget, client.topLeft());
    }
};

namespace detail {

Window::Native *createWindow(Window &window, const WindowDesign &design)
{
    static const bool accessible =
        (QAccessible::installFactory(windowAccessible), installBoxAccessible(), true);
    Q_UNUSED(accessible);
    auto d = std::make_unique<Window::Native>();
    d->window = &window;
    d->border = design.border;
    d->showInTaskbar = design.showInTaskbar;
    d->font = design.font;
    d->widget = new FormWidget;
    d->widget->owner = &window;
    QWidget *w = d->widget;
    w->setObjectName(toQString(design.name));
    w->setWindowTitle(toQString(design.caption));
    if (design.icon)
        w->setWindowIcon(iconFrom(*design.icon));
    if (design.font)
        w->setFont(qtFont(*design.font));

    d->x11 = onX11();
    Qt::WindowFlags flags = Qt::Window;
    if (design.border == BorderStyle::None) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
    }
    if (!design.takesFocus) {
        flags |= Qt::WindowDoesNotAcceptFocus;
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    // A window without frame, taskbar button or focus stands beside another.
    // Where the window manager can keep it with that one, it manages it;
    // elsewhere it is left alone, and stands where the program puts it, also
    // off the screen.
    const bool companion =
        d->x11 && design.border == BorderStyle::None && !design.showInTaskbar && !design.takesFocus;
    const bool managed = companion && companionManaged();
    d->managedCompanion = managed;
    if (managed)
        flags |= Qt::Tool;
    else if (companion)
        flags |= Qt::X11BypassWindowManagerHint;
    w->setWindowFlags(flags);
    w->setFixedSize(pixelsFromTwips(design.clientWidth), pixelsFromTwips(design.clientHeight));

    // A loaded window exists on the window system, unmapped, even while it
    // has never been shown.
    w->winId();
    if (companion)
        followFirstFramedWindow(w, managed);
    if (design.border != BorderStyle::None) {
        setFixedFrameHints(w);
        // The native window has its final hints: the window manager can say
        // what frame it will draw around it.
        d->frameExtents = requestFrameExtents(w);
        Window::Native *p = d.get();
        if (watchFrame(w, [p](const QMargins &real) { p->frameKnown(real); }))
            d->framing = true;
        else
            d->widget->firstPainted = [p] {
                p->settleReportedFrame();
            };
    }
    return d.release();
}

void destroyWindow(Window::Native *native)
{
    const std::unique_ptr<Window::Native> d(native);
    if (!d->widget)
        return;
    d->widget->owner = nullptr;
    d->widget->firstPainted = nullptr;
    forgetWindow(d->widget);
    d->widget->hide();
    // This may run inside one of the widget's own event handlers.
    d->widget->deleteLater();
}

int nativePixels(Twips twips)
{
    return pixelsFromTwips(twips);
}

Twips twipsFromNative(int pixels)
{
    return twipsFromPixels(pixels);
}

PixelRect outerRect(Window::Native &native)
{
    const QRect rect = native.outer();
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

void setOuterRect(Window::Native &native, const PixelRect &rect)
{
    native.setOuter(QRect(rect.left, rect.top, rect.width, rect.height));
}

bool isShown(const Window::Native &native)
{
    return native.widget->isVisible();
}

// An application-modal window (the message box) blocks every other window.
bool takesInput(const Window::Native &native)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return native.widget->isVisible() && (modal == nullptr || modal == native.widget);
}

void hide(Window::Native &native)
{
    native.widget->hide();
}

void show(Window::Native &native)
{
    // A window manager forgets a window's states when it is withdrawn, so
    // they are set anew before every show.
    if (!native.showInTaskbar)
        setSkipTaskbar(native.widget);
    native.widget->show();
    if (native.managedCompanion)
        placeAsAsked(native.widget, native.widget->pos());
    // Where no window manager frames the window, or one never says it has,
    // the timers start all the same, a moment after the window is first
    // painted. Counted from then, not from the show: a window manager frames
    // a window before it maps it, however long a busy one takes to.
    if (native.framing) {
        Window::Native *p = &native;
        native.widget->firstPainted = [p] {
            constexpr int kFramingBoundMs = 1000;
            QTimer::singleShot(kFramingBoundMs, p->widget, [p] { p->startHeldTimers(); });
        };
    }
}

// Qt's tab chain takes only the widgets that Tab can focus.
void applyTabOrder(Window::Native &, const std::vector<Control::Native *> &order)
{
    QWidget *previous = nullptr;
    for (const Control::Native *control : order) {
        if (!isTabStop(*control))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control->widget);
        previous = control->widget;
    }
}

// Given while the window is hidden, the focus is the window's once it shows.
void setFirstFocus(Window::Native &, Control::Native &control)
{
    control.widget->setFocus(Qt::TabFocusReason);
}

} // namespace detail

namespace detail {

QWidget *widgetOf(const Window &window)
{
    return window.native().widget;
}

Window *activeWindow()
{
    const auto *form = dynamic_cast<const FormWidget *>(QApplication::activeWindow());
    return form ? form->owner : nullptr;
}

void startWhenFramed(Window &window, QTimer *timer)
{
    Window::Native &d = window.native();
    if (d.framing)
        d.heldTimers.emplace_back(timer);
    else
        timer->start();
}

void addControl(Window &parent, QWidget *widget, const ControlDesign &design)
{
    Window::Native &d = parent.native();
    widget->setObjectName(toQString(design.name));
    widget->setGeometry(pixelsFromTwips(design.place.left), pixelsFromTwips(design.place.top),
                        pixelsFromTwips(design.place.width), pixelsFromTwips(design.place.height));
    if (const std::optional<Font> font = design.font ? design.font : d.font)
        widget->setFont(qtFont(*font));
    if (!design.accessibleName.empty())
        widget->setAccessibleName(toQString(design.accessibleName));
}

} // namespace detail

} // namespace toolkit
