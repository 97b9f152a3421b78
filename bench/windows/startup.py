#!/usr/bin/python3
"""The Windows program's start-up and idle CPU under Wine, in a Wine session
of its own (testing/wine.py: Xvfb, openbox, zh_CN.UTF-8, 96 dpi).

Start-up is from starting the program until its window has painted the
centre of the screen, against two floors of bench/windows drawn from the
query window's design with no toolkit, interleaved, medians of RUNS each;
all pay Wine's own process start. BARE_CONTROLS (bare_controls.cpp) is the
floor as on Linux: the standard controls the window shows at start, with
the program's manifest and fonts, made directly; the program's ratio to it
is the toolkit's own cost. BARE_WINDOW (bare_window.cpp) paints the same
texts with plain GDI, with no controls and no manifest; the ratio to it adds
the cost of the controls themselves. The peak memory is read half a second after the paint. Idle CPU is
the program's share of one core, and the Wine server's, over SECONDS with
the help panel hidden, then shown, while the 50 ms dock timer ticks.

Usage: startup.py PROGRAM BARE_CONTROLS BARE_WINDOW READER [RUNS [SECONDS]]
                  [--against OTHER.exe...]
READER is the desktop test's reader (tests/windows/reader.cpp). Each
program is ended by closing its window. --against measures other builds of
the program (an earlier one, say) in the same runs, interleaved with it.
"""

import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import wait_for  # noqa: E402
from figures import print_startup  # noqa: E402
from query_window import CAPTION, PANEL  # noqa: E402
from wine import WineSession  # noqa: E402

BARE_CONTROLS_CAPTION = "bare controls"
BARE_WINDOW_CAPTION = "bare window"
TICKS = os.sysconf("SC_CLK_TCK")


def centre_pixel(display):
    from Xlib import X
    screen = display.screen()
    root = screen.root
    image = root.get_image(screen.width_in_pixels // 2, screen.height_in_pixels // 2, 1, 1,
                           X.ZPixmap, 0xFFFFFFFF)
    return bytes(image.data)


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def wineserver(prefix):
    """The Wine server of the session's prefix."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().split(b"\0")[0]
            with open(f"/proc/{entry}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if (os.path.basename(command).startswith(b"wineserver")
                and b"WINEPREFIX=" + os.fsencode(prefix) in environment):
            return int(entry)
    return None


class Bench:
    def __init__(self, session, reader):
        from Xlib import display
        self.session = session
        self.reader = reader
        self.display = display.Display(session.desktop.env["DISPLAY"])

    def read(self, caption):
        status, out, _ = self.session.run(self.reader, "read", caption, timeout=30)
        return [json.loads(line) for line in out.splitlines() if line.strip()] if status == 0 else None

    def close(self, process, caption):
        self.session.run(self.reader, "close", caption, timeout=30)
        process.wait(30)
        self.session.output(process)

    def first_paint(self, program, caption):
        background = centre_pixel(self.display)
        started = time.monotonic()
        process = self.session.launch(program)
        while centre_pixel(self.display) == background:
            if process.poll() is not None:
                raise RuntimeError(f"{program} ended before painting")
            if time.monotonic() - started > 30:
                raise RuntimeError(f"{program} painted nothing in 30 s")
            time.sleep(0.0005)
        ms = (time.monotonic() - started) * 1000
        time.sleep(0.5)
        kb = peak_kb(process.pid)
        self.close(process, caption)
        wait_for(lambda: centre_pixel(self.display) == background, 30, what="the window to go")
        return ms, kb

    def idle(self, program, seconds):
        process = self.session.launch(program)
        try:
            wait_for(lambda: self.read(PANEL), 60, 0.2, "the help panel to load")
            server = wineserver(self.session.prefix)
            time.sleep(1)
            hidden = self.measure(process.pid, server, seconds)
            button = next(w for w in self.read(CAPTION) if w["kind"] == "child"
                          and w["class"] == "Button" and w["text"] == PANEL)
            left, top, right, bottom = button["client"]
            self.session.desktop.x("xdotool", "mousemove", "--sync", str((left + right) // 2),
                                   str((top + bottom) // 2), "click", "1")
            wait_for(lambda: any(w["kind"] == "window" and w["text"] == PANEL and w["visible"]
                                 for w in self.read(CAPTION)), 30, 0.2, "the help panel")
            # A pointer resting on a button has Wine poll it for hovering;
            # the user has moved on.
            self.session.desktop.x("xdotool", "mousemove", "--sync", "0", "0")
            time.sleep(1)
            shown = self.measure(process.pid, server, seconds)
        finally:
            self.close(process, CAPTION)
        return hidden, shown

    @staticmethod
    def measure(pid, server, seconds):
        pids = [pid] + ([server] if server else [])
        before, start = [cpu_seconds(p) for p in pids], time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - start
        return [(cpu_seconds(p) - b) / elapsed * 100 for p, b in zip(pids, before)]


def main():
    args, others = sys.argv[1:], []
    if "--against" in args:
        at = args.index("--against")
        args, others = args[:at], args[at + 1:]
    if not 4 <= len(args) <= 6:
        raise SystemExit(__doc__)
    program, controls, bare, reader = (os.path.abspath(a) for a in args[:4])
    runs = int(args[4]) if len(args) > 4 else 20
    seconds = float(args[5]) if len(args) > 5 else 20.0
    measured = [("program", program, CAPTION),
                ("bare controls", controls, BARE_CONTROLS_CAPTION),
                ("bare window (GDI)", bare, BARE_WINDOW_CAPTION)]
    measured += [(exe, os.path.abspath(exe), CAPTION) for exe in others]
    results = {name: [] for name, _, _ in measured}
    with WineSession.for_test_run(locale="zh_CN.UTF-8", dpi=96) as session:
        bench = Bench(session, reader)
        for i in range(runs + 2):
            # Every other round backwards, so that none always follows another.
            for name, exe, caption in measured if i % 2 == 0 else measured[::-1]:
                result = bench.first_paint(exe, caption)
                if i >= 2:  # the first runs warm the caches
                    results[name].append(result)
        hidden, shown = bench.idle(program, seconds)

    print(f"under Wine, runs: {runs} each, interleaved; medians")
    print_startup(results, "first paint")
    for state, shares in (("hidden", hidden), ("shown", shown)):
        server = f", Wine server {shares[1]:.3f} %" if len(shares) > 1 else ""
        print(f"idle CPU, panel {state}: program {shares[0]:.3f} %{server} of one core "
              f"over {seconds:.0f} s")


if __name__ == "__main__":
    main()
