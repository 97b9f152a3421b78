#!/usr/bin/python3
"""The built program under the window managers of the desktops its users have, each the real one
that Debian packages, started on Xvfb: KWin (KDE Plasma), mutter (GNOME), xfwm4 (Xfce), fluxbox,
IceWM, openbox and i3. What differs between them: where the window opens with the frame each draws,
the help panel docked, shown, hidden, carried along and gone with a minimised window, the panel
at the screen's right edge, and the fixed size against a maximise request and another program's
resize request.

Usage: real_window_managers_test.py PROGRAM [WINDOW_MANAGER...]
with QUERY_WINDOW_LAYOUT naming the build's query_window_layout.json (CTest sets it).
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import SCREEN, WINDOW_MANAGERS, Desktop, wait_for  # noqa: E402
from query_window import CAPTION, HELP, PANEL, client_size  # noqa: E402

PROGRAM = None


class WindowManagerFixture(unittest.TestCase):
    """One desktop for the class, with its window manager; the program for each test."""
    window_manager = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(cls.window_manager).start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        d = self.desktop
        self.process, self.window = d.start_program(PROGRAM, CAPTION)
        # i3 tells no frame extents: its frame is known once the window stands in it.
        wait_for(lambda: d.frame_extents(self.window) or d.drawn_frame(self.window) != (0, 0, 0, 0),
                 what="the frame")
        # The panel is loaded at the first tick, after the first paint: by then the program has
        # asked for every move it makes by itself, and once the window manager has handled
        # what it was asked after that, the window stands where it stays.
        wait_for(lambda: d.find_window(PANEL, self.process.pid), what="the panel loaded")
        for _ in range(2):  # to and fro: the window's states as they were
            self.after_what_was_asked()
        self.clicks = 0

    def tearDown(self):
        self.desktop.end_program(self.process)

    def toggle_help(self):
        # Each click a few pixels from the last: xdotool waits long for a pointer move to where
        # the pointer already is.
        self.clicks += 1
        self.desktop.click(self.window, HELP[0], HELP[1] + 8 * (self.clicks % 2))

    def shown_panel(self):
        return wait_for(lambda: self.desktop.find_window(PANEL, self.process.pid, visible=True),
                        what="the panel shown")

    def docked(self, panel):
        x, y, w, h = self.desktop.outer(self.window)
        return self.desktop.geometry(panel) == (x + w, y, (w + 1) // 2, h)

    def states(self, window):
        return self.desktop.prop(window, "_NET_WM_STATE")

    def send_state(self, *states, action=1):
        """Asks the window manager to remove (0) or add (1) states of the query window, as a
        pager or another program may."""
        from Xlib import X, display
        from Xlib.protocol import event
        d = display.Display(self.desktop.env["DISPLAY"])
        try:
            atoms = [d.intern_atom(s) for s in states] + [0, 0]
            message = event.ClientMessage(window=d.create_resource_object("window", self.window),
                                          client_type=d.intern_atom("_NET_WM_STATE"),
                                          data=(32, [action, atoms[0], atoms[1], 1, 0]))
            d.screen().root.send_event(message, event_mask=X.SubstructureRedirectMask
                                       | X.SubstructureNotifyMask)
            d.sync()
        finally:
            d.close()

    def after_what_was_asked(self):
        """Returns once the window manager has handled what was asked of it before: it handles
        requests in order, so a toggle of a state of the query window asked after them shows.
        The state is its stacking above others, or where the window manager has none (i3), its
        standing on every workspace."""
        supported = self.desktop.x("xprop", "-root", "_NET_SUPPORTED")
        marker = next(s for s in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY")
                      if s in supported)
        before = marker in self.states(self.window)
        self.send_state(marker, action=0 if before else 1)
        wait_for(lambda: (marker in self.states(self.window)) != before,
                 what="the window manager to handle the requests")


class WindowManagerTests:
    """The tests every window manager runs."""

    def test_window_opens_centred_with_its_real_frame(self):
        d = self.desktop
        left, right, top, bottom = d.frame(self.window)
        x, y, w, h = d.outer(self.window)
        self.assertEqual((w - left - right, h - top - bottom), client_size())
        # Centred to the pixel (a half twip rounds to the nearest one).
        self.assertLessEqual(abs(x - (SCREEN[0] - w) / 2), 0.5, (x, y, w, h))
        self.assertLessEqual(abs(y - (SCREEN[1] - h) / 2), 0.5, (x, y, w, h))
        self.assertEqual(d.focused_window(), self.window)

    def test_panel_shows_docked_unframed_unmarked_and_hides(self):
        d = self.desktop
        self.toggle_help()
        panel = self.shown_panel()
        wait_for(lambda: self.docked(panel), what="the panel docked")
        info = d.x("xwininfo", "-id", str(panel))
        # Left alone by the window manager: no frame, no taskbar button, no focus, no mark.
        self.assertIn("Override Redirect State: yes", info)
        self.assertEqual(d.focused_window(), self.window)
        for window in (panel, self.window):
            self.assertNotIn("DEMANDS_ATTENTION", self.states(window))
        self.toggle_help()
        wait_for(lambda: d.map_state(panel) != "IsViewable", what="the panel hidden")
        self.toggle_help()
        self.shown_panel()
        self.assertNotIn("DEMANDS_ATTENTION", self.states(self.window))

    def test_panel_follows_and_stands_beyond_the_screens_right_edge(self):
        d = self.desktop
        self.toggle_help()
        panel = self.shown_panel()
        _, _, w, _ = d.outer(self.window)
        # The last place leaves the query window 40 px from the right edge: the panel reaches
        # past it.
        for x, y in ((100, 120), (SCREEN[0] - w - 40, 300)):
            d.x("xdotool", "windowmove", "--sync", str(self.window), str(x), str(y))
            wait_for(lambda: self.docked(panel), what=f"the panel docked at {x}")
        px, _, pw, _ = d.geometry(panel)
        self.assertGreater(px + pw, SCREEN[0])

    def test_panel_follows_a_drag_by_the_title_bar(self):
        d = self.desktop
        self.toggle_help()
        panel = self.shown_panel()
        x, y, _, _ = d.geometry(self.window)
        _, _, top, _ = d.frame(self.window)
        start = (x + 100, y - top // 2)
        moves = 0

        def move(px, py, *then):
            # Each move a pixel from the last: xdotool waits long for a move to where the
            # pointer already is.
            nonlocal moves
            moves += 1
            d.x("xdotool", "mousemove", "--sync", str(px + moves % 2), str(py), *then)

        def pressed():
            # The press is the window manager's once it holds the pointer; one that it did not
            # take (its frame not yet taking presses) is let go and made again.
            move(*start, "mousedown", "1")
            if d.pointer_grabbed():
                return True
            d.x("xdotool", "mouseup", "1")
            return False
        wait_for(pressed, what="the window manager to take the press on the title bar")
        try:
            for step in range(1, 4):
                place = d.geometry(self.window)[:2]
                # Past every window manager's threshold; it may handle the motions late, so
                # the pointer swings there until the window moves.
                target = (start[0] - 30 * step, start[1] + 20 * step)

                def dragged():
                    move(*target)
                    return d.geometry(self.window)[:2] != place
                wait_for(dragged, what="the window dragged")
                wait_for(lambda: self.docked(panel), what="the panel along")
        finally:
            d.x("xdotool", "mouseup", "1")

    def test_panel_goes_and_comes_back_with_a_minimised_window(self):
        d = self.desktop
        self.toggle_help()
        panel = self.shown_panel()
        d.x("xdotool", "windowminimize", str(self.window))
        self.after_what_was_asked()
        # mutter and IceWM leave a window without a minimise button as it is.
        if d.map_state(self.window) == "IsViewable":
            self.assertEqual(d.map_state(panel), "IsViewable")
            return
        wait_for(lambda: d.map_state(panel) != "IsViewable", what="the panel gone with it")
        d.x("xdotool", "windowactivate", str(self.window))
        wait_for(lambda: d.map_state(self.window) == "IsViewable", what="the window back")
        wait_for(lambda: d.map_state(panel) == "IsViewable" and self.docked(panel),
                 what="the panel back against it")

    def test_fixed_size_is_kept(self):
        d = self.desktop
        requests = {
            "a maximise request": lambda: self.send_state("_NET_WM_STATE_MAXIMIZED_HORZ",
                                                          "_NET_WM_STATE_MAXIMIZED_VERT"),
            "another program's resize request":
                lambda: d.x("xdotool", "windowsize", str(self.window), "900", "700"),
            # The key that maximises in fluxbox, xfwm4 and IceWM.
            "Alt+F10": lambda: d.key("alt+F10"),
        }
        for name, request in requests.items():
            with self.subTest(name):
                before = d.geometry(self.window)
                request()
                self.after_what_was_asked()
                # A window manager that changed the size has had it put back, and after a
                # resize the place too; a maximise may leave the window where the window
                # manager moved it (fluxbox moves it into the corner).
                kept = (lambda g: g) if name == "another program's resize request" \
                    else (lambda g: g[2:])
                try:
                    wait_for(lambda: kept(d.geometry(self.window)) == kept(before)
                             and "MAXIMIZED" not in self.states(self.window),
                             what="the size put back")
                except AssertionError:
                    self.fail(f"{before} became {d.geometry(self.window)}, "
                              f"{self.states(self.window)}")
        self.assertEqual(d.focused_window(), self.window)


def window_manager_class(name):
    return type(f"Under_{name}", (WindowManagerFixture, WindowManagerTests),
                {"window_manager": name})


def load_tests(loader, tests, pattern):
    suite = unittest.TestSuite()
    for name in NAMES:
        suite.addTests(loader.loadTestsFromTestCase(window_manager_class(name)))
    return suite


NAMES = list(WINDOW_MANAGERS)

if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    NAMES = sys.argv[2:] or NAMES
    unittest.main(argv=sys.argv[:1], verbosity=2)
