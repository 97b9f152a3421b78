// Window-manager requests that Qt offers no call for, made through Qt's own
// X connection. Elsewhere (offscreen, Wayland) they do nothing. What follows
// the window manager's own doings is in window_manager_watch.cpp.

#include "x11.h"
#include "internal.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>

namespace toolkit::detail {

namespace x11 {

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

bool windowManagerRunning(xcb_connection_t *c)
{
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, rootOf(c)), nullptr));
    return !reply || (reply->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

std::string windowManagerName(xcb_connection_t *c)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> owner = cardinals(c, rootOf(c), check, XCB_ATOM_WINDOW, 1);
    if (owner.size() != 1)
        return {};
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, owner[0], atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, 64),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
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

} // namespace x11

using namespace x11;

namespace {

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

    // The answer comes as the window's frame extents, often only once the
    // window is shown, and some window managers that offer the request never
    // answer it: the window is placed with the designed frame, and the watch
    // re-centres it once the frame it got is known. Asked all the same, for
    // the window managers that set the extents only when asked.
    sendToRoot(c, static_cast<xcb_window_t>(window->winId()), request, {0, 0, 0, 0, 0});
    return std::nullopt;
}

void placeAsAsked(QWidget *window, const QPoint &place)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Static gravity: the place is the window's own, whatever frame it has.
    // Bits 8 and 9 say x and y are given; bits 12 to 15 name the source, 2
    // for a pager or other tool that carries out what the user did.
    constexpr std::uint32_t staticGravity = 10;
    constexpr std::uint32_t xAndY = (1u << 8) | (1u << 9);
    constexpr std::uint32_t fromPager = 2u << 12;
    const qreal ratio = window->devicePixelRatioF();
    sendToRoot(c, static_cast<xcb_window_t>(window->winId()), atom(c, "_NET_MOVERESIZE_WINDOW"),
               {staticGravity | xAndY | fromPager,
                static_cast<std::uint32_t>(qRound(place.x() * ratio)),
                static_cast<std::uint32_t>(qRound(place.y() * ratio)), 0, 0});
}

void setSkipTaskbar(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Set on the withdrawn window; Qt merges its own states into the property
    // when it maps the window.
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Nor in a pager: a window without a taskbar button goes with another.
    const xcb_atom_t skip[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                               atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        2, skip);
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
