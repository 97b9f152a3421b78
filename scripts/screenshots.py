#!/usr/bin/python3
"""Takes the README's screenshots: the query window in the entry state, in
the result state with the help panel open, under Xvfb and openbox.

Usage: screenshots.py PROGRAM CANDIDATE_LIST OUTPUT_DIR
Needs ImageMagick's import besides the desktop tests' packages.
"""

import csv
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from desktop import Desktop, wait_for  # noqa: E402
import query_window  # noqa: E402
from query_window import CAPTION, PANEL  # noqa: E402
from screenshot import shoot  # noqa: E402


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    program, candidates, out = sys.argv[1:]
    # The build writes the layout beside the program.
    os.environ.setdefault(query_window.LAYOUT_VARIABLE,
                          os.path.join(os.path.dirname(program), "query_window_layout.json"))
    with open(candidates, encoding="utf-8-sig", newline="") as f:
        row = next(csv.DictReader(f))
    with Desktop() as desktop:
        process, window = desktop.start_program(program, CAPTION)
        try:
            shoot(desktop, os.path.join(out, "entry.png"), window)
            desktop.type(row["身份证号"])
            desktop.click(window, *query_window.TICKET_BOX)
            desktop.type(row["准考证号"])
            desktop.click(window, *query_window.CONFIRM)
            desktop.click(window, *query_window.HELP)
            panel = wait_for(lambda: desktop.find_window(PANEL, process.pid, visible=True))
            shoot(desktop, os.path.join(out, "result.png"), window, panel)
        finally:
            desktop.end_program(process)

if __name__ == "__main__":
    main()
