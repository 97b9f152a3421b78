// What the window manager does with the program's windows, followed through
// the X events that Qt reads: when a window's frame is known, what Qt's
// record of its place misses, a fixed size the window manager changed, and
// the help panel kept with the window it stands beside.

#include "internal.h"
#include "x11.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QGuiApplication>
#include <QtGui/QRegion>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace toolkit::detail {

using namespace x11;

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

    // The window manager keeps a transient window with the window it is
    // transient for: above it and below what is raised over it, on its
    // workspace, and hidden with it.
    void accompany(QWidget *window)
    {
        m_companions.push_back({window, static_cast<xcb_window_t>(window->winId())});
        const Framed *l = leader();
        if (l && l->widget->windowHandle())
            window->windowHandle()->setTransientParent(l->widget->windowHandle());
        const auto id = static_cast<xcb_window_t>(window->winId());
        // A toolbar, not the utility window Qt makes of a tool window: KWin
        // marks a utility window that it does not activate as demanding
        // attention, and leaves a toolbar, as every window of a special type,
        // unmarked. Mutter treats both alike.
        const xcb_atom_t type = atom(m_c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, id, atom(m_c, "_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &type);
        // Never offered the focus: a window manager that offers it marks the
        // window as focused though it refuses.
        const xcb_atom_t protocols[] = {atom(m_c, "WM_DELETE_WINDOW")};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, id, atom(m_c, "WM_PROTOCOLS"),
                            XCB_ATOM_ATOM, 32, 1, protocols);
        xcb_flush(m_c);
    }

    void settlePending()
    {
        std::vector<xcb_window_t> pending;
        for (const Framed &f : m_framed)
            if (f.widget && !f.settled)
                pending.push_back(f.id);
        for (const xcb_window_t id : pending)
            settle(id);
    }

    void forget(QWidget *window)
    {
        std::erase_if(m_framed, [window](const Framed &f) { return f.widget == window; });
        std::erase_if(m_unmanaged, [window](const Unmanaged &u) { return u.widget == window; });
        std::erase_if(m_companions, [window](const Unmanaged &u) { return u.widget == window; });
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
                uncoverLeaderLater();
            } else if (isCompanion(e->window)) {
                uncoverLeaderLater();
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

    bool isCompanion(xcb_window_t id) const
    {
        return std::any_of(m_companions.begin(), m_companions.end(),
                           [id](const Unmanaged &u) { return u.id == id && u.widget; });
    }

    void uncoverLeaderLater()
    {
        QMetaObject::invokeMethod(
            qGuiApp, [this] { uncoverLeader(); }, Qt::QueuedConnection);
    }

    // A window manager that keeps every window it manages inside the screen
    // pushes a companion of a window near the right edge back over that
    // window, and keeps it above it: the part over the window is cut away,
    // so that the window's controls stay in sight and in reach, as if the
    // companion stood below it.
    void uncoverLeader()
    {
        const Framed *l = leader();
        if (!l || !l->settled)
            return;
        const std::optional<QRect> leaderRect = rootRect(l->frame);
        for (const Unmanaged &u : m_companions) {
            if (!u.widget || !u.widget->isVisible())
                continue;
            const std::optional<QRect> own = rootRect(u.id);
            if (!own || !leaderRect)
                continue;
            const QRect over = own->intersected(*leaderRect);
            if (over.isEmpty()) {
                if (!u.widget->mask().isEmpty())
                    u.widget->clearMask();
                continue;
            }
            const qreal ratio = u.widget->devicePixelRatioF();
            auto dip = [ratio](const QRect &r) {
                return QRect(qRound(r.x() / ratio), qRound(r.y() / ratio),
                             qRound(r.width() / ratio), qRound(r.height() / ratio));
            };
            const QRegion visible =
                QRegion(u.widget->rect()) - QRegion(dip(over.translated(-own->topLeft())));
            if (u.widget->mask() != visible)
                u.widget->setMask(visible);
        }
    }

    // Where a window stands on the screen, border included, in device pixels.
    std::optional<QRect> rootRect(xcb_window_t id) const
    {
        const XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            m_c, xcb_translate_coordinates(m_c, id, m_root, 0, 0), nullptr));
        const XcbReply<xcb_get_geometry_reply_t> size(
            xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, id), nullptr));
        if (!at || !size)
            return std::nullopt;
        const int border = size->border_width;
        return QRect(at->dst_x - border, at->dst_y - border, size->width + 2 * border,
                     size->height + 2 * border);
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
    std::vector<Unmanaged> m_companions; // managed by the window manager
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

void settleFrames()
{
    if (WindowManagerWatch *watch = windowManagerWatch())
        watch->settlePending();
}

bool companionManaged()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    // These paint a window they leave alone above every window they manage,
    // and hide a window (on another workspace, behind the desktop shown) with
    // its frame still mapped: only a window they manage goes with another.
    static const char *const keepers[] = {"GNOME Shell", "Mutter", "Ukwm", "KWin"};
    const std::string name = windowManagerName(c);
    return std::any_of(std::begin(keepers), std::end(keepers),
                       [&name](const char *keeper) { return name == keeper; });
}

void followFirstFramedWindow(QWidget *window, bool managed)
{
    if (WindowManagerWatch *watch = windowManagerWatch()) {
        if (managed)
            watch->accompany(window);
        else
            watch->follow(window);
    }
}

void forgetWindow(QWidget *window)
{
    if (WindowManagerWatch *watch = windowManagerWatch())
        watch->forget(window);
}

} // namespace toolkit::detail
