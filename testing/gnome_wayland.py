"""GNOME's Wayland desktop for tests: GNOME Shell as a headless Wayland compositor on a virtual
monitor of desktop.SCREEN's size, with its XWayland, and for the programs a session bus with the
accessibility bus as on the X desktop of desktop.py. X tools and the program reach XWayland
through env["DISPLAY"].

The shell has a session bus of its own: the accessibility bus started on the programs' one would
wait for an X display that the shell makes only as it starts.

Needs Debian's gnome-shell and xwayland besides the packages of desktop.py.
"""

import os
import re
import shutil
import subprocess

from desktop import SCREEN, Desktop, wait_for

SOCKET = "wayland-gnome-test"


class GnomeShellUnavailable(Exception):
    pass


class GnomeWaylandDesktop(Desktop):
    def __init__(self):
        super().__init__(window_manager=None)
        self.log = os.path.join(self.tmp.name, "gnome-shell.log")
        self.shell_bus = None
        for key in ("DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"):
            self.env.pop(key, None)

    def start(self):
        try:
            return self._start_shell()
        except BaseException:
            self.stop()
            raise

    def _start_shell(self):
        if not shutil.which("gnome-shell"):
            raise GnomeShellUnavailable("gnome-shell is not installed")
        bus = os.path.join(self.tmp.name, "shell-bus")
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--address=unix:path={bus}"])
        wait_for(lambda: os.path.exists(bus), what="the shell's session bus")
        self.shell_bus = f"unix:path={bus}"
        home = os.path.join(self.tmp.name, "home")
        os.makedirs(home)
        # Outside a login session: the session bus stands in for the system bus, where the
        # shell looks for logind and the like, and goes on without them.
        env = dict(self.env, HOME=home, XDG_SESSION_TYPE="wayland",
                   DBUS_SESSION_BUS_ADDRESS=self.shell_bus,
                   DBUS_SYSTEM_BUS_ADDRESS=self.shell_bus)
        with open(self.log, "w") as log:
            shell = self._spawn(
                ["gnome-shell", "--wayland", "--headless", "--virtual-monitor",
                 f"{SCREEN[0]}x{SCREEN[1]}", "--wayland-display", SOCKET], env=env, stdout=log,
                stderr=subprocess.STDOUT)

        def x_display():
            if shell.poll() is not None:
                raise GnomeShellUnavailable(f"gnome-shell ended with status {shell.returncode}")
            with open(self.log, errors="replace") as f:
                m = re.search(r"Using public X11 display (:\d+)", f.read())
            return m and m.group(1)
        self.env["DISPLAY"] = wait_for(x_display, timeout=30.0, what="the shell's X display")
        # XWayland lets in only the clients with the cookie the shell wrote.
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.env["XAUTHORITY"] = os.path.join(runtime, wait_for(lambda: next(
            (n for n in os.listdir(runtime) if n.startswith(".mutter-Xwaylandauth.")), None),
            what="XWayland's cookie"))
        # python-xlib, for the tests' own requests, reads it from this process's environment.
        os.environ["XAUTHORITY"] = self.env["XAUTHORITY"]
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), timeout=30.0,
            what="GNOME Shell and its XWayland")
        self._leave_overview(self.shell_bus)
        self.start_session_bus()
        self.env.update(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland",
                        XDG_CURRENT_DESKTOP="GNOME")
        return self
