#!/usr/bin/python3
"""Takes the README's picture of the Windows build: the program drawn by
Wine on Xvfb, in the result state with the help panel open.

Usage: windows_screenshots.py PROGRAM.exe CANDIDATE_LIST OUTPUT.png
Installs what it needs first: the Windows tests' packages and ImageMagick,
whose import takes the picture.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from result_sheet import read_rows  # noqa: E402
from desktop import wait_for  # noqa: E402
from query_window import CAPTION, PANEL  # noqa: E402
from screenshot import shoot  # noqa: E402
from wine import WineSession  # noqa: E402


def set_up():
    scripts = os.path.dirname(os.path.abspath(__file__))
    subprocess.run([os.path.join(scripts, "deps.sh"), "windows", "imagemagick"], check=True)


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    program, candidates, out = sys.argv[1:]
    set_up()
    row = read_rows(candidates)[0]
    with WineSession() as session:
        desktop = session.desktop
        process = session.launch(program)
        try:
            window = wait_for(lambda: desktop.find_window(CAPTION, visible=True), 60,
                              what="the program's window")
            wait_for(lambda: desktop.focused_window() == window, what="the focus")
            # By keys alone, as the focus starts in the ID box: ID, ticket,
            # 确    定, and then 软件使用说明, the next stop once it is hidden.
            desktop.type(row.id)
            desktop.key("Tab")
            desktop.type(row.ticket)
            desktop.key("Tab", "space")
            time.sleep(0.5)  # the result state, drawn
            desktop.key("space")
            panel = wait_for(lambda: desktop.find_window(PANEL, visible=True), what="the panel")
            shoot(desktop, out, window, panel)
        finally:
            # A Wine program ends by closing its window, not by a signal.
            desktop.key("alt+F4")
            process.wait(15)


if __name__ == "__main__":
    main()
