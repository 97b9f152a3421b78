"""A Wayland desktop for tests, as a Wayland session has it: weston with its XWayland, started by
the test itself and stopped after it, with a session bus and the accessibility bus as on the X
desktop of desktop.py.

weston draws into a window on an X server of the output's size (input_display, started as
desktop.py starts its own), so that the pointer moved there is weston's pointer, over weston's
output. X tools reach XWayland through env["DISPLAY"]; a program started without DISPLAY sees
only Wayland.

Needs Debian's weston and xwayland besides the packages of desktop.py; the program needs
qt6-wayland to run as a Wayland client.
"""

import os
import re
import subprocess

from desktop import Desktop, wait_for

SOCKET = "wayland-test"


class WaylandDesktop(Desktop):
    def __init__(self, output=(1280, 1024)):
        super().__init__()
        self.output = output
        self.input_display = None
        self.log = os.path.join(self.tmp.name, "weston.log")
        for key in ("DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"):
            self.env.pop(key, None)

    def _start(self):
        self.input_display = self.start_xvfb(self.output)
        config = os.path.join(self.tmp.name, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\npanel-position=none\n")
        self.env["DISPLAY"] = self.input_display
        self._spawn(["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland",
                     "--socket=" + SOCKET, "--config=" + config, "--log=" + self.log,
                     f"--width={self.output[0]}", f"--height={self.output[1]}"])
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], SOCKET)
        wait_for(lambda: os.path.exists(socket), what="weston")
        self.env.update(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland")
        # weston starts XWayland when the first X client connects to the display it chose.
        self.env["DISPLAY"] = wait_for(self._xwayland_display, what="XWayland's display")
        self.start_session_bus()
        return self

    def _xwayland_display(self):
        if not os.path.exists(self.log):
            return None
        with open(self.log, errors="replace") as f:
            m = re.search(r"xserver listening on display (:\d+)", f.read())
        return m and m.group(1)

    def launch(self, program, log=None, **env):
        """Starts the program with env added to (or, as None, taken from) the desktop's; its
        standard error goes to the file log, if given, and is read back by the caller."""
        full = dict(self.env)
        for key, value in env.items():
            if value is None:
                full.pop(key, None)
            else:
                full[key] = value
        stderr = open(log, "w") if log else subprocess.PIPE
        try:
            return subprocess.Popen([program], env=full, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.DEVNULL, stderr=stderr)
        finally:
            if log:
                stderr.close()

    def pointer(self, x, y, click=False):
        """Moves the pointer to a place of weston's output, through the Xvfb it draws into, and
        clicks there if asked."""
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)]
                       + (["click", "1"] if click else []),
                       env=dict(self.env, DISPLAY=self.input_display), capture_output=True)
