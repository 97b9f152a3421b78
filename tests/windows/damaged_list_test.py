#!/usr/bin/python3
"""The Windows program whose candidate list was damaged or edited by hand in
its program file, under Wine: it opens no query window, shows one error box
titled as the program's message box that names the fault, and once the user
has pressed its button ends with a status of failure.

Usage: damaged_list_test.py PROGRAM READER
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import wait_for  # noqa: E402
from desktop_test import Snapshot  # noqa: E402
from query_window import LIST_FAULTS, TITLE, damage_list, list_fault_prompt  # noqa: E402
from wine import WineSession  # noqa: E402

PROGRAM = READER = None
session = None

START_TIMEOUT = 60
WAIT = 15


def read_box():
    status, out, _ = session.run(READER, "read", TITLE, timeout=WAIT)
    s = Snapshot(out) if status == 0 else None
    return s if s and s.message_box and s.message_box["visible"] else None


class DamagedList(unittest.TestCase):

    def test_a_damaged_list_is_named_in_an_error_box_and_the_program_ends(self):
        with open(PROGRAM, "rb") as f:
            original = f.read()
        for fault in LIST_FAULTS:
            with self.subTest(fault):
                damaged = os.path.join(session.tmp.name, f"damaged-{fault}.exe")
                with open(damaged, "wb") as f:
                    f.write(damage_list(original, fault))
                process = session.launch(damaged)
                try:
                    s = wait_for(read_box, START_TIMEOUT, 0.2, "the error box")
                    box = s.message_box
                    self.assertEqual(box["text"], TITLE)
                    self.assertIsNone(s.query)
                    self.assertEqual([w["class"] for w in s.windows if w["visible"]], ["#32770"])
                    shown = [c for c in s.controls(box) if c["visible"]]
                    self.assertIn(list_fault_prompt(fault),
                                  [c["text"] for c in shown if c["class"] == "Static"])
                    self.assertTrue(any(c.get("icon") for c in shown))
                    buttons = [c for c in shown if c["class"] == "Button"]
                    self.assertEqual([c["text"] for c in buttons], ["确定"])
                    left, top, right, bottom = buttons[0]["client"]
                    session.desktop.x("xdotool", "mousemove", "--sync", str((left + right) // 2),
                                      str((top + bottom) // 2), "click", "1")
                    status = process.wait(WAIT)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                    session.output(process)
                self.assertEqual(status, 1)


def setUpModule():
    global session
    session = WineSession.for_test_run(locale="zh_CN.UTF-8", dpi=96).start()


def tearDownModule():
    session.stop()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    PROGRAM, READER = (os.path.abspath(a) for a in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1], verbosity=2)
