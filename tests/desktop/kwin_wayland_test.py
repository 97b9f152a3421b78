#!/usr/bin/python3
"""The built program as an X11 client on KDE Plasma's Wayland desktop: KWin as the compositor,
with its XWayland, started by the test itself. KWin tells an X11 window's frame there only once
it has made it, after wrong margins at first: the window opens centred with its real frame, the
help panel docks against its right outer edge, follows it and gets no demands-attention mark;
the panel goes with a minimised window, and the fixed size is kept.

Usage: kwin_wayland_test.py PROGRAM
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
from kwin_wayland import KWinUnavailable, KWinWaylandDesktop  # noqa: E402


class UnderKWinOnWayland(WindowManagerFixture):
    # KWin paints on the Wayland side: XWayland's root window holds no picture of the screen.
    screen_picture = False

    @classmethod
    def setUpClass(cls):
        desktop = KWinWaylandDesktop()
        try:
            cls.desktop = desktop.start()
        except KWinUnavailable as e:
            desktop.stop()
            raise unittest.SkipTest(f"KWin does not start here: {e}")
        except BaseException:
            desktop.stop()
            raise

    # All but the drag by the title bar: KWin draws the frame on the Wayland side, where the
    # pointer that X tools move through XWayland does not reach.
    test_window_opens_centred_with_its_real_frame = \
        WindowManagerTests.test_window_opens_centred_with_its_real_frame
    test_panel_shows_docked_unframed_unmarked_and_hides = \
        WindowManagerTests.test_panel_shows_docked_unframed_unmarked_and_hides
    test_panel_follows_and_stands_beyond_the_screens_right_edge = \
        WindowManagerTests.test_panel_follows_and_stands_beyond_the_screens_right_edge
    test_panel_goes_and_comes_back_with_a_minimised_window = \
        WindowManagerTests.test_panel_goes_and_comes_back_with_a_minimised_window
    test_fixed_size_is_kept = WindowManagerTests.test_fixed_size_is_kept
    test_panel_stays_below_another_application_raised_over_its_window = \
        WindowManagerTests.test_panel_stays_below_another_application_raised_over_its_window


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    real_window_managers_test.PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
