#!/usr/bin/python3
"""The Windows program under Wine, on an X desktop and in a Wine prefix of
its own, driven by keys and clicks as a user drives it and read from outside
by the test's reader program: what only the real program on a desktop shows.
Where the windows stand with their real frames, what the screen shows, the
focus across the two windows, the help panel's window styles and the real
timer, minimising, and how the process ends by the close box, Alt+F4 and
exit. The behaviour of both windows is tests/behaviour's, on the same Win32
controls.

Usage: desktop_test.py PROGRAM READER CANDIDATE_LIST CONTACT_TELEPHONE LOCALE DPI [TEST...]

PROGRAM, CANDIDATE_LIST and CONTACT_TELEPHONE are what the build made and
used; READER is tests/windows/reader.cpp built for Windows. LOCALE and DPI
are the session's (zh_CN.UTF-8 or C.UTF-8; 96 or 144).
"""

import json
import math
import os
import subprocess
import sys
import unittest
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import wait_for  # noqa: E402
from result_sheet import read_rows  # noqa: E402
from query_window import CAPTION, PANEL, layout  # noqa: E402
from wine import WineSession  # noqa: E402

PROGRAM = READER = CANDIDATES = TELEPHONE = LOCALE = DPI = None
session = None

# Window styles, as windows.h defines them.
WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_TABSTOP = 0x00010000
WS_EX_TOPMOST = 0x00000008
WS_EX_CLIENTEDGE = 0x00000200
WS_EX_APPWINDOW = 0x00040000
WS_EX_NOACTIVATE = 0x08000000
BS_TYPEMASK = 0x0F
BS_PUSHBUTTON = 0x00
ES_AUTOHSCROLL = 0x0080
IDOK, IDCANCEL = 1, 2

WINDOW_CLASSES = {"label": "Static", "text box": "Edit", "button": "Button"}


def designed():
    """The query window's client size, and each control it shows at start as
    the test finds it (a box by the label on its line), with its place as
    designed: twips from the client area's corner, left, top, width, height.
    A caption that two labels share finds neither, so it is left out."""
    design = layout()
    controls = [c for c in design["controls"] if c["shown at start"]]
    places = {}
    for c in controls:
        if c["kind"] == "text box":
            key = next(label["caption"] for label in design["controls"]
                       if label["kind"] == "label" and label["place"][1] == c["place"][1]
                       and label["place"][0] < c["place"][0])
        else:
            key = c["caption"]
        places.setdefault((WINDOW_CLASSES[c["kind"]], key), []).append(tuple(c["place"]))
    return design["client"], {key: p[0] for key, p in places.items() if len(p) == 1}


FIELD_LABELS = ("身份证号：", "准考证号：", "姓    名：", "成    绩：")

# Every wait is bounded; Wine answers within these on a slow machine too.
START_TIMEOUT = 60
WAIT = 15


def pixels(twips, dpi):
    """Twips at a DPI as the program rounds them: halves away from zero."""
    value = twips * dpi / 1440
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


def rows():
    """The rows the program was built with, as (ID, ticket, name, score)."""
    return read_rows(CANDIDATES)


def size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def screen_colours(rect):
    """How many pixels of each colour the screen shows within a rectangle."""
    from Xlib import X, display
    d = display.Display(session.desktop.env["DISPLAY"])
    try:
        left, top, right, bottom = rect
        data = d.screen().root.get_image(left, top, right - left, bottom - top, X.ZPixmap,
                                         0xFFFFFFFF).data
    finally:
        d.close()
    # 24-bit depth, four bytes a pixel: blue, green, red, unused.
    return Counter((data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4))


class Snapshot:
    """What the reader printed: the program's top-level windows, each one's
    children in z-order, and the focus."""

    def __init__(self, text):
        lines = [json.loads(line) for line in text.splitlines() if line.strip()]
        self.state = next(line for line in lines if line["kind"] == "state")
        self.windows = [line for line in lines if line["kind"] == "window"]
        self.by_handle = {line["hwnd"]: line for line in lines if "hwnd" in line}
        self.children = {w["hwnd"]: [c for c in lines if c["kind"] == "child"
                                     and c["parent"] == w["hwnd"]] for w in self.windows}

    def top_level(self, cls, text=None):
        found = [w for w in self.windows if w["class"] == cls
                 and (text is None or w["text"] == text)]
        return found[0] if found else None

    @property
    def query(self):
        return self.top_level("ToolkitForm", CAPTION)

    @property
    def panel(self):
        return self.top_level("ToolkitForm", PANEL)

    @property
    def message_box(self):
        return self.top_level("#32770")

    def controls(self, window=None):
        return self.children[(window or self.query)["hwnd"]]

    def control(self, cls, text):
        """A button or label by its caption, a box by the label before it."""
        order = self.controls()
        for i, c in enumerate(order):
            if cls == "Edit" and c["class"] == "Static" and c["text"] == text:
                box = order[i + 1] if i + 1 < len(order) else None
                if box and box["class"] == "Edit":
                    return box
            elif c["class"] == cls and c["text"] == text:
                return c
        raise AssertionError(f"no {cls} {text!r} in the query window")

    def box(self, label):
        return self.control("Edit", label)

    def button(self, caption):
        return self.control("Button", caption)

    def name_of(self, hwnd):
        """The focused control as the test names it."""
        order = self.controls()
        for i, c in enumerate(order):
            if c["hwnd"] == hwnd:
                if c["class"] == "Edit" and i > 0 and order[i - 1]["class"] == "Static":
                    return "box " + order[i - 1]["text"]
                return c["class"].lower() + " " + c["text"]
        return None

    @property
    def focus(self):
        return self.name_of(self.state["focus"])


class Program:
    """The program started in the session, driven with xdotool and read by
    the reader. It is ended by closing its window, never by a signal."""

    def __init__(self):
        self.process = session.launch(PROGRAM)
        self.snapshot = wait_for(self._shown, START_TIMEOUT, 0.2, "the query window")

    def _shown(self):
        s = self.read()
        if s and s.query and s.query["visible"] and s.state["foreground"] == s.query["hwnd"]:
            return s
        return None

    def read(self):
        """A snapshot of the windows, or None when there is no query window."""
        status, out, _ = session.run(READER, "read", CAPTION, timeout=WAIT)
        return Snapshot(out) if status == 0 else None

    def until(self, predicate, what):
        """The first snapshot for which predicate holds."""
        def check():
            s = self.read()
            return s if s and predicate(s) else None
        return wait_for(check, WAIT, 0.1, what)

    def running(self):
        return self.process.poll() is None

    def ended(self, timeout=WAIT):
        """The program's exit status once it has ended."""
        status = self.process.wait(timeout)
        session.output(self.process)
        return status

    def close(self):
        """Asks the query window to close, as its close box does."""
        if self.running():
            session.run(READER, "close", CAPTION, timeout=WAIT)

    # --- as a user does ----------------------------------------------------

    def x(self, *args):
        return session.desktop.x(*args)

    def key(self, *keys):
        self.x("xdotool", "key", "--delay", "50", *keys)

    def click(self, control, dx=None, dy=None):
        """Clicks a window or control: its middle, or a point of its client area."""
        left, top, right, bottom = control["client"]
        x = left + (dx if dx is not None else (right - left) // 2)
        y = top + (dy if dy is not None else (bottom - top) // 2)
        self.x("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def enter(self, text):
        """Types text into the focused box. xdotool's typing loses what is not
        ASCII on the way into a Wine window; that is pasted."""
        if text.isascii():
            self.x("xdotool", "type", "--delay", "20", text)
            return
        clip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"],
                                env=session.desktop.env, stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            clip.stdin.write(text.encode())
            clip.stdin.close()
            wait_for(lambda: self.x("xclip", "-o", "-selection", "clipboard") == text, WAIT,
                     what="the clipboard")
            self.key("ctrl+v")
            # Wine reads the clipboard after the key; xclip must serve it
            # until the text has arrived in the focused box.
            self.until(lambda s: text in s.by_handle.get(s.state["focus"], {}).get("text", ""),
                       "the pasted text")
        finally:
            clip.terminate()
            clip.wait(WAIT)


class SessionTest(unittest.TestCase):
    """Starts the program for each test; a test that leaves it running has
    it closed, and one that does not close fails."""

    def setUp(self):
        self.program = Program()

    def tearDown(self):
        p = self.program
        if p.running():
            # A message box left open would take the key; the reader's close
            # reaches the query window behind it.
            p.close()
            try:
                p.ended()
            except subprocess.TimeoutExpired:
                session.restart()  # ends every Wine process of the prefix
                self.fail("the program did not end when its window was closed")

    def start_again(self):
        self.tearDown()
        self.program = Program()
        return self.program

    # --- expectations -------------------------------------------------------

    def assert_entry_state(self, s):
        shown = lambda c: c["shown"]  # noqa: E731
        for label in FIELD_LABELS[:2]:
            self.assertTrue(shown(s.box(label)), label)
            self.assertTrue(s.box(label)["enabled"], label)
        for label in FIELD_LABELS[2:]:
            self.assertFalse(shown(s.box(label)), label)
            self.assertFalse(shown(s.control("Static", label)), label)
        self.assertTrue(shown(s.button("确    定")))
        self.assertFalse(shown(s.button("继续查询")))
        self.assertFalse(shown(s.button("退    出")))
        self.assertTrue(shown(s.button("软件使用说明")))

    def assert_docked(self, s):
        """The panel against the query window's right outer edge: its top and
        height, half its width."""
        query, panel = s.query, s.panel
        left, top = query["rect"][:2]
        width, height = size(query["rect"])
        dpi = query["dpi"]
        half = pixels(width * 1440 / dpi / 2, dpi)
        self.assertEqual(panel["rect"], [left + width, top, left + width + half, top + height])

    def query(self, row):
        """Types the row's numbers as a user does and confirms."""
        p = self.program
        p.click(p.read().box("身份证号："))
        p.until(lambda s: s.focus == "box 身份证号：", "the focus in the ID box")
        p.enter(row[0])
        p.key("Tab")
        p.enter(row[1])
        s = p.until(lambda s: s.box("准考证号：")["text"] == row[1], "the typed ticket")
        p.click(s.button("确    定"))


class QueryWindow(SessionTest):

    def test_opens_centred_with_the_designed_client_area_and_the_focus_in_the_id_box(self):
        s = self.program.snapshot
        query = s.query
        self.assertEqual(query["dpi"], DPI)
        client, _ = designed()
        self.assertEqual(size(query["client"]), (pixels(client[0], DPI), pixels(client[1], DPI)))
        # Wine draws the frame and tells it: the window rectangle is what is seen.
        width, height = size(query["rect"])
        screen_width, screen_height = s.state["screen"]
        self.assertLessEqual(abs(query["rect"][0] - (screen_width - width) / 2), 0.5)
        self.assertLessEqual(abs(query["rect"][1] - (screen_height - height) / 2), 0.5)
        self.assertEqual(query["style"] & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU)
        self.assertEqual(query["style"] & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0)
        self.assertEqual(query["owner"], 0)
        s = self.program.until(lambda s: s.focus is not None, "the focus")
        self.assertEqual(s.focus, "box 身份证号：")
        self.assertEqual(s.state["active"], query["hwnd"])
        self.assert_entry_state(s)
        for label in FIELD_LABELS:
            self.assertEqual(s.box(label)["text"], "")

    def test_controls_stand_where_designed_at_the_dpi(self):
        s = self.program.snapshot
        origin = s.query["client"][:2]
        _, places = designed()
        for (cls, text), (left, top, width, height) in places.items():
            with self.subTest(control=text):
                rect = s.control(cls, text)["rect"]
                self.assertEqual([rect[0] - origin[0], rect[1] - origin[1], *size(rect)],
                                 [pixels(v, DPI) for v in (left, top, width, height)])

    def test_labels_and_boxes_draw_in_their_colours(self):
        p = self.program
        colours = {name: tuple(rgb) for name, rgb in p.snapshot.state["colours"].items()}
        red = (255, 0, 0)

        def shown(control):
            return screen_colours(control["rect"])
        # Painted once the window has settled; nothing else changes them.
        s = p.until(lambda s: red in shown(s.control("Static", "*")), "the red asterisk")
        for text in ("2020年禾县公开招聘中小学幼儿园教师笔试成绩", "*"):
            with self.subTest(label=text):
                self.assertIn(red, shown(s.control("Static", text)))
        for label in FIELD_LABELS[:2] + ("禾县人社局办公室制",):
            with self.subTest(label=label):
                drawn = shown(s.control("Static", label))
                self.assertNotIn(red, drawn)
                self.assertIn(colours["btntext"], drawn)
                # Opaque in the window's colour, which is most of it.
                self.assertEqual(drawn.most_common(1)[0][0], colours["btnface"])
        # Greyed boxes show their text in the system's grey, enabled ones not.
        row = rows()[0]
        self.query(row)
        s = p.until(lambda s: s.box("姓    名：")["shown"], "the result")
        greyed = ("姓    名：", "成    绩：")
        # The repaint after the last change: the greyed text on the screen.
        wait_for(lambda: all(colours["graytext"] in shown(s.box(label)) for label in greyed),
                 WAIT, 0.1, "the greyed name and score drawn")
        for label, enabled in (("身份证号：", True), ("姓    名：", False), ("成    绩：", False)):
            with self.subTest(box=label):
                drawn = shown(s.box(label))
                self.assertEqual(colours["windowtext"] in drawn, enabled)
                self.assertEqual(colours["graytext"] in drawn, not enabled)

    def test_narrow_help_button_shows_its_caption_one_character_a_line(self):
        p = self.program
        button = p.snapshot.button("软件使用说明")
        # Inside the button's edges, which the window cuts off on the right.
        left, top, right, bottom = button["rect"]
        right = min(right, p.snapshot.query["client"][2])
        inner = [left + 3, top + 3, right - 3, bottom - 3]

        def inked_rows():
            """The pixel rows that show text: it is smoothed, so any pixel
            darker than halfway counts."""
            return [y for y in range(inner[1], inner[3])
                    if any(sum(rgb) < 3 * 128 for rgb in
                           screen_colours([inner[0], y, inner[2], y + 1]))]
        rows_shown = wait_for(inked_rows, WAIT, 0.2, "the button's caption")
        # Six lines of 12 points reach down more than five of them would, and
        # stay inside the button: one character a line, none cut off.
        em = pixels(12 * 20, DPI)
        self.assertGreater(rows_shown[-1] - rows_shown[0] + 1, 5 * em, rows_shown)
        self.assertLess(rows_shown[-1], inner[3] - 1)

    def test_controls_are_ordered_for_the_keyboard_and_screen_readers(self):
        s = self.program.snapshot
        order = s.controls()
        # A screen reader names a box after the label right before it.
        for label in FIELD_LABELS:
            i = next(i for i, c in enumerate(order) if c["text"] == label)
            self.assertEqual(order[i + 1]["class"], "Edit", label)
        for c in order:
            with self.subTest(control=c["text"] or c["class"]):
                # The ids that Enter and Esc send belong to no control.
                self.assertNotIn(c["id"], (IDOK, IDCANCEL))
                if c["class"] == "Static":
                    self.assertFalse(c["style"] & WS_TABSTOP)
                elif c["class"] == "Button":
                    self.assertTrue(c["style"] & WS_TABSTOP)
                    self.assertEqual(c["style"] & BS_TYPEMASK, BS_PUSHBUTTON)
                else:
                    self.assertEqual(c["class"], "Edit")
                    self.assertTrue(c["style"] & WS_TABSTOP)
                    self.assertTrue(c["style"] & ES_AUTOHSCROLL)
                    self.assertTrue(c["exstyle"] & WS_EX_CLIENTEDGE)
        # The narrow button keeps its whole caption, however it is drawn.
        self.assertEqual(s.button("软件使用说明")["text"], "软件使用说明")

    def test_close_box_alt_f4_and_exit_end_the_process_with_status_0_and_leave_no_window(self):
        # Both states and the panel shown and hidden are the behaviour
        # suite's; here the real frame's close box, the system's Alt+F4 and
        # the exit button end the real process.
        cases = [("entry", "close box", True), ("result", "Alt+F4", False),
                 ("result", "exit", True)]
        for state, how, panel_shown in cases:
            with self.subTest(state=state, by=how, panel=panel_shown):
                p = self.program if (state, how, panel_shown) == cases[0] else self.start_again()
                if state == "result":
                    self.query(rows()[0])
                    p.until(lambda s: s.box("姓    名：")["shown"], "the result")
                if panel_shown:
                    p.click(p.read().button("软件使用说明"))
                    p.until(lambda s: s.panel and s.panel["visible"], "the panel")
                s = p.read()
                if how == "exit":
                    p.click(s.button("退    出"))
                elif how == "Alt+F4":
                    p.key("alt+F4")
                else:
                    self.click_close_box(s.query)
                self.assertEqual(p.ended(), 0)
                self.assertIsNone(p.read())
                status, _, _ = session.run(READER, "read", PANEL, timeout=WAIT)
                self.assertEqual(status, 1, "a window is left")

    def test_a_close_from_outside_while_the_message_box_waits_ends_the_program(self):
        # As the taskbar or a shutdown asks: the query window's close box is
        # out of reach behind the modal box, but the request reaches it.
        p = self.program
        p.click(p.snapshot.button("确    定"))
        p.until(lambda s: s.message_box and s.message_box["visible"], "the message box")
        p.close()
        self.assertEqual(p.ended(), 0)
        self.assertIsNone(p.read())

    def click_close_box(self, window):
        # The frame Wine draws puts the close box at the caption's right end.
        left, top, right, _ = window["rect"]
        caption = window["client"][1] - top
        frame = window["client"][0] - left
        x, y = right - frame - caption // 2, top + caption // 2 + frame // 2
        self.program.x("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")


class HelpPanel(SessionTest):

    def test_loaded_hidden_and_docked_a_tick_after_start(self):
        s = self.program.until(lambda s: s.panel is not None, "the panel")
        self.assertFalse(s.panel["visible"])
        self.assert_docked(s)
        self.assertEqual(s.panel["text"], PANEL)

    def test_shown_panel_is_a_borderless_unowned_popup_that_never_takes_the_focus(self):
        p = self.program
        p.click(p.snapshot.button("软件使用说明"))
        s = p.until(lambda s: s.panel and s.panel["visible"], "the panel")
        panel, query = s.panel, s.query
        self.assert_docked(s)
        self.assertTrue(panel["style"] & WS_POPUP)
        self.assertEqual(panel["style"] & WS_CAPTION, 0)
        self.assertTrue(panel["exstyle"] & WS_EX_NOACTIVATE)
        self.assertFalse(panel["exstyle"] & (WS_EX_APPWINDOW | WS_EX_TOPMOST))
        self.assertEqual(panel["rect"], panel["client"])
        # Owned, for no taskbar button, by a window of the program that is
        # never shown: not by the query window.
        self.assertNotEqual(panel["owner"], query["hwnd"])
        owner = s.by_handle[panel["owner"]]
        self.assertFalse(owner["visible"])
        self.assertEqual(owner["owner"], 0)

        def focus_stays(s):
            self.assertEqual(s.state["active"], query["hwnd"])
            self.assertEqual(s.state["foreground"], query["hwnd"])
            self.assertEqual(s.by_handle[s.state["focus"]]["parent"], query["hwnd"])
        focus_stays(s)
        focused = s.state["focus"]
        label = s.controls(panel)[0]
        p.click(label)
        p.click(panel, 5, 5)
        # Tab behind the clicks: it moves the query window's focus only if
        # the clicks left the keyboard there, and comes after them.
        p.key("Tab")
        s = p.until(lambda s: s.state["focus"] != focused, "the focus to move on by Tab")
        focus_stays(s)
        self.assertTrue(s.panel["visible"])
        p.click(s.button("软件使用说明"))
        p.until(lambda s: not s.panel["visible"], "the panel to hide")

    def test_help_text_ends_with_the_telephone_number(self):
        p = self.program
        p.click(p.snapshot.button("软件使用说明"))
        s = p.until(lambda s: s.panel and s.panel["visible"], "the panel")
        text = s.controls(s.panel)[0]["text"]
        lines = text.split("\r\n")
        self.assertEqual(len(lines), 5)
        self.assertEqual(lines[0], "软件使用说明：")
        self.assertTrue(lines[-1].endswith(TELEPHONE + "。"), lines[-1])

    def test_minimised_query_window_leaves_the_panel_where_it_was(self):
        p = self.program
        p.click(p.snapshot.button("软件使用说明"))
        docked = p.until(lambda s: s.panel and s.panel["visible"], "the panel")
        # The window has no minimise box; the system minimises it all the same.
        session.run(READER, "minimise", CAPTION, timeout=WAIT)
        s = p.until(lambda s: s.query["iconic"], "the query window minimised")
        # Moved away (the reader returns once it has moved), the panel is put
        # back by a later tick: docked to where the query window stands when
        # not minimised, not to the system's parking place of minimised
        # windows.
        left, top = docked.panel["rect"][:2]
        session.run(READER, "move", PANEL, str(left - 200), str(top + 100), timeout=WAIT)
        s = p.until(lambda s: s.panel["rect"] == docked.panel["rect"], "the panel put back")
        self.assertTrue(s.query["iconic"])
        self.assertTrue(s.panel["visible"])
        session.run(READER, "restore", CAPTION, timeout=WAIT)
        s = p.until(lambda s: not s.query["iconic"], "the query window restored")
        self.assertEqual(s.query["rect"], docked.query["rect"])
        self.assert_docked(s)


def setUpModule():
    global session
    session = WineSession.for_test_run(locale=LOCALE, dpi=DPI).start()


def tearDownModule():
    session.stop()


if __name__ == "__main__":
    if len(sys.argv) < 7:
        raise SystemExit(__doc__)
    PROGRAM, READER, CANDIDATES = (os.path.abspath(a) for a in sys.argv[1:4])
    TELEPHONE, LOCALE, DPI = sys.argv[4], sys.argv[5], int(sys.argv[6])
    # Any further arguments name the tests to run, as unittest takes them.
    unittest.main(argv=sys.argv[:1] + sys.argv[7:], verbosity=2)
