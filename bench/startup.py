#!/usr/bin/python3
"""Start-up time and peak memory of the program against a bare Qt Widgets
window of the same size with the same fonts, against the same bare
window with one text box, and with one text box and every text the query
window shows at start drawn as plain labels in its font, interleaved, on Xvfb with openbox. Start-up is
from exec until the window has painted the centre of the screen; the peak
is read half a second later.

Usage: startup.py FIRST_PAINT PROGRAM BARE_WINDOW [RUNS]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from desktop import Desktop  # noqa: E402
from figures import print_startup  # noqa: E402


def main():
    if len(sys.argv) not in (4, 5):
        raise SystemExit(__doc__)
    first_paint, program, bare = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) == 5 else 20
    commands = {"program": [program], "bare window": [bare],
                "bare window + text box": [bare, "--text-box"],
                "+ every text it shows": [bare, "--text-box", "--all-texts"]}
    results = {name: [] for name in commands}
    with Desktop() as desktop:
        # As a user without a screen reader starts it.
        desktop.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        for i in range(runs + 2):
            for name, command in commands.items():
                out = subprocess.run([first_paint, *command], env=desktop.env, check=True,
                                     capture_output=True, text=True).stdout.split()
                if i >= 2:  # the first runs warm the caches
                    results[name].append((float(out[0]), int(out[1])))

    print(f"runs: {runs} each, interleaved; medians")
    print_startup(results)


if __name__ == "__main__":
    main()
