#!/usr/bin/python3
"""The built program on a real X desktop with a window manager that draws
frames: where the windows appear, typing and clicking as a user does, what a
screen reader reads, the help panel's window-manager properties and docking,
and how the program ends.

Usage: desktop_test.py PROGRAM CANDIDATE_LIST CONTACT_TELEPHONE

CANDIDATE_LIST and CONTACT_TELEPHONE are the ones the program was built with.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from desktop import (SCREEN, Desktop, accessible_app, descendants,  # noqa: E402
                     extents, find_accessible, press, states, text_of, wait_for)
from query_window import (CAPTION, CONFIRM, CONTINUE, EXIT, HELP, PANEL,  # noqa: E402
                          PROMPT, TICKET_BOX, TITLE, client_size, panel_label_place)
from result_sheet import read_rows  # noqa: E402

PROGRAM = CANDIDATES = TELEPHONE = None
desktop = None


def setUpModule():
    global desktop
    desktop = Desktop().start()


def tearDownModule():
    desktop.stop()


def candidate(row):
    """Row `row` of the built-in list, from 1; -1 is the last row. An office's
    list may be short, so a row past its end stands for its last row."""
    rows = read_rows(CANDIDATES)
    return rows[row - 1 if 0 < row <= len(rows) else -1]


class ProgramFixture(unittest.TestCase):
    """Starts the program for each test and finds its window and its
    accessible tree; kills it if the test left it running."""

    def setUp(self):
        self.process, self.window = desktop.start_program(PROGRAM, CAPTION)
        wait_for(lambda: desktop.frame_extents(self.window), what="the frame")
        self.app = accessible_app(self.process.pid)

    def tearDown(self):
        desktop.end_program(self.process)

    def box(self, name):
        return wait_for(lambda: find_accessible(self.app, "text", name), what=f"box {name}")

    def query(self, id_number, ticket):
        # Typed with real key events: the focus starts in the ID box.
        desktop.type(id_number)
        desktop.click(self.window, *TICKET_BOX)
        desktop.type(ticket)
        desktop.click(self.window, *CONFIRM)

    def toggle_help(self, times=1):
        """Clicks the help button; each click a few pixels from the last, since xdotool waits
        long for a pointer move to a place where the pointer already is."""
        for _ in range(times):
            self.help_clicks = getattr(self, "help_clicks", 0) + 1
            desktop.click(self.window, HELP[0], HELP[1] + 8 * (self.help_clicks % 2))

    def panel(self):
        return wait_for(lambda: desktop.find_window(PANEL, self.process.pid), what="the panel")

    def assert_docked(self):
        fx, fy, fw, fh = desktop.outer(self.window)

        def docked():
            return desktop.geometry(self.panel()) == (fx + fw, fy, (fw + 1) // 2, fh)
        wait_for(docked, what="the panel against the query window")

    def assert_ends(self):
        self.assertEqual(self.process.wait(5), 0)
        self.assertIsNone(desktop.find_window(CAPTION, self.process.pid, visible=True))
        self.assertIsNone(desktop.find_window(PANEL, self.process.pid, visible=True))


class QueryWindowOnDesktop(ProgramFixture):

    def test_window_is_centred_with_its_real_frame_and_the_focus_in_the_id_box(self):
        left, right, top, bottom = desktop.frame_extents(self.window)
        self.assertGreater(top, 0)
        _, _, w, h = desktop.outer(self.window)
        self.assertEqual((w - left - right, h - top - bottom), client_size())

        # Centred to the pixel (a half twip rounds to the nearest one). A window shown before
        # the window manager answered what its frame would be stands where the designed frame
        # put it until the real one is known: on a busy machine, a moment after it shows.
        def centred():
            x, y, w, h = desktop.outer(self.window)
            return abs(x - (SCREEN[0] - w) / 2) <= 0.5 and abs(y - (SCREEN[1] - h) / 2) <= 0.5
        try:
            wait_for(centred, what="the window centred")
        except AssertionError:
            self.fail(f"the window stays off the centre: {desktop.outer(self.window)}")
        self.assertIn("focused", states(self.box("身份证号")))
        self.assertIn("_NET_WM_ICON", desktop.x("xprop", "-id", str(self.window)))

    def test_every_control_has_a_role_and_a_name_for_a_screen_reader(self):
        window = find_accessible(self.app, "frame", CAPTION)
        self.assertIsNotNone(window)
        controls = {(a.getRoleName(), a.name) for a in descendants(window)}
        expected = {("text", "身份证号"), ("text", "准考证号"), ("text", "姓名"), ("text", "成绩"),
                    ("label", "身份证号："), ("label", "准考证号："), ("label", "姓    名："),
                    ("label", "成    绩："), ("label", "2020年禾县公开招聘中小学幼儿园教师笔试成绩"),
                    ("label", "*"), ("label", "禾县人社局办公室制"),
                    ("push button", "确    定"), ("push button", "继续查询"),
                    ("push button", "退    出"), ("push button", "软件使用说明")}
        self.assertEqual(controls, expected)

    def test_a_match_shows_name_and_score_for_a_screen_reader(self):
        id_number, ticket, name, score = candidate(-1)
        self.query(id_number, ticket)
        wait_for(lambda: text_of(self.box("姓名")) == name, what="the name")
        self.assertEqual(text_of(self.box("成绩")), score)
        self.assertNotIn("enabled", states(self.box("姓名")))
        self.assertEqual(text_of(self.box("身份证号")), id_number)
        self.assertEqual(text_of(self.box("准考证号")), ticket)
        confirm = find_accessible(self.app, "push button", "确    定")
        self.assertNotIn("showing", states(confirm))

    def test_a_miss_shows_the_message_box_and_then_empties_the_inputs(self):
        id_number, ticket, _, _ = candidate(1)
        self.query(id_number, ticket[:-1] + ("0" if ticket[-1] != "0" else "1"))
        box = wait_for(lambda: desktop.find_window(TITLE, self.process.pid, visible=True),
                       what="the message box")
        self.assertEqual(desktop.prop(box, "_NET_WM_NAME"), f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"')
        alert = wait_for(lambda: find_accessible(self.app, "alert"), what="the alert")
        read = [a.name for a in descendants(alert) if a.getRoleName() == "label"]
        self.assertIn(PROMPT, read + [alert.name, alert.description])
        self.assertIsNotNone(find_accessible(alert, "push button", "确定"))
        # The inputs are emptied only once the box has gone.
        self.assertEqual(text_of(self.box("身份证号")), id_number)
        desktop.key("Return")
        wait_for(lambda: desktop.find_window(TITLE, self.process.pid, visible=True) is None,
                 what="the box to close")
        wait_for(lambda: text_of(self.box("身份证号")) == "", what="the ID box to empty")
        self.assertEqual(text_of(self.box("准考证号")), "")

    def test_exit_ends_the_program(self):
        id_number, ticket, _, _ = candidate(17)
        self.query(id_number, ticket)
        wait_for(lambda: text_of(self.box("姓名")) != "", what="the result")
        desktop.click(self.window, *HELP)
        wait_for(lambda: desktop.find_window(PANEL, self.process.pid, visible=True),
                 what="the panel")
        desktop.click(self.window, *EXIT)
        self.assert_ends()

    def test_closing_the_window_ends_the_program(self):
        desktop.click(self.window, *HELP)
        wait_for(lambda: desktop.find_window(PANEL, self.process.pid, visible=True),
                 what="the panel")
        desktop.key("alt+F4")
        self.assert_ends()

    def test_continue_returns_to_the_entry_state(self):
        id_number, ticket, _, _ = candidate(3)
        self.query(id_number, ticket)
        wait_for(lambda: text_of(self.box("姓名")) != "", what="the result")
        desktop.click(self.window, *CONTINUE)
        wait_for(lambda: text_of(self.box("身份证号")) == "", what="the boxes to empty")
        confirm = find_accessible(self.app, "push button", "确    定")
        self.assertIn("showing", states(confirm))


class AssistiveClientOnDesktop(ProgramFixture):
    """What a screen reader may do through the accessibility bus: no more than a user can."""

    def button(self, caption):
        return find_accessible(self.app, "push button", caption)

    def press_hidden_then_help(self, caption):
        """Presses a hidden button, then the help button; the press is done by a timer, so once
        the panel has toggled, the hidden button's press has had its chance to act."""
        self.assertNotIn("showing", states(self.button(caption)))
        panel = desktop.find_window(PANEL, self.process.pid, visible=True)
        press(self.button(caption))
        press(self.button("软件使用说明"))
        wait_for(lambda: (desktop.find_window(PANEL, self.process.pid, visible=True) is None)
                 != (panel is None), what="the panel to toggle")

    def test_hidden_buttons_do_nothing_when_pressed(self):
        desktop.type("4301")
        wait_for(lambda: text_of(self.box("身份证号")) == "4301", what="the typing")
        for caption in ("退    出", "继续查询"):
            self.press_hidden_then_help(caption)
            self.assertIsNone(self.process.poll(), caption)
            self.assertEqual(text_of(self.box("身份证号")), "4301", caption)

        # A confirm in the result state would find no row for a changed number, and empty both.
        id_number, ticket, name, score = candidate(5)
        self.box("身份证号").queryEditableText().setTextContents(id_number)
        self.query("", ticket)
        wait_for(lambda: text_of(self.box("姓名")) == name, what="the result")
        desktop.click(self.window, *TICKET_BOX)
        desktop.key("End", "BackSpace")
        wait_for(lambda: text_of(self.box("准考证号")) == ticket[:-1], what="the typing")
        self.press_hidden_then_help("确    定")
        self.assertEqual([text_of(self.box(b)) for b in ("身份证号", "准考证号", "姓名", "成绩")],
                         [id_number, ticket[:-1], name, score])
        self.assertIsNone(desktop.find_window(TITLE, self.process.pid, visible=True))

    def test_result_boxes_are_read_only_to_a_screen_reader(self):
        id_number, ticket, name, score = candidate(2)
        self.query(id_number, ticket)
        wait_for(lambda: text_of(self.box("姓名")) == name, what="the result")
        for box, text in (("姓名", name), ("成绩", score)):
            acc = self.box(box)
            self.assertNotIn("editable", states(acc), box)
            self.assertIn("read only", states(acc), box)
            edit = acc.queryEditableText()
            edit.setTextContents("改")
            edit.insertText(0, "改", 1)
            edit.deleteText(0, 1)
            self.assertEqual(text_of(acc), text, box)
        # The inputs still take what a screen reader types.
        ticket_box = self.box("准考证号")
        self.assertIn("editable", states(ticket_box))
        ticket_box.queryEditableText().insertText(0, "7", 1)
        self.assertEqual(text_of(ticket_box), "7" + ticket)

    def assert_panel_read_where_it_stands(self):
        window = wait_for(lambda: desktop.find_window(PANEL, self.process.pid, visible=True),
                          what="the panel")
        self.assert_docked()
        panel = wait_for(lambda: find_accessible(self.app, "frame", PANEL), what="its frame")
        label = next(a for a in descendants(panel) if a.getRoleName() == "label")
        where = desktop.geometry(window)
        for _ in range(5):
            self.assertEqual(extents(panel), where)
            x, y, w, h = extents(label)
            self.assertEqual((x - where[0], y - where[1], w, h), panel_label_place())
            time.sleep(0.02)

    def test_panel_reads_where_it_stands_from_each_show(self):
        # The place was read wrong at some first shows and not at others: a few programs show
        # it, and each shows it again after the query window has moved while it was hidden.
        for attempt in range(4):
            if attempt:
                desktop.end_program(self.process)
                self.setUp()
            self.toggle_help()
            self.assert_panel_read_where_it_stands()
            self.toggle_help()
            wait_for(lambda: desktop.find_window(PANEL, self.process.pid, visible=True) is None,
                     what="the panel to hide")
            desktop.x("xdotool", "windowmove", "--sync", str(self.window), "300", "200")
            self.toggle_help()
            self.assert_panel_read_where_it_stands()


class HelpPanelOnDesktop(ProgramFixture):
    def test_panel_exists_hidden_a_tick_after_start(self):
        panel = self.panel()
        self.assertNotEqual(desktop.map_state(panel), "IsViewable")

    def test_shown_panel_is_flush_frameless_and_owned_by_nobody(self):
        desktop.click(self.window, *HELP)
        panel = wait_for(lambda: desktop.find_window(PANEL, self.process.pid, visible=True),
                         what="the panel")
        self.assert_docked()
        extents = desktop.frame_extents(panel)
        self.assertIn(extents, (None, (0, 0, 0, 0)))
        state = desktop.prop(panel, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertNotIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("not found", desktop.prop(panel, "WM_TRANSIENT_FOR"))
        self.assertIn("_NET_WM_WINDOW_TYPE_NORMAL", desktop.prop(panel, "_NET_WM_WINDOW_TYPE"))
        # The candidate goes on typing where the focus was.
        self.assertEqual(desktop.focused_window(), self.window)
        help_text = [a.name for a in descendants(self.app)
                     if a.getRoleName() == "label" and a.name.startswith("软件使用说明：")]
        self.assertEqual(len(help_text), 1)
        self.assertTrue(help_text[0].endswith(f"如有疑问请致电{TELEPHONE}。"), help_text[0])
        desktop.click(self.window, *HELP)
        wait_for(lambda: desktop.map_state(panel) != "IsViewable", what="the panel to hide")

    def test_moving_the_query_window_carries_the_panel_along(self):
        desktop.click(self.window, *HELP)
        self.assert_docked()
        panel = wait_for(lambda: find_accessible(self.app, "frame", PANEL), what="its frame")
        for x, y in ((100, 120), (900, 500)):
            desktop.x("xdotool", "windowmove", "--sync", str(self.window), str(x), str(y))
            self.assert_docked()
            wait_for(lambda: extents(panel) == desktop.geometry(self.panel()),
                     what="a screen reader to read the panel where it stands")

    def test_panel_stays_out_of_the_taskbar_when_shown_again(self):
        panel = self.panel()
        for shown in (True, False, True):
            self.toggle_help()
            wait_for(lambda: (desktop.map_state(panel) == "IsViewable") == shown,
                     what="the panel to toggle")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", desktop.prop(panel, "_NET_WM_STATE"))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    PROGRAM, CANDIDATES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    TELEPHONE = sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
