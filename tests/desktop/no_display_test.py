#!/usr/bin/python3
"""The program started where no display can be reached (no DISPLAY, an X
server that is not there, a Wayland socket that is not there) ends as an
error, not a crash: status 1, no signal, a plain line on standard error that
says so, and no sanitizer report.

Usage: no_display_test.py PROGRAM
"""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM")


def unused_x_display():
    """A display number that no X server of this machine holds."""
    number = 4711
    while (os.path.exists(f"/tmp/.X11-unix/X{number}") or
           os.path.exists(f"/tmp/.X{number}-lock")):
        number += 1
    return f":{number}"


class NoDisplay(unittest.TestCase):
    def test_ends_with_a_message_and_status_1(self):
        cases = (("nothing set", {}),
                 ("an X server that is not there", {"DISPLAY": unused_x_display()}),
                 ("a Wayland socket that is not there",
                  {"WAYLAND_DISPLAY": "no-such-socket", "QT_QPA_PLATFORM": "wayland"}))
        for name, variables in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as runtime:
                os.chmod(runtime, 0o700)
                env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
                env.update(variables, XDG_RUNTIME_DIR=runtime)
                run = subprocess.run([PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                     capture_output=True, timeout=60)
                report = run.stderr.decode(errors="replace")
                # A negative status is the signal that killed it.
                self.assertEqual(run.returncode, 1, report)
                self.assertIn(": no display can be reached (", report)
                self.assertIn("the program needs a desktop to show its window", report)
                for marker in SANITIZER_REPORTS:
                    self.assertNotIn(marker, report)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
