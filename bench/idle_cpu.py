#!/usr/bin/python3
"""Measures the program's CPU use while nothing happens: 30 s with the help
panel hidden, then 30 s with it shown, the dock timer ticking every 50 ms
throughout. Prints the share of one core for each.

Usage: idle_cpu.py PROGRAM [SECONDS]
Runs on its own Xvfb and openbox, as the desktop tests do.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from desktop import Desktop, wait_for  # noqa: E402
from query_window import CAPTION, HELP, PANEL  # noqa: E402
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def measure(pid, seconds):
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start) * 100


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    program = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) == 3 else 30.0
    with Desktop() as desktop:
        process, window = desktop.start_program(program, CAPTION)
        try:
            wait_for(lambda: desktop.find_window(PANEL, process.pid))
            time.sleep(1)
            hidden = measure(process.pid, seconds)
            desktop.click(window, *HELP)
            wait_for(lambda: desktop.find_window(PANEL, process.pid, visible=True))
            time.sleep(1)
            shown = measure(process.pid, seconds)
        finally:
            desktop.end_program(process)
    print(f"idle CPU, panel hidden: {hidden:.3f} % of one core over {seconds:.0f} s")
    print(f"idle CPU, panel shown:  {shown:.3f} % of one core over {seconds:.0f} s")

if __name__ == "__main__":
    main()
