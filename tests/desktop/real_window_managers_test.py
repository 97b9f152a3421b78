#!/usr/bin/python3
"""The built program under the window managers of the desktops its users have, each the real one
that Debian packages, started on Xvfb: KWin (KDE Plasma) with its compositor, mutter and GNOME
Shell (GNOME), ukwm (UKUI), xfwm4 (Xfce), fluxbox, IceWM, openbox and i3. What differs between
them: where the window opens with the frame each draws, the help panel docked, shown, hidden,
carried along, below another application's window raised over the query window, on the query
window's workspace and gone with it when it is minimised or the desktop shown, the panel at the
screen's right edge, and the fixed size against a maximise request and another program's resize
request. What the panel and the window show is read from the screen's picture, as a compositor
paints it.

Usage: real_window_managers_test.py PROGRAM [WINDOW_MANAGER...]
with QUERY_WINDOW_LAYOUT naming the build's query_window_layout.json (CTest sets it).
"""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import SCREEN, WINDOW_MANAGERS, Desktop, wait_for  # noqa: E402
from query_window import CAPTION, HELP, PANEL, client_size  # noqa: E402

PROGRAM = None
# Where the panel is a window they manage (they hide windows with the frame still mapped, and
# paint one they leave alone above all), and they keep every such window inside the screen, also
# one a pager moves (KWin lets a pager put it past the edge).
KEEP_MANAGED_WINDOWS_ON_SCREEN = {"mutter", "ukwm", "gnome-shell"}


def more_workspaces(desktop):
    """A second workspace to go to, asked for only where there is none: elsewhere the workspaces
    stay as the window manager's desktop has them."""
    def count():
        m = re.search(r"= (\d+)", desktop.x("xprop", "-root", "_NET_NUMBER_OF_DESKTOPS"))
        return int(m.group(1)) if m else 0
    def asked():
        # Asked again while it has too few: a window manager still starting up sets the number
        # of its settings over an earlier request.
        if count() >= 2:
            return True
        desktop.x("wmctrl", "-n", "2")
        return False
    wait_for(asked, interval=0.2, what="a second workspace")


def go_to_workspace(desktop, window_manager, number):
    """Shows workspace number (from 0) as a pager asks, or as i3's own command does: i3 makes its
    workspaces as they are first used and takes no pager's request for one."""
    if window_manager == "i3":
        desktop.x("i3-msg", f"workspace number {number + 1}")
    else:
        desktop.x("wmctrl", "-s", str(number))


def send_to_workspace(desktop, window_manager, window, number):
    if window_manager == "i3":
        desktop.x("i3-msg", f"[id={window}] move container to workspace number {number + 1}")
    else:
        desktop.x("wmctrl", "-i", "-r", str(window), "-t", str(number))


class WindowManagerFixture(unittest.TestCase):
    """One desktop for the class, with its window manager; the program for each test."""
    window_manager = None
    screen_picture = True

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(cls.window_manager).start()
        if cls.window_manager != "i3":
            more_workspaces(cls.desktop)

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

    def painted_points(self, panel):
        """A point of the panel's own background, below its label, and one of the query window's,
        left of its title: where each shows its face colour while the user sees it."""
        px, py, pw, ph = self.desktop.geometry(panel)
        x, y, _, _ = self.desktop.geometry(self.window)
        return (min(px + pw // 2, SCREEN[0] - 8), py + ph - 8), (x + 8, y + 8)

    def seen(self, panel, covered=False):
        """Whether the user sees the panel and the query window, each as it looked when shown:
        (panel, window). Read from the screen's picture where a compositor paints it (it hides
        windows that stay mapped), or where another window may cover them; elsewhere whether
        each is mapped, since the X server leaves the picture of a window that went as it was
        until something paints there. Where the X server holds no picture of the screen
        (XWayland), whether each is mapped."""
        if not self.screen_picture or not (covered or self.desktop.composited()):
            return tuple(self.desktop.map_state(w) == "IsViewable" for w in (panel, self.window))
        now = self.desktop.pixels(*self.points)
        return tuple(a == b for a, b in zip(now, self.face))

    def show_docked_panel(self):
        """Shows the panel, waits until it stands docked, reads how both look, and returns it."""
        self.toggle_help()
        panel = self.shown_panel()
        wait_for(lambda: self.docked(panel), what="the panel docked")
        self.look_shown(panel)
        return panel

    def look_shown(self, panel):
        """Reads how the panel and the window look while nothing covers them."""
        self.points = self.painted_points(panel)
        if not self.screen_picture:
            return
        self.face = wait_for(lambda: (lambda p: p if p[0] == p[1] else None)(
            self.desktop.pixels(*self.points)), what="both windows painted")

    def hidden_by_the_window_manager(self):
        """Whether the window manager, once it has handled what was asked, hides the query
        window: unmapped, or marked hidden where it keeps the frame mapped."""
        return ("_NET_WM_STATE_HIDDEN" in self.states(self.window)
                or self.desktop.map_state(self.window) != "IsViewable")

    def stacked_above(self, window, *below):
        """Whether the window manager stacks the window above the others, as it tells pagers."""
        out = self.desktop.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        order = [int(v, 16) for v in re.findall(r"0x[0-9a-f]+", out)]
        return window in order and all(w in order and order.index(w) < order.index(window)
                                       for w in below)

    def wait_seen(self, panel, expected, what, covered=False):
        wait_for(lambda: self.seen(panel, covered) == expected, what=what)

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
        # Left alone by the window manager, or managed without a frame, taskbar or pager entry:
        # no focus and no mark either way.
        if "Override Redirect State: yes" not in info:
            self.assertIn(d.frame_extents(panel), (None, (0, 0, 0, 0)))
            for state in ("_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"):
                self.assertIn(state, self.states(panel))
            self.assertNotIn("_NET_WM_STATE_FOCUSED", self.states(panel))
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
            if x > 100 and self.window_manager in KEEP_MANAGED_WINDOWS_ON_SCREEN:
                # The panel is theirs to manage, and they push it back against the edge.
                wait_for(lambda: d.geometry(panel)[:2] == (SCREEN[0] - d.geometry(panel)[2],
                                                           d.outer(self.window)[1]),
                         what="the panel pushed back against the edge")
            else:
                wait_for(lambda: self.docked(panel), what=f"the panel docked at {x}")
        px, _, pw, _ = d.geometry(panel)
        if self.window_manager not in KEEP_MANAGED_WINDOWS_ON_SCREEN:
            self.assertGreater(px + pw, SCREEN[0])
        # Wherever the panel stands, the button that hides it is in reach.
        self.toggle_help()
        wait_for(lambda: d.map_state(panel) != "IsViewable", what="the panel hidden")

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

    def test_panel_stays_below_another_application_raised_over_its_window(self):
        d = self.desktop
        panel = self.show_docked_panel()
        other = AnotherApplication(d, self.desktop.outer(self.window), d.geometry(panel))
        if self.window_manager == "i3":
            # i3 keeps a floating window such as the query window over every tiled one: the
            # other application floats too, where it asked to stand.
            left, top, width, height = other.rect
            d.x("i3-msg", f"[id={other.id}] floating enable, resize set {width} px {height} px, "
                          f"move position {left} px {top} px")
        try:
            # Raised as the user raises it, through the window manager.
            d.x("wmctrl", "-i", "-a", str(other.id))
            if not self.screen_picture:
                # Both managed there: the window manager's stacking is what it paints.
                wait_for(lambda: self.stacked_above(other.id, panel, self.window),
                         what="the other window over both")
                d.x("wmctrl", "-i", "-a", str(self.window))
                wait_for(lambda: self.stacked_above(panel, self.window, other.id),
                         what="both back over the other window")
                return
            self.wait_seen(panel, (False, False), "the other window over both", covered=True)
            over_panel, over_window = d.pixels(*self.points)
            self.assertEqual(over_panel, over_window)
            d.x("wmctrl", "-i", "-a", str(self.window))
            self.wait_seen(panel, (True, True), "both back over the other window", covered=True)
        finally:
            other.close()

    def test_panel_keeps_to_its_windows_workspace(self):
        d = self.desktop
        panel = self.show_docked_panel()
        try:
            go_to_workspace(d, self.window_manager, 1)
            self.wait_seen(panel, (False, False), "both left on the first workspace")
            go_to_workspace(d, self.window_manager, 0)
            self.wait_seen(panel, (True, True), "both back")
            send_to_workspace(d, self.window_manager, self.window, 1)
            self.wait_seen(panel, (False, False), "both sent to the second workspace")
            go_to_workspace(d, self.window_manager, 1)
            self.wait_seen(panel, (True, True), "both on the second workspace")
            send_to_workspace(d, self.window_manager, self.window, 0)
            go_to_workspace(d, self.window_manager, 0)
            self.wait_seen(panel, (True, True), "both back on the first workspace")
        finally:
            go_to_workspace(d, self.window_manager, 0)

    def test_panel_goes_and_comes_back_with_the_desktop_shown(self):
        d = self.desktop
        panel = self.show_docked_panel()
        try:
            d.x("wmctrl", "-k", "on")
            self.after_what_was_asked()
            if not self.hidden_by_the_window_manager():
                # A window manager that shows the desktop otherwise (KWin without Plasma's
                # desktop, IceWM) leaves both.
                self.assertEqual(self.seen(panel), (True, True))
                return
            self.wait_seen(panel, (False, False), "the panel hidden with the window")
        finally:
            d.x("wmctrl", "-k", "off")
            d.x("wmctrl", "-i", "-a", str(self.window))
        self.wait_seen(panel, (True, True), "both back")

    def test_panel_goes_and_comes_back_with_a_minimised_window(self):
        d = self.desktop
        panel = self.show_docked_panel()
        d.x("xdotool", "windowminimize", str(self.window))
        self.after_what_was_asked()
        # mutter and IceWM leave a window without a minimise button as it is; ukwm and KWin
        # hide it with its frame still mapped.
        if not self.hidden_by_the_window_manager():
            self.assertEqual(self.seen(panel), (True, True))
            return
        self.wait_seen(panel, (False, False), "the panel gone with it")
        d.x("xdotool", "windowactivate", str(self.window))
        self.wait_seen(panel, (True, True), "both back")
        wait_for(lambda: self.docked(panel), what="the panel back against it")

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


class AnotherApplication:
    """A window of another program, in one colour, over the query window and the panel."""
    colour = 0xFF00FF

    def __init__(self, desktop, *rects):
        from Xlib import X, Xutil, display
        self.display = display.Display(desktop.env["DISPLAY"])
        screen = self.display.screen()
        left = min(r[0] for r in rects)
        top = min(r[1] for r in rects)
        right = max(r[0] + r[2] for r in rects)
        bottom = max(r[1] + r[3] for r in rects)
        self.window = screen.root.create_window(
            left, top, right - left, bottom - top, 0, screen.root_depth,
            background_pixel=self.colour, event_mask=X.StructureNotifyMask)
        self.window.set_wm_name("another application")
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=left, y=top,
                                        width=right - left, height=bottom - top)
        self.window.map()
        self.display.sync()
        self.id = self.window.id
        self.rect = (left, top, right - left, bottom - top)
        wait_for(lambda: desktop.frame_extents(self.id) is not None
                 or "IsViewable" in desktop.x("xwininfo", "-id", str(self.id)),
                 what="the other window mapped")

    def close(self):
        self.window.destroy()
        self.display.close()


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
