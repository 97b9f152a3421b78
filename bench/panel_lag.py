#!/usr/bin/python3
"""Measures how far the help panel trails the query window while it is dragged by its title bar:
for each step of the drag, the time from the window standing at its new place to the panel
standing against it. Prints the median and the largest delay under each window manager named
(all of testing/desktop.py's WINDOW_MANAGERS by default). The dock timer ticks every 50 ms, so
a panel that follows the window's every move trails by up to 50 ms, plus the polling here
(about 1 ms).

Usage: panel_lag.py PROGRAM [WINDOW_MANAGER...]
Runs on its own Xvfb, as the desktop tests do.
"""

import os
import random
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from desktop import WINDOW_MANAGERS, Desktop, wait_for  # noqa: E402
from query_window import CAPTION, HELP, PANEL  # noqa: E402

STEPS = 40


def client_place(d, window):
    t = d.screen().root.translate_coords(window, 0, 0)
    return t.x, t.y


def docked(d, window, panel, frame):
    left, right, top, bottom = frame
    x, y = client_place(d, window)
    width = window.get_geometry().width
    return client_place(d, panel) == (x + width + right, y - top)


def measure(program, name):
    from Xlib import display
    with Desktop(name) as desktop:
        process, window_id = desktop.start_program(program, CAPTION)
        try:
            desktop.click(window_id, *HELP)
            panel_id = wait_for(lambda: desktop.find_window(PANEL, process.pid, visible=True))
            frame = desktop.frame_extents(window_id)
            d = display.Display(desktop.env["DISPLAY"])
            window = d.create_resource_object("window", window_id)
            panel = d.create_resource_object("window", panel_id)
            wait_for(lambda: docked(d, window, panel, frame))
            x, y = client_place(d, window)
            pointer = [x + 100, y - frame[2] // 2]
            desktop.x("xdotool", "mousemove", "--sync", *map(str, pointer), "mousedown", "1")
            delays = []
            still = 0
            for _ in range(4 * STEPS):
                if len(delays) == STEPS:
                    break
                # Moves at any time between two ticks, once the drag has begun.
                if delays:
                    time.sleep(random.uniform(0, 0.05))
                before = client_place(d, window)
                pointer = [pointer[0] - 12, pointer[1] + 6]
                desktop.x("xdotool", "mousemove", "--sync", *map(str, pointer))
                # The first motions start the drag, or come before the window manager holds
                # the pointer: those that do not move the window are not counted.
                try:
                    wait_for(lambda: client_place(d, window) != before, timeout=0.2,
                             interval=0.0005)
                    still = 0
                except AssertionError:
                    still += 1
                    if still % 10 == 0:
                        # The press went astray: take the title bar anew.
                        x, y = client_place(d, window)
                        pointer = [x + 100, y - frame[2] // 2]
                        desktop.x("xdotool", "mouseup", "1", "mousemove", "--sync",
                                  *map(str, pointer), "mousedown", "1")
                    continue
                moved = time.monotonic()
                try:
                    wait_for(lambda: docked(d, window, panel, frame), timeout=1.0,
                             interval=0.0005)
                    delays.append((time.monotonic() - moved) * 1000)
                except AssertionError:
                    delays.append(None)
            desktop.x("xdotool", "mouseup", "1")
            d.close()
            if len(delays) < STEPS:
                raise RuntimeError(f"{name} moved the window at {len(delays)} steps only")
            return delays
        finally:
            desktop.end_program(process)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    for name in sys.argv[2:] or WINDOW_MANAGERS:
        delays = measure(program, name)
        followed = [v for v in delays if v is not None]
        parts = []
        if followed:
            parts.append(f"median {statistics.median(followed):5.1f} ms, "
                         f"largest {max(followed):5.1f} ms")
        if len(followed) < len(delays):
            parts.append(f"not against it within 1 s at {len(delays) - len(followed)} steps")
        print(f"{name:8} panel behind the dragged window, {len(delays)} steps: "
              + "; ".join(parts))


if __name__ == "__main__":
    main()
