#!/usr/bin/python3
"""A small window manager for the tests. It places and maps windows as they ask and, given a
frame, puts each into a plain frame of that size, which a program learns only by looking once
the window is shown. With --offer-frame-request it also offers the EWMH request to tell the frame
in advance, and never answers it. With --late-extents it tells the frame in the window's frame
extents, as a compositor still making the frame does: first wrong (the left edge as wide as the
window and the right one together), the right ones a moment after the window is mapped. With
--slow-map SECONDS it frames and maps a window that long after it asked, as a window manager on a
busy machine may.

Usage: fake_wm.py [--frame LEFT RIGHT TOP BOTTOM] [--offer-frame-request] [--late-extents]
                  [--slow-map SECONDS]
"""

import argparse
import select
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event as events

parser = argparse.ArgumentParser()
parser.add_argument("--frame", nargs=4, type=int, default=(0, 0, 0, 0))
parser.add_argument("--offer-frame-request", action="store_true")
parser.add_argument("--late-extents", action="store_true")
parser.add_argument("--slow-map", type=float, default=0.0)
args = parser.parse_args()
LATE = 0.3  # seconds from the map to the right extents
LEFT, RIGHT, TOP, BOTTOM = args.frame

d = display.Display()
d.set_error_handler(lambda *_: None)  # a window may go while a request about it is on its way
screen = d.screen()
root = screen.root
atom = d.intern_atom

if args.offer_frame_request:
    check = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent)
    check.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    root.change_property(atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [check.id])
    root.change_property(atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                         [atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")])
# Taken last: whoever sees the root taken sees what is offered.
root.change_attributes(event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.sync()

framed = any(args.frame)
frames = {}  # client window id -> its frame


def tell_place(window, x, y, width, height):
    """A framed window's place on the screen, as ICCCM has a window manager send it."""
    window.send_event(events.ConfigureNotify(window=window, event=window, x=x, y=y, width=width,
                                             height=height, border_width=0, above_sibling=X.NONE,
                                             override=False), event_mask=X.StructureNotifyMask)


def manage(window):
    g = window.get_geometry()
    frame = root.create_window(g.x - LEFT, g.y - TOP, g.width + LEFT + RIGHT,
                               g.height + TOP + BOTTOM, 0, screen.root_depth,
                               background_pixel=screen.black_pixel,
                               event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    window.change_save_set(X.SetModeInsert)
    window.reparent(frame, LEFT, TOP)
    frames[window.id] = frame
    return frame, g


def set_extents(window, left, right, top, bottom):
    window.change_property(atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL, 32,
                           [left, right, top, bottom])


def map_window(window):
    if not framed:
        window.map()
        return
    frame, g = (frames[window.id], window.get_geometry()) if window.id in frames \
        else manage(window)
    if args.late_extents:
        set_extents(window, g.width + RIGHT, RIGHT, TOP, BOTTOM)
        do_later(LATE, lambda: set_extents(window, LEFT, RIGHT, TOP, BOTTOM))
    window.map()
    frame.map()
    fg = frame.get_geometry()
    tell_place(window, fg.x + LEFT, fg.y + TOP, g.width, g.height)


later = []  # (when, what to do then), in the order they fall due


def do_later(seconds, action):
    later.append((time.monotonic() + seconds, action))
    later.sort(key=lambda item: item[0])


while True:
    if not d.pending_events():
        wait = max(0.0, later[0][0] - time.monotonic()) if later else None
        select.select([d], [], [], wait)
    while later and later[0][0] <= time.monotonic():
        later.pop(0)[1]()
        d.flush()
    if not d.pending_events():
        continue
    e = d.next_event()
    if e.type == X.MapRequest:
        if args.slow_map:
            do_later(args.slow_map, lambda w=e.window: map_window(w))
        else:
            map_window(e.window)
    elif e.type == X.ConfigureRequest:
        asked = {name: getattr(e, name) for bit, name in ((X.CWX, "x"), (X.CWY, "y"),
                 (X.CWWidth, "width"), (X.CWHeight, "height"), (X.CWStackMode, "stack_mode"))
                 if e.value_mask & bit}
        frame = frames.get(e.window.id)
        if frame is None:
            e.window.configure(**asked)
        else:
            g = e.window.get_geometry()
            fg = frame.get_geometry()
            x, y = asked.get("x", fg.x + LEFT), asked.get("y", fg.y + TOP)
            w, h = asked.get("width", g.width), asked.get("height", g.height)
            frame.configure(x=x - LEFT, y=y - TOP, width=w + LEFT + RIGHT, height=h + TOP + BOTTOM)
            e.window.configure(width=w, height=h)
            tell_place(e.window, x, y, w, h)
    elif e.type == X.UnmapNotify and e.window.id in frames and e.event.id != root.id:
        frames[e.window.id].unmap()
    elif e.type == X.DestroyNotify and e.window.id in frames:
        frames.pop(e.window.id).destroy()
    d.flush()
