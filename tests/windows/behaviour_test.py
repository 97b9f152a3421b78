#!/usr/bin/python3
"""Runs the behaviour tests built for Windows in a Wine session of their own,
with an X desktop, so that the Win32 windows they drive are real windows on
a screen.

Usage: behaviour_test.py PROGRAM LOCALE DPI [GTEST ARGUMENT...]

Passes the test program's status on and prints its output.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from wine import WineSession  # noqa: E402

# The whole suite takes seconds; a hang is cut off well before CTest's limit.
TIMEOUT = 240


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    locale, dpi = sys.argv[2], int(sys.argv[3])
    with WineSession.for_test_run(locale=locale, dpi=dpi) as session:
        status, out, err = session.run(program, *sys.argv[4:], timeout=TIMEOUT)
    sys.stdout.write(out)
    sys.stderr.write(err)
    if status != 0:
        # Also where it could not start at all (a DLL missing) and said nothing.
        print(f"{os.path.basename(program)} ended with status {status}", file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
