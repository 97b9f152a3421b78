#pragma once

// The small X requests that x11.cpp and window_manager_watch.cpp share, made
// through Qt's own X connection. Only built where Qt has its X11 platform.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace toolkit::detail::x11 {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Qt's connection, or none where Qt runs on another platform.
xcb_connection_t *connection();
xcb_atom_t atom(xcb_connection_t *c, const char *name);
xcb_window_t rootOf(xcb_connection_t *c);
// A property of 32-bit values (cardinals, atoms, windows), empty if unset.
std::vector<std::uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type, std::uint32_t count);
// Every window manager redirects the root window's substructure, so that it
// can frame the windows mapped there; the X server tells whether any client
// does. Without one, no window gets a frame.
bool windowManagerRunning(xcb_connection_t *c);
// The name the window manager gives itself (EWMH), empty where it gives none.
std::string windowManagerName(xcb_connection_t *c);
// A client message about the window to the window manager.
void sendToRoot(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                const std::uint32_t (&data)[5]);

} // namespace toolkit::detail::x11
