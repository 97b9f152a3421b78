#include "internal.h"

#include "toolkit/window.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QCloseEvent>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QWidget>

#include <algorithm>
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
    std::function<void(std::int16_t &)> unload;
    std::function<void()> closed;
    std::function<void()> firstPainted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (auto painted = std::exchange(firstPainted, nullptr))
            painted();
    }

    void closeEvent(QCloseEvent *event) override
    {
        std::int16_t cancel = 0;
        if (unload)
            detail::dispatch([&] { unload(cancel); });
        if (cancel != 0) {
            event->ignore();
            return;
        }
        event->accept();
        // Unloading destroys the Window that owns this callback; the widget
        // itself is deleted later, so a copy on the stack is all that runs on.
        if (auto onClosed = closed)
            onClosed();
    }
};

// The value last set for one edge, and the pixel it was placed at. Read back
// while the window still stands there, it is the value set, half twips and
// all, so that arithmetic on places stays in twips; once the window has
// moved, the edge reads as where it now is.
struct Remembered {
    Twips value = 0;
    int pixel = 0;

    Twips read(int now) const { return now == pixel ? value : twipsFromPixels(now); }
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

struct TabStop {
    int index;
    QWidget *widget;
};

} // namespace

struct Window::Native {
    BorderStyle border = BorderStyle::FixedSingle;
    bool showInTaskbar = true;
    bool shownOnce = false;
    QPointer<FormWidget> widget;
    std::optional<Font> font;
    bool x11 = false;
    std::optional<QMargins> frameExtents; // as the window manager answered, if it did
    std::optional<QMargins> knownFrame;   // once the window manager has framed the window
    std::vector<TabStop> tabStops;
    std::function<void()> load;
    std::optional<Remembered> left, top, width, height;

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
        const std::optional<QPoint> place = detail::nativePosition(widget);
        if (!place)
            return;
        if (!first || real == placedWith) {
            detail::correctRecordedPlace(widget, *place);
            return;
        }
        recentre(QRect(*place, client), placedWith, real);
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
        QRect outerNow = client.marginsAdded(real);
        // The centre in twips, from the edges as they were set: a centred
        // window's place may end in a half twip, which a pixel centre loses.
        auto centred = [](const std::optional<Remembered> &edge, int from, int size, int sizeNow) {
            const Twips start = edge ? edge->read(from) : twipsFromPixels(from);
            return pixelsFromTwips(start + (twipsFromPixels(size) - twipsFromPixels(sizeNow)) / 2);
        };
        outerNow.moveTo(centred(left, estimated.left(), estimated.width(), outerNow.width()),
                        centred(top, estimated.top(), estimated.height(), outerNow.height()));
        widget->setGeometry(outerNow.marginsRemoved(real));
    }

    // Moves only when the place or size changes: a window docked by polling
    // must not cost the window system anything while nothing moves.
    void setOuter(const QRect &rect)
    {
        const QRect client = rect.marginsRemoved(frame());
        if (client == widget->geometry())
            return;
        if (client.size() != widget->size())
            widget->setFixedSize(client.size());
        widget->setGeometry(client);
    }

    // Sets one edge of the outer rectangle, in twips, and remembers the value.
    void setEdge(std::optional<Remembered> &edge, Twips value, void (QRect::*place)(int),
                 std::u16string_view property)
    {
        QRect rect = outer();
        edge = Remembered{value, pixelsFromTwips(value)};
        (rect.*place)(edge->pixel);
        setOuter(rect);
        detail::trace(widget.data(), property, value);
    }

    void applyTabOrder()
    {
        std::stable_sort(tabStops.begin(), tabStops.end(),
                         [](const TabStop &a, const TabStop &b) { return a.index < b.index; });
        for (std::size_t i = 1; i < tabStops.size(); ++i)
            QWidget::setTabOrder(tabStops[i - 1].widget, tabStops[i].widget);
    }

    void focusFirstTabStop()
    {
        for (const TabStop &stop : tabStops) {
            if (stop.widget->isVisible() && stop.widget->isEnabled()) {
                stop.widget->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
};

Window::Window(const WindowDesign &design)
    : d(std::make_unique<Native>())
{
    static const bool accessible =
        (QAccessible::installFactory(windowAccessible), detail::installBoxAccessible(), true);
    Q_UNUSED(accessible);
    d->border = design.border;
    d->showInTaskbar = design.showInTaskbar;
    d->font = design.font;
    d->widget = new FormWidget;
    QWidget *w = d->widget;
    w->setObjectName(detail::toQString(design.name));
    w->setWindowTitle(detail::toQString(design.caption));
    if (design.icon)
        w->setWindowIcon(iconFrom(*design.icon));
    if (design.font)
        w->setFont(detail::qtFont(*design.font));

    d->x11 = detail::onX11();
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
    // A window without frame, taskbar button or focus needs nothing of a
    // window manager, and many keep managed windows inside the screen: left
    // alone, it stands where the program puts it, also off the screen.
    const bool unmanaged =
        d->x11 && design.border == BorderStyle::None && !design.showInTaskbar && !design.takesFocus;
    if (unmanaged)
        flags |= Qt::X11BypassWindowManagerHint;
    w->setWindowFlags(flags);
    w->setFixedSize(pixelsFromTwips(design.clientWidth), pixelsFromTwips(design.clientHeight));

    // A loaded window exists on the window system, unmapped, even while it
    // has never been shown.
    w->winId();
    if (unmanaged)
        detail::followFirstFramedWindow(w);
    if (design.border != BorderStyle::None) {
        detail::setFixedFrameHints(w);
        // The native window has its final hints: the window manager can say
        // what frame it will draw around it.
        d->frameExtents = detail::requestFrameExtents(w);
        Native *p = d.get();
        if (!detail::watchFrame(w, [p](const QMargins &real) { p->frameKnown(real); }))
            d->widget->firstPainted = [p] {
                p->settleReportedFrame();
            };
    }
}

Window::~Window()
{
    if (!d->widget)
        return;
    d->widget->firstPainted = nullptr;
    detail::forgetWindow(d->widget);
    d->widget->hide();
    // This may run inside one of the widget's own event handlers.
    d->widget->deleteLater();
}

namespace {

Twips readEdge(const std::optional<Remembered> &remembered, int now)
{
    return remembered ? remembered->read(now) : twipsFromPixels(now);
}

} // namespace

Twips Window::left() const
{
    return readEdge(d->left, d->outer().left());
}

Twips Window::top() const
{
    return readEdge(d->top, d->outer().top());
}

Twips Window::width() const
{
    return readEdge(d->width, d->outer().width());
}

Twips Window::height() const
{
    return readEdge(d->height, d->outer().height());
}

void Window::setLeft(Twips left)
{
    d->setEdge(d->left, left, &QRect::moveLeft, u"Left");
}

void Window::setTop(Twips top)
{
    d->setEdge(d->top, top, &QRect::moveTop, u"Top");
}

void Window::setWidth(Twips width)
{
    d->setEdge(d->width, width, &QRect::setWidth, u"Width");
}

void Window::setHeight(Twips height)
{
    d->setEdge(d->height, height, &QRect::setHeight, u"Height");
}

bool Window::isVisible() const
{
    return d->widget->isVisible();
}

void Window::setVisible(bool visible)
{
    detail::trace(d->widget.data(), u"Visible", visible);
    if (visible == d->widget->isVisible())
        return;
    if (!visible) {
        d->widget->hide();
        return;
    }
    if (!d->shownOnce) {
        d->shownOnce = true;
        d->applyTabOrder();
        d->focusFirstTabStop();
    }
    // A window manager forgets a window's states when it is withdrawn, so
    // they are set anew before every show.
    if (!d->showInTaskbar)
        detail::setSkipTaskbar(d->widget);
    d->widget->show();
}

void Window::onLoad(std::function<void()> handler)
{
    d->load = std::move(handler);
}

void Window::onUnload(std::function<void(std::int16_t &)> handler)
{
    d->widget->unload = std::move(handler);
}

namespace detail {

QWidget *widgetOf(const Window &window)
{
    return window.native().widget;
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
    if (widget->focusPolicy() & Qt::TabFocus)
        d.tabStops.push_back({design.tabIndex, widget});
}

} // namespace detail

void Window::load()
{
    detail::dispatch(d->load);
}

void Window::onClosed(std::function<void()> handler)
{
    d->widget->closed = std::move(handler);
}

} // namespace toolkit
