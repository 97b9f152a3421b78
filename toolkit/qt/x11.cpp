// Window-manager requests that Qt offers no call for, made through Qt's own
// X connection. Elsewhere (offscreen, Wayland) they do nothing.

#include "internal.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace toolkit::detail {

namespace {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t count)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, count), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(values, values + length);
}

bool supportedByWindowManager(xcb_connection_t *c, xcb_atom_t feature)
{
    const std::vector<std::uint32_t> supported =
        cardinals(c, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    for (std::uint32_t a : supported) {
        if (a == feature)
            return true;
    }
    return false;
}

// Every window manager redirects the root window's substructure, so that it
// can frame the windows mapped there; the X server tells whether any client
// does. Without one, no window gets a frame.
bool windowManagerRunning(xcb_connection_t *c)
{
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, rootOf(c)), nullptr));
    return !reply || (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

void sendToRoot(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                const std::uint32_t (&data)[5])
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

} // namespace

std::optional<QMargins> requestFrameExtents(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    if (!windowManagerRunning(c))
        return QMargins();
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!supportedByWindowManager(c, request))
        return std::nullopt;

    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    sendToRoot(c, id, request, {0, 0, 0, 0, 0});

    // The answer is a property the window manager sets on the window. Qt reads
    // the X events itself, so poll the property: a window manager answers
    // within a few milliseconds, and one that does not gets the designed frame.
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    do {
        const std::vector<std::uint32_t> v = cardinals(c, id, extents, XCB_ATOM_CARDINAL, 4);
        if (v.size() == 4) {
            // left, right, top, bottom, in device pixels
            const qreal ratio = window->devicePixelRatioF();
            auto dip = [ratio](std::uint32_t px) {
                return qRound(static_cast<qreal>(px) / ratio);
            };
            return QMargins(dip(v[0]), dip(v[2]), dip(v[1]), dip(v[3]));
        }
        std::this_thread::sleep_for(100us);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void setSkipTaskbar(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Set on the withdrawn window; Qt merges its own states into the property
    // when it maps the window.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        1, &skip);
    xcb_flush(c);
}

bool onX11()
{
    return connection() != nullptr;
}

void setFixedFrameHints(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Motif hints: flags (functions, decorations), functions, decorations,
    // input mode, status. Qt offers resize for every window with a title bar,
    // and a window manager that reads these offers resize handles and a
    // resize action for it, whatever the size hints say.
    enum : std::uint32_t {
        functionsAndDecorations = 1 | 2,
        move = 1 << 2,
        close = 1 << 5,
        border = 1 << 1,
        title = 1 << 3,
        menu = 1 << 4,
    };
    const std::uint32_t hints[5] = {functionsAndDecorations, move | close, border | title | menu, 0,
                                    0};
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), motif,
                        motif, 32, 5, hints);
    xcb_flush(c);
}

void leaveMaximised(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::vector<std::uint32_t> now =
        cardinals(c, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 64);
    auto has = [&now](xcb_atom_t state) {
        return std::find(now.begin(), now.end(), state) != now.end();
    };
    const xcb_atom_t request = atom(c, "_NET_WM_STATE");
    const xcb_atom_t horizontal = atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t vertical = atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t fullScreen = atom(c, "_NET_WM_STATE_FULLSCREEN");
    // 0: remove; 1: asked by a normal application
    if (has(horizontal) || has(vertical))
        sendToRoot(c, id, request, {0, horizontal, vertical, 1, 0});
    if (has(fullScreen))
        sendToRoot(c, id, request, {0, fullScreen, 0, 1, 0});
}

namespace {

xcb_window_t topLevelOf(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_window_t root = rootOf(c);
    for (;;) {
        const XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// What the window manager has done with a framed window of ours, followed
// through the X events that Qt reads for it.
struct Framed {
    QPointer<QWidget> widget;
    xcb_window_t id = XCB_WINDOW_NONE;
    FrameKnown known;
    bool reparented = false;
    bool configured = false; // since it was last reparented
    bool mapped = false;
    bool settled = false;
    int putBack = 0;                 // times its size was put back since it last had its own
    std::optional<QPoint> lastPlace; // of its client area, in device pixels, while it had its size
    xcb_window_t frame = XCB_WINDOW_NONE; // the top-level window that holds it
};

// A window the window manager leaves alone, kept in the stacking and on the
// screen of the program's first framed window.
struct Unmanaged {
    QPointer<QWidget> widget;
    xcb_window_t id = XCB_WINDOW_NONE;
};

class WindowManagerWatch : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerWatch(xcb_connection_t *c)
        : m_c(c),
          m_root(rootOf(c)),
          m_extents(atom(c, "_NET_FRAME_EXTENTS")),
          m_state(atom(c, "_NET_WM_STATE")),
          m_maximisedStates{atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                            atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                            atom(c, "_NET_WM_STATE_FULLSCREEN")}
    {
    }

    void watch(QWidget *window, FrameKnown known)
    {
        m_framed.push_back({window, static_cast<xcb_window_t>(window->winId()), std::move(known)});
    }

    void follow(QWidget *window)
    {
        m_unmanaged.push_back({window, static_cast<xcb_window_t>(window->winId())});
    }

    void forget(QWidget *window)
    {
        std::erase_if(m_framed, [window](const Framed &f) { return f.widget == window; });
        std::erase_if(m_unmanaged, [window](const Unmanaged &u) { return u.widget == window; });
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (Framed *f = framed(e->window)) {
                f->reparented = e->parent != m_root;
                f->configured = false;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (Framed *f = framed(e->window)) {
                if (f->reparented && !f->configured) {
                    f->configured = true;
                    later(e->window);
                } else if (f->settled) {
                    afterQt(e->window, &WindowManagerWatch::correct);
                }
                afterQt(e->window, &WindowManagerWatch::keepSize);
            } else if (isLeaderFrame(e->window)) {
                restackFollowers();
                afterQt(m_framed.front().id, &WindowManagerWatch::correct);
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            if (Framed *f = framed(e->window)) {
                f->mapped = true;
                later(e->window);
            } else if (isLeaderFrame(e->window)) {
                showFollowers(true);
            } else if (isFollower(e->window)) {
                restackFollowers();
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
            if (Framed *f = framed(e->window))
                f->mapped = false;
            else if (isLeaderFrame(e->window))
                showFollowers(false);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (e->atom == m_extents && framed(e->window))
                later(e->window);
            else if (e->atom == m_state && framed(e->window))
                afterQt(e->window, &WindowManagerWatch::keepSize);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    Framed *framed(xcb_window_t id)
    {
        for (Framed &f : m_framed) {
            if (f.id == id && f.widget)
                return &f;
        }
        return nullptr;
    }

    bool isFollower(xcb_window_t id) const
    {
        return std::any_of(m_unmanaged.begin(), m_unmanaged.end(),
                           [id](const Unmanaged &u) { return u.id == id && u.widget; });
    }

    const Framed *leader() const
    {
        return m_framed.empty() || !m_framed.front().widget ? nullptr : &m_framed.front();
    }

    bool isLeaderFrame(xcb_window_t id) const
    {
        const Framed *l = leader();
        return l && l->settled && l->frame == id && id != l->id;
    }

    // Qt handles the event after this filter: what it learns from it comes
    // first, then this.
    void later(xcb_window_t id)
    {
        QMetaObject::invokeMethod(
            qGuiApp, [this, id] { settle(id); }, Qt::QueuedConnection);
    }

    void afterQt(xcb_window_t id, void (WindowManagerWatch::*step)(Framed &))
    {
        QMetaObject::invokeMethod(
            qGuiApp,
            [this, id, step] {
                if (Framed *f = framed(id))
                    (this->*step)(*f);
            },
            Qt::QueuedConnection);
    }

    // Qt's record of the place follows what the window manager tells, and
    // not every window manager tells where the window itself stands (some
    // tell their frame's place, some nothing while the frame is dragged).
    void correct(Framed &f)
    {
        if (const std::optional<QPoint> place = nativePosition(f.widget))
            correctRecordedPlace(f.widget, *place);
    }

    // A window of fixed size that a window manager maximised, or resized at
    // another program's request, is put back as it was. One that insists
    // (a tiling one) is asked a few times, not for ever: each change the
    // window manager makes on its way counts.
    void keepSize(Framed &f)
    {
        QWidget *w = f.widget;
        if (w->minimumSize() != w->maximumSize())
            return;
        const QSize fixed = w->minimumSize() * w->devicePixelRatioF();
        const XcbReply<xcb_get_geometry_reply_t> now(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, f.id), nullptr));
        if (!now)
            return;
        const std::vector<std::uint32_t> states = cardinals(m_c, f.id, m_state, XCB_ATOM_ATOM, 64);
        const bool maximised = std::any_of(states.begin(), states.end(), [this](std::uint32_t s) {
            return std::find(std::begin(m_maximisedStates), std::end(m_maximisedStates), s) !=
                   std::end(m_maximisedStates);
        });
        const XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, f.id, m_root, 0, 0), nullptr));
        if (!at)
            return;
        const QPoint place(at->dst_x, at->dst_y);
        if (!maximised && now->width == fixed.width() && now->height == fixed.height()) {
            // Being put back, it is back once it stands where it stood.
            if (f.putBack == 0 || !f.lastPlace || place == *f.lastPlace) {
                f.putBack = 0;
                if (f.settled)
                    f.lastPlace = place;
                return;
            }
        }
        if (f.putBack >= 16)
            return;
        ++f.putBack;
        if (maximised)
            leaveMaximised(w);
        // Back where it stood too: window managers move a window they resize
        // or maximise.
        std::uint16_t mask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        std::vector<std::uint32_t> values;
        if (f.lastPlace) {
            mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
            values = {static_cast<std::uint32_t>(f.lastPlace->x()),
                      static_cast<std::uint32_t>(f.lastPlace->y())};
        }
        values.push_back(static_cast<std::uint32_t>(fixed.width()));
        values.push_back(static_cast<std::uint32_t>(fixed.height()));
        xcb_configure_window(m_c, f.id, mask, values.data());
        xcb_flush(m_c);
    }

    // The frame is known once the window manager has reparented the window,
    // told it where it stands since and mapped it. Geometry read before that
    // belongs to a frame still being made. The frame is as the window manager
    // tells it, or where it does not (yet), what its window adds around ours.
    void settle(xcb_window_t id)
    {
        Framed *f = framed(id);
        if (!f || !f->reparented || !f->configured || !f->mapped)
            return;
        std::optional<QMargins> frame;
        const std::vector<std::uint32_t> v = cardinals(m_c, id, m_extents, XCB_ATOM_CARDINAL, 4);
        if (v.size() == 4) {
            frame = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                             static_cast<int>(v[3]));
        } else if (f->settled) {
            return; // nothing new to read
        }
        const xcb_window_t top = topLevelOf(m_c, id);
        if (!frame) {
            frame = measuredFrame(id, top);
            if (!frame)
                return;
        }
        if (!f->settled && top != id && f == leader()) {
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_c, top, XCB_CW_EVENT_MASK, &mask);
        }
        f->frame = top;
        f->settled = true;
        const qreal ratio = f->widget->devicePixelRatioF();
        auto dip = [ratio](int px) {
            return qRound(px / ratio);
        };
        f->known(QMargins(dip(frame->left()), dip(frame->top()), dip(frame->right()),
                          dip(frame->bottom())));
        restackFollowers();
    }

    // Where the window manager says nothing, the frame is what its top-level
    // window adds around ours.
    std::optional<QMargins> measuredFrame(xcb_window_t id, xcb_window_t top) const
    {
        if (top == id)
            return QMargins();
        const XcbReply<xcb_translate_coordinates_reply_t> offset(xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, id, top, 0, 0), nullptr));
        const XcbReply<xcb_get_geometry_reply_t> outer(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, top), nullptr));
        const XcbReply<xcb_get_geometry_reply_t> inner(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, id), nullptr));
        if (!offset || !outer || !inner)
            return std::nullopt;
        const int border = outer->border_width;
        return QMargins(offset->dst_x + border, offset->dst_y + border,
                        outer->width + border - inner->width - offset->dst_x,
                        outer->height + border - inner->height - offset->dst_y);
    }

    // Directly above the leader's frame: above it, as designed to stand
    // beside it, and below whatever the user has raised over it.
    void restackFollowers()
    {
        const Framed *l = leader();
        if (!l || !l->settled || l->frame == l->id)
            return;
        for (const Unmanaged &u : m_unmanaged) {
            if (!u.widget || !u.widget->isVisible())
                continue;
            const std::uint32_t values[] = {l->frame, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(m_c, u.id,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
        }
        xcb_flush(m_c);
    }

    // Gone with the leader when the window manager takes it off the screen
    // (minimised, another desktop), and back with it.
    void showFollowers(bool show)
    {
        for (const Unmanaged &u : m_unmanaged) {
            if (!u.widget || !u.widget->isVisible())
                continue;
            if (show)
                xcb_map_window(m_c, u.id);
            else
                xcb_unmap_window(m_c, u.id);
        }
        xcb_flush(m_c);
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root;
    xcb_atom_t m_extents;
    xcb_atom_t m_state;
    xcb_atom_t m_maximisedStates[3];
    std::vector<Framed> m_framed;
    std::vector<Unmanaged> m_unmanaged;
};

WindowManagerWatch *windowManagerWatch()
{
    xcb_connection_t *c = connection();
    if (!c)
        return nullptr;
    static WindowManagerWatch *watch = nullptr;
    if (!watch) {
        watch = new WindowManagerWatch(c);
        qGuiApp->installNativeEventFilter(watch);
        // Goes with the application, before its connection does.
        QObject::connect(qGuiApp, &QObject::destroyed, [] {
            delete watch;
            watch = nullptr;
        });
    }
    return watch;
}

} // namespace

bool watchFrame(QWidget *window, FrameKnown known)
{
    WindowManagerWatch *watch = windowManagerWatch();
    if (!watch)
        return false;
    watch->watch(window, std::move(known));
    return true;
}

void followFirstFramedWindow(QWidget *window)
{
    if (WindowManagerWatch *watch = windowManagerWatch())
        watch->follow(window);
}

std::optional<QPoint> nativePosition(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const XcbReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, rootOf(c), 0, 0), nullptr));
    if (!reply)
        return std::nullopt;
    const qreal ratio = window->devicePixelRatioF();
    return QPoint(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
}

void forgetWindow(QWidget *window)
{
    if (WindowManagerWatch *watch = windowManagerWatch())
        watch->forget(window);
}

void correctRecordedPlace(QWidget *window, const QPoint &real)
{
    xcb_connection_t *c = connection();
    QWindow *handle = window->windowHandle();
    if (!c || !handle || real == handle->position())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const qreal ratio = window->devicePixelRatioF();
    const QSize size = handle->size() * ratio;
    // Told as a window manager tells a window where its frame put it: Qt
    // takes the place from the event and moves nothing.
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = id;
    event.window = id;
    event.x = static_cast<std::int16_t>(qRound(real.x() * ratio));
    event.y = static_cast<std::int16_t>(qRound(real.y() * ratio));
    event.width = static_cast<std::uint16_t>(size.width());
    event.height = static_cast<std::uint16_t>(size.height());
    xcb_send_event(c, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
}

} // namespace toolkit::detail
