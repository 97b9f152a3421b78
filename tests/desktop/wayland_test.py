#!/usr/bin/python3
"""The built program on Wayland desktops that the test starts itself (weston): with XWayland
there and no platform chosen it is an X11 client, so that it can place its windows; a platform
the user chose is kept; where only Wayland answers it starts and works there, not resizable,
and Qt's title bar cannot maximise it.

Usage: wayland_test.py PROGRAM CANDIDATE_LIST

CANDIDATE_LIST is the one the program was built with.
"""

import itertools
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import (PATIENCE, accessible_app, find_accessible, states, text_of,  # noqa: E402
                     wait_for)
from query_window import CAPTION, PANEL, client_size  # noqa: E402
from result_sheet import read_rows  # noqa: E402
from wayland import WaylandDesktop  # noqa: E402

PROGRAM = CANDIDATES = None
desktop = None
# weston's output, larger than the window, which weston maps where it likes.
OUTPUT = (1000, 700)
# How long a move of the pointer over the window may take to reach the program; one off the window
# never does, and the search for the window starts anew.
HEARD = 5.0


def maximise_button():
    """Where Qt's own title bar on Wayland (3 px frame, 30 px bar) around Form1's client area has
    its maximise button: at the bar's right end, 40 px in from the edge."""
    return (3 + client_size()[0] + 3 - 40, 15)


def first_row():
    """ID number, ticket number and name of the list's first row, decoded as the list compiler
    reads it."""
    row = read_rows(CANDIDATES)[0]
    return row.id, row.ticket, row.name


def shown_window(app, caption=CAPTION):
    def shown():
        window = find_accessible(app, "frame", caption)
        return window if window and "showing" in states(window) else None
    return wait_for(shown, what=f"the window {caption} shown")


def press(app, caption):
    button = find_accessible(app, "push button", caption)
    action = button.queryAction()
    action.doAction(next(i for i in range(action.nActions) if action.getName(i) == "Press"))


def query_and_exit(test, process, app):
    """Queries the first row as an assistive client would and exits: the program works."""
    id_number, ticket, name = first_row()
    find_accessible(app, "text", "身份证号").queryEditableText().setTextContents(id_number)
    find_accessible(app, "text", "准考证号").queryEditableText().setTextContents(ticket)
    press(app, "确    定")
    wait_for(lambda: text_of(find_accessible(app, "text", "姓名")) == name, what="the result")
    press(app, "退    出")
    test.assertEqual(process.wait(10), 0)


def setUpModule():
    global desktop
    desktop = WaylandDesktop(output=OUTPUT).start()
    read_wayland_leaks_too(desktop)


def read_wayland_leaks_too(desktop):
    """A sanitizer build reads the project's leak suppressions and those of Qt's Wayland plugin,
    with the full stacks that the latter need."""
    options = os.environ.get("LSAN_OPTIONS", "")
    project = re.search(r"suppressions=([^:]+)", options)
    if not project:
        return
    both = os.path.join(desktop.tmp.name, "lsan.supp")
    with open(both, "w") as out:
        for path in (project.group(1), os.path.join(HERE, "wayland-lsan.supp")):
            with open(path) as f:
                out.write(f.read())
    desktop.env["LSAN_OPTIONS"] = options.replace(project.group(1), both)
    desktop.env["ASAN_OPTIONS"] = "fast_unwind_on_malloc=0"


def tearDownModule():
    desktop.stop()


class WithXWayland(unittest.TestCase):
    """A Wayland session with XWayland, as Debian's default desktop has it."""

    def test_the_platform_is_x11_where_the_user_chose_none_and_x_answers(self):
        for name, env, x11 in (("no platform chosen", {}, True),
                               ("Wayland chosen", {"QT_QPA_PLATFORM": "wayland"}, False),
                               ("a display that does not answer", {"DISPLAY": ":65000"}, False)):
            with self.subTest(name):
                process = desktop.launch(PROGRAM, **env)
                try:
                    app = accessible_app(process.pid)
                    shown_window(app)
                    # Both windows exist by now: the panel is loaded a tick after the start.
                    wait_for(lambda: find_accessible(app, "frame", PANEL), what="the panel")
                    on_x = [desktop.find_window(caption, process.pid)
                            for caption in (CAPTION, PANEL)]
                    if x11:
                        self.assertNotIn(None, on_x)
                    else:
                        self.assertEqual(on_x, [None, None])
                    query_and_exit(self, process, app)
                finally:
                    desktop.end_program(process)


class WaylandOnly(unittest.TestCase):
    """Only Wayland answers: the program is started without an X display."""

    def setUp(self):
        self.log = os.path.join(desktop.tmp.name, self.id() + ".log")
        self.process = desktop.launch(PROGRAM, log=self.log, DISPLAY=None, WAYLAND_DEBUG="client")
        self.app = accessible_app(self.process.pid)
        shown_window(self.app)

    def tearDown(self):
        desktop.end_program(self.process)

    def requests(self):
        """The Wayland requests and events the program has logged so far."""
        with open(self.log, errors="replace") as f:
            return f.read()

    def test_the_windows_have_a_fixed_size(self):
        press(self.app, "软件使用说明")
        shown_window(self.app, PANEL)
        sizes = {}
        for toplevel, bound, w, h in re.findall(
                r"xdg_toplevel@(\d+)\.set_(min|max)_size\((\d+), (\d+)\)", self.requests()):
            sizes.setdefault(toplevel, {})[bound] = (int(w), int(h))
        self.assertEqual(len(sizes), 2, "a toplevel for each window")
        for bounds in sizes.values():
            self.assertEqual(bounds["min"], bounds["max"])
            self.assertNotIn(0, bounds["min"])
        query_and_exit(self, self.process, self.app)

    def window_origin(self):
        """Where weston put the query window on its output, from the places under the pointer
        that the program is told of: the pointer goes over the output until the program hears
        of it, then to the window's middle and to and fro there by a pixel, each move once heard
        of, until two places agree on the window's."""
        told = re.compile(r"wl_pointer@\d+\.(?:enter\(\d+, wl_surface@\d+|motion\(\d+), "
                          r"([\d.]+), ([\d.]+)\)")
        # Down one column and up the next, each place a step from the last.
        rows = list(range(25, OUTPUT[1], 50))
        grid = itertools.cycle([(x, y) for i, x in enumerate(range(25, OUTPUT[0], 50))
                                for y in (rows if i % 2 == 0 else rows[::-1])])

        def search():
            heard = len(told.findall(self.requests()))
            place = None

            def over_window():
                nonlocal place
                place = next(grid)
                desktop.pointer(*place)
                return len(told.findall(self.requests())) > heard
            wait_for(over_window, what="the pointer over the window")
            # The event heard may be one told late, of a place some steps before: the pointer
            # goes on from the middle of where that puts the window, inside it unless the
            # program was very late.
            local = told.findall(self.requests())[-1]
            width, height = client_size()
            place = (min(max(place[0] - round(float(local[0])) + width // 2, 0), OUTPUT[0] - 2),
                     min(max(place[1] - round(float(local[1])) + height // 2, 0), OUTPUT[1] - 1))
            steps = itertools.cycle((1, 0))
            origins = []

            def agreed():
                x, y = place[0] + next(steps), place[1]
                before = len(told.findall(self.requests()))
                desktop.pointer(x, y)
                # Read once the program has heard of this move: a loaded machine tells it late.
                local = wait_for(lambda: told.findall(self.requests())[before:],
                                 timeout=HEARD, what="the program told of the pointer")[-1]
                origins.append((x - round(float(local[0])), y - round(float(local[1]))))
                return len(origins) > 2 and origins[-1] == origins[-2] and origins[-1]
            try:
                return wait_for(agreed, what="the window's place")
            except AssertionError:
                # A move not heard of: the pointer was off the window; the search starts anew.
                return None
        return wait_for(search, timeout=4 * PATIENCE, what="the window's place, found anew")

    def test_the_title_bar_cannot_maximise_the_window(self):
        left, top = self.window_origin()
        button = maximise_button()
        desktop.pointer(left + button[0], top + button[1], click=True)
        wait_for(lambda: "set_maximized()" in self.requests(), what="the maximise request")
        shown_window(self.app)
        query_and_exit(self, self.process, self.app)
        # The last word of the compositor on the window left its size to the program.
        configures = re.findall(r"xdg_toplevel@\d+\.configure\((\d+), (\d+),", self.requests())
        self.assertEqual(configures[-1], ("0", "0"))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    PROGRAM, CANDIDATES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
