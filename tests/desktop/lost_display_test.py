#!/usr/bin/python3
"""The X server going away under the running program (a logout, an X restart,
a dropped remote link) ends it as an error, not a crash: a status of its own
and no signal, no sanitizer report, within a bounded time, whatever its
windows show at that moment.

Usage: lost_display_test.py PROGRAM CANDIDATE_LIST

CANDIDATE_LIST is the one the program was built with.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from desktop import Desktop, accessible_app, find_accessible, text_of, wait_for  # noqa: E402
from query_window import CAPTION, CONFIRM, HELP, PANEL, TICKET_BOX, TITLE  # noqa: E402
from result_sheet import read_rows  # noqa: E402

PROGRAM = CANDIDATES = None

SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


def first_row():
    """ID and ticket number of the list's first row, decoded as the list compiler reads it."""
    row = read_rows(CANDIDATES)[0]
    return row.id, row.ticket


def show_panel(desktop, process, window):
    desktop.click(window, *HELP)
    wait_for(lambda: desktop.find_window(PANEL, process.pid, visible=True), what="the panel")


def query(desktop, window, id_number, ticket):
    # Typed where the focus starts, in the ID box.
    desktop.type(id_number)
    desktop.click(window, *TICKET_BOX)
    desktop.type(ticket)
    desktop.click(window, *CONFIRM)


def result_state(desktop, process, window):
    app = accessible_app(process.pid)
    query(desktop, window, *first_row())
    wait_for(lambda: text_of(find_accessible(app, "text", "姓名")) != "", what="the result")
    show_panel(desktop, process, window)


def message_box_open(desktop, process, window):
    id_number, ticket = first_row()
    query(desktop, window, id_number, ticket[:-1] + ("1" if ticket.endswith("0") else "0"))
    wait_for(lambda: desktop.find_window(TITLE, process.pid, visible=True), what="the message box")


class LostDisplay(unittest.TestCase):

    def test_the_program_ends_without_a_crash_when_the_display_goes(self):
        for name, prepare in (("entry state, panel shown", show_panel),
                              ("result state, panel shown", result_state),
                              ("message box open", message_box_open)):
            with self.subTest(name), Desktop() as desktop:
                process, window = desktop.start_program(PROGRAM, CAPTION)
                try:
                    prepare(desktop, process, window)
                    desktop.end_display()
                    status = process.wait(30)
                    report = process.stderr.read().decode(errors="replace")
                finally:
                    desktop.end_program(process)
                # A negative status is the signal that killed it.
                self.assertGreater(status, 0, report)
                for marker in SANITIZER_REPORTS:
                    self.assertNotIn(marker, report)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    PROGRAM, CANDIDATES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)
