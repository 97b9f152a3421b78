#!/usr/bin/python3
"""A program file whose candidate list was damaged or edited by hand does not
open its window: it shows one message box that names the fault and, once the
user has closed it, ends with a status of failure, without a crash.

Usage: damaged_list_test.py PROGRAM
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from desktop import Desktop, accessible_app, descendants, find_accessible, wait_for  # noqa: E402
from query_window import CAPTION, LIST_FAULTS, TITLE, damage_list, list_fault_prompt  # noqa: E402

PROGRAM = None

SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


class DamagedList(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        # One desktop and bus for the run: the AT-SPI helpers bind to the first bus they see.
        cls.desktop = Desktop().start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def test_a_damaged_list_is_named_in_a_box_and_the_program_ends(self):
        desktop = self.desktop
        with open(PROGRAM, "rb") as f:
            original = f.read()
        for fault in LIST_FAULTS:
            with self.subTest(fault), tempfile.TemporaryDirectory() as tmp:
                damaged = os.path.join(tmp, os.path.basename(PROGRAM))
                with open(damaged, "wb") as f:
                    f.write(damage_list(original, fault))
                shutil.copymode(PROGRAM, damaged)
                process = desktop.launch(damaged)
                try:
                    box = wait_for(lambda: desktop.find_window(TITLE, process.pid, visible=True),
                                   what="the message box")
                    alert = wait_for(lambda: find_accessible(accessible_app(process.pid), "alert"),
                                     what="the alert")
                    read = [a.name for a in descendants(alert) if a.getRoleName() == "label"]
                    self.assertIn(list_fault_prompt(fault), read + [alert.name, alert.description])
                    self.assertIsNone(desktop.find_window(CAPTION, process.pid))
                    desktop.x("xdotool", "windowactivate", "--sync", str(box))
                    desktop.key("Return")
                    status = process.wait(30)
                    report = process.stderr.read().decode(errors="replace")
                finally:
                    desktop.end_program(process)
                self.assertEqual(status, 1, report)
                for marker in SANITIZER_REPORTS:
                    self.assertNotIn(marker, report)

    def test_the_undamaged_copy_starts(self):
        """The same copying leaves a good program that opens its window, so the test above
        shows the damage and not the copy."""
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, os.path.basename(PROGRAM))
            shutil.copy2(PROGRAM, copy)
            process, _ = self.desktop.start_program(copy, CAPTION)
            self.desktop.end_program(process)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
