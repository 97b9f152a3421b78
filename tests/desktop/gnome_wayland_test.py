#!/usr/bin/python3
"""The built program as an X11 client on GNOME's Wayland desktop: GNOME Shell as a headless
Wayland compositor, with its XWayland, started by the test itself. The window opens centred with
its real frame, the help panel docks against its right outer edge, follows it, is managed
without a mark, pushed back at the screen's right edge without covering the window's controls,
and the fixed size is kept.

Usage: gnome_wayland_test.py PROGRAM
with QUERY_WINDOW_LAYOUT naming the build's query_window_layout.json (CTest sets it).
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
sys.path.insert(0, HERE)
import real_window_managers_test  # noqa: E402
from real_window_managers_test import WindowManagerFixture, WindowManagerTests  # noqa: E402
from gnome_wayland import GnomeShellUnavailable, GnomeWaylandDesktop  # noqa: E402


class UnderGnomeShellOnWayland(WindowManagerFixture):
    # The shell's own kin on X11 keeps every window it manages inside the screen.
    window_manager = "gnome-shell"
    # The shell paints on the Wayland side: XWayland's root window holds no picture of the screen.
    screen_picture = False

    @classmethod
    def setUpClass(cls):
        desktop = GnomeWaylandDesktop()
        try:
            cls.desktop = desktop.start()
        except GnomeShellUnavailable as e:
            raise unittest.SkipTest(f"GNOME Shell does not start here: {e}")
        real_window_managers_test.more_workspaces(cls.desktop)

    # The tests that need no picture of the screen, and no pointer on the frame: the shell draws
    # the frame of an X11 window, but the pointer that X tools move through XWayland does not
    # reach it.
    test_window_opens_centred_with_its_real_frame = \
        WindowManagerTests.test_window_opens_centred_with_its_real_frame
    test_panel_shows_docked_unframed_unmarked_and_hides = \
        WindowManagerTests.test_panel_shows_docked_unframed_unmarked_and_hides
    test_panel_follows_and_stands_beyond_the_screens_right_edge = \
        WindowManagerTests.test_panel_follows_and_stands_beyond_the_screens_right_edge
    test_fixed_size_is_kept = WindowManagerTests.test_fixed_size_is_kept
    test_panel_stays_below_another_application_raised_over_its_window = \
        WindowManagerTests.test_panel_stays_below_another_application_raised_over_its_window


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    real_window_managers_test.PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
