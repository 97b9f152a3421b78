#!/usr/bin/python3
"""The list compiler the Windows build seals with (standard cost, so a list
of thousands of rows takes seconds) on a terminal: it shows the rows sealed
so far, and Ctrl+C stops it with status 130 and nothing written, not even
over an older output.

Usage: compile_interrupt_test.py COMPILER LIST.csv
"""

import os
import pty
import select
import signal
import sys
import tempfile
import time
import unittest

COMPILER = LIST = None


class Interrupted(unittest.TestCase):
    def test_ctrl_c_stops_the_sealing_and_writes_nothing(self):
        with tempfile.TemporaryDirectory(prefix="compile-interrupt-") as folder:
            out = os.path.join(folder, "list.bin")
            with open(out, "wb") as f:
                f.write(b"older")
            pid, terminal = pty.fork()
            if pid == 0:
                os.execv(COMPILER, [COMPILER, LIST, "0743-1234567", out])
            shown = b""
            deadline = time.monotonic() + 120
            # The first progress line comes once the handler is in place.
            while b"sealing rows: " not in shown and time.monotonic() < deadline:
                if select.select([terminal], [], [], 1)[0]:
                    shown += os.read(terminal, 4096)
            self.assertIn(b"sealing rows: ", shown)
            os.kill(pid, signal.SIGINT)
            while True:
                try:
                    if not select.select([terminal], [], [], 30)[0]:
                        break
                    chunk = os.read(terminal, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
            _, status = os.waitpid(pid, 0)
            os.close(terminal)
            self.assertEqual(os.waitstatus_to_exitcode(status), 130, shown.decode(errors="replace"))
            self.assertIn(b"interrupted; nothing is written", shown)
            with open(out, "rb") as f:
                self.assertEqual(f.read(), b"older")
            self.assertEqual(os.listdir(folder), ["list.bin"])


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    COMPILER, LIST = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
