#!/usr/bin/python3
"""Where the built program puts its windows under other window managers than the desktop test's
openbox, small stand-ins of the test's own: none at all, also with a primary monitor that is not
at the desktop's corner; one that tells the frame only by drawing it, once a window is shown; one
that offers to tell it in advance and never answers; one that tells a wrong frame first, as a
compositor still making the frame does; and one that frames a window only a while after it was
asked to, as a busy one does.

Usage: fake_window_managers_test.py PROGRAM
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import SCREEN, Desktop, wait_for  # noqa: E402
from query_window import CAPTION, HELP, PANEL, client_size  # noqa: E402

PROGRAM = None
# The frame the windows were designed with, the toolkit's: 45 twips left, right and below, 435
# on top with the title bar.
DESIGNED_FRAME = (3, 3, 29, 3)  # left, right, top, bottom


class WindowManagerFixture(unittest.TestCase):
    """One desktop for the class, with the class's window manager; the program for each test."""
    window_manager = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(cls.window_manager).start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        # Without a window manager nobody gives the window the focus: wait only for it to show.
        self.process = self.desktop.launch(PROGRAM)
        self.window = wait_for(lambda: self.desktop.find_window(CAPTION, self.process.pid,
                                                                visible=True),
                               what="the window")

    def tearDown(self):
        self.desktop.end_program(self.process)

    def frame(self):
        """left, right, top, bottom of what the window manager put around the query window's
        client area, read from the window's place inside it: the frame may be moving."""
        self.assertEqual(self.desktop.geometry(self.window)[2:], client_size())
        return self.desktop.drawn_frame(self.window)

    def outer_centred_with(self, frame):
        """Whether the client area stands where it would in a centred window with that frame:
        to the pixel, a half twip rounding to the nearest one."""
        left, right, top, bottom = frame
        x, y, _, _ = self.desktop.geometry(self.window)
        client = client_size()
        w, h = client[0] + left + right, client[1] + top + bottom
        return (abs(x - left - (SCREEN[0] - w) / 2) <= 0.5
                and abs(y - top - (SCREEN[1] - h) / 2) <= 0.5)


class NoWindowManager(WindowManagerFixture):
    window_manager = None

    def test_window_has_no_frame_and_is_centred(self):
        self.assertEqual(self.frame(), (0, 0, 0, 0))
        self.assertTrue(self.outer_centred_with((0, 0, 0, 0)))

    def test_panel_stands_against_the_window_and_as_tall(self):
        x, y, w, h = self.desktop.geometry(self.window)
        self.desktop.click(self.window, *HELP)
        panel = wait_for(lambda: self.desktop.find_window(PANEL, self.process.pid, visible=True),
                         what="the panel")
        wait_for(lambda: self.desktop.geometry(panel) == (x + w, y, (w + 1) // 2, h),
                 what="the panel against the query window")


# A primary monitor to the right of another, and so not at the desktop's corner; then one of
# the same place below another.
MONITOR_LAYOUTS = {
    "right of another": [(800, 0, 1120, 1080), (0, 0, 800, 1080)],
    "below another": [(0, 300, 1920, 780), (0, 0, 1920, 300)],
}


class PrimaryMonitorNotAtTheCorner(unittest.TestCase):
    def test_window_is_centred_on_the_primary_monitor(self):
        for name, monitors in MONITOR_LAYOUTS.items():
            with self.subTest(name), Desktop(None, monitors=monitors) as desktop:
                process = desktop.launch(PROGRAM)
                try:
                    window = wait_for(lambda: desktop.find_window(CAPTION, process.pid,
                                                                  visible=True),
                                      what="the window")
                    left, top, width, height = monitors[0]
                    x, y, w, h = desktop.geometry(window)
                    self.assertLessEqual(abs(x - left - (width - w) / 2), 0.5, (x, y))
                    self.assertLessEqual(abs(y - top - (height - h) / 2), 0.5, (x, y))
                finally:
                    desktop.end_program(process)


FAKE_WM = [sys.executable, os.path.join(HERE, "fake_wm.py")]
# A frame other than the designed one, so that a window placed with the designed frame is seen.
FRAME = (5, 5, 40, 5)


class WindowManagerThatTellsTheFrameOnlyOnceShown(WindowManagerFixture):
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME)]

    def test_window_is_centred_again_with_the_frame_it_got(self):
        self.assertEqual(self.frame(), FRAME)
        wait_for(lambda: self.outer_centred_with(FRAME), what="the window centred")


class WindowManagerThatNeverAnswers(WindowManagerFixture):
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME), "--offer-frame-request"]

    def test_window_is_centred_again_with_the_frame_it_got(self):
        # Offered an answer in advance, the program waits for none: it placed the window with the
        # designed frame, then, once shown, with the frame it got.
        self.assertEqual(self.frame(), FRAME)
        wait_for(lambda: self.outer_centred_with(FRAME), what="the window centred")


class WindowManagerThatTellsAWrongFrameFirst(WindowManagerFixture):
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME), "--offer-frame-request",
                                "--late-extents"]

    def test_window_is_centred_with_the_frame_it_got_at_last(self):
        # The frame extents first say the left edge is as wide as the window: the window is
        # not moved by them, and centred again once the right ones come.
        self.assertEqual(self.frame(), FRAME)
        wait_for(lambda: self.outer_centred_with(FRAME), what="the window centred")


class WindowManagerThatFramesSlowly(WindowManagerFixture):
    # Later than the program waits for a frame that nobody may ever tell, counted from the show.
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME), "--slow-map", "1.5"]

    def test_panel_is_as_tall_as_the_window_with_the_frame_it_got(self):
        # The panel takes the window's size once, as it is loaded: with the frame the window
        # got, not the designed one, however late the window manager framed it.
        d = self.desktop
        d.click(self.window, *HELP)
        panel = wait_for(lambda: d.find_window(PANEL, self.process.pid, visible=True),
                         what="the panel")
        left, right, top, bottom = FRAME

        def docked():
            # Read each time: the window may still be on its way to the centre.
            x, y, w, h = d.geometry(self.window)
            x, y, w, h = x - left, y - top, w + left + right, h + top + bottom
            return (x + w, y, (w + 1) // 2, h)
        try:
            wait_for(lambda: d.geometry(panel) == docked(),
                     what="the panel against the window and as tall")
        except AssertionError:
            self.assertEqual(d.geometry(panel), docked())  # how far off
            raise


class WindowManagerThatNeverAnswersAndDrawsNoFrame(WindowManagerFixture):
    window_manager = FAKE_WM + ["--offer-frame-request"]

    def test_window_is_shown_centred_with_the_designed_frame(self):
        # Nothing tells the program that the window has no frame: it stays placed as designed.
        self.assertEqual(self.frame(), (0, 0, 0, 0))
        self.assertTrue(self.outer_centred_with(DESIGNED_FRAME))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
