#!/usr/bin/python3
"""Where the built program puts its windows under other window managers than the desktop test's
openbox: none at all; one that tells the frame only by drawing it, once a window is shown; one
that offers to tell it in advance and never answers; and one that tells a wrong frame first, as
a compositor still making the frame does.

Usage: window_manager_test.py PROGRAM
"""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import SCREEN, Desktop, wait_for  # noqa: E402
from query_window import CAPTION, HELP, PANEL  # noqa: E402

PROGRAM = None
# The query window's client area, 9090 x 5025 twips, and the frame the windows were designed
# with: 45 twips left, right and below, 435 on top with the title bar; 15 twips a pixel.
CLIENT = (606, 335)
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
                                                                visible=True), what="the window")

    def tearDown(self):
        self.desktop.end_program(self.process)

    def frame(self):
        """left, right, top, bottom of what the window manager put around the query window's
        client area, read from the window's place inside it: the frame may be moving."""
        window, x, y = self.window, 0, 0
        while True:
            info = self.desktop.x("xwininfo", "-tree", "-id", str(window))
            info += self.desktop.x("xwininfo", "-id", str(window))
            get = lambda key: re.search(key + r":\s+(\S+)", info).group(1)  # noqa: E731
            width, height = int(get("Width")), int(get("Height"))
            if window == self.window:
                self.assertEqual((width, height), CLIENT)
            if get("Parent window id") == get("Root window id"):
                break
            x, y = x + int(get("Relative upper-left X")), y + int(get("Relative upper-left Y"))
            window = int(get("Parent window id"), 16)
        return (x, width - x - CLIENT[0], y, height - y - CLIENT[1])

    def outer_centred_with(self, frame):
        """Whether the client area stands where it would in a centred window with that frame:
        to the pixel, a half twip rounding to the nearest one."""
        left, right, top, bottom = frame
        x, y, _, _ = self.desktop.geometry(self.window)
        w, h = CLIENT[0] + left + right, CLIENT[1] + top + bottom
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


FAKE_WM = [sys.executable, os.path.join(HERE, "fake_wm.py")]
# A frame other than the designed one, so that a window placed with the designed frame is seen.
FRAME = (5, 5, 40, 5)


class WindowManagerThatTellsTheFrameOnlyOnceShown(WindowManagerFixture):
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME)]

    def test_window_is_centred_again_with_the_frame_it_got(self):
        self.assertEqual(self.frame(), FRAME)
        wait_for(lambda: self.outer_centred_with(FRAME), timeout=2.0, what="the window centred")


class WindowManagerThatNeverAnswers(WindowManagerFixture):
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME), "--offer-frame-request"]

    def test_window_is_centred_again_with_the_frame_it_got(self):
        # Offered an answer in advance, the program waits for none: it placed the window with the
        # designed frame, then, once shown, with the frame it got.
        self.assertEqual(self.frame(), FRAME)
        wait_for(lambda: self.outer_centred_with(FRAME), timeout=2.0, what="the window centred")


class WindowManagerThatTellsAWrongFrameFirst(WindowManagerFixture):
    window_manager = FAKE_WM + ["--frame", *map(str, FRAME), "--offer-frame-request",
                                "--late-extents"]

    def test_window_is_centred_with_the_frame_it_got_at_last(self):
        # The frame extents first say the left edge is as wide as the window: the window is
        # not moved by them, and centred again once the right ones come.
        self.assertEqual(self.frame(), FRAME)
        wait_for(lambda: self.outer_centred_with(FRAME), timeout=2.0, what="the window centred")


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
