"""KDE Plasma's Wayland desktop for tests: KWin as a Wayland compositor on a virtual output of
desktop.SCREEN's size, with its XWayland, a session bus and the accessibility bus as on the X
desktop of desktop.py. X tools and the program reach XWayland through env["DISPLAY"].

The X display's sockets are made here and handed to KWin, as its session wrapper does: KWin's
own search looks at the first hundred display numbers only, which a busy machine may have used.

Needs Debian's kwin-wayland and xwayland besides the packages of desktop.py.
"""

import os
import shutil
import socket
import subprocess

from desktop import SCREEN, Desktop, wait_for

KWIN = "kwin_wayland"
SOCKET = "wayland-kwin-test"


class KWinUnavailable(Exception):
    pass


def reserve_x_display():
    """A free X display number with its lock file and its two listening sockets (abstract and
    in /tmp/.X11-unix), as an X server takes them: returns number, sockets, lock file."""
    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    # Above the numbers Xvfb -displayfd hands out first, for fewer tries side by side.
    for number in range(100, 1000):
        lock = f"/tmp/.X{number}-lock"
        path = f"/tmp/.X11-unix/X{number}"
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        with os.fdopen(fd, "w") as f:
            f.write(f"{os.getpid():10d}\n")
        abstract = socket.socket(socket.AF_UNIX)
        try:
            abstract.bind("\0" + path)
            if os.path.exists(path):
                raise OSError("in use")
        except OSError:
            abstract.close()
            os.unlink(lock)
            continue
        named = socket.socket(socket.AF_UNIX)
        named.bind(path)
        for s in (abstract, named):
            s.listen(64)
        return number, (abstract, named), lock
    raise RuntimeError("no free X display")


class KWinWaylandDesktop(Desktop):
    def __init__(self):
        super().__init__(window_manager=None)
        self.log = os.path.join(self.tmp.name, "kwin.log")
        self.reserved = None
        # The program starts as for a user without a screen reader: the accessibility bridge
        # slows its first show enough to hide from KWin how early the program reads its frame.
        for key in ("DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
            self.env.pop(key, None)

    def _kwin(self):
        """The compositor's program. Debian gives it a file capability (to raise its limits),
        which a container without that capability refuses to start; a copy without it starts.
        The copy keeps the name: KWin loads its own Qt platform only in a program of that name."""
        program = shutil.which(KWIN)
        if not program:
            raise KWinUnavailable(f"{KWIN} is not installed")
        try:
            subprocess.run([program, "--version"], env=self.env, capture_output=True, timeout=30)
            return program
        except PermissionError:
            copy = os.path.join(self.tmp.name, "bin", KWIN)
            os.makedirs(os.path.dirname(copy))
            shutil.copy(program, copy)
            return copy

    def start(self):
        program = self._kwin()
        number, sockets, lock = self.reserved = reserve_x_display()
        self.env["DISPLAY"] = f":{number}"
        fds = [s.fileno() for s in sockets]
        args = [program, "--virtual", "--xwayland", f"--width={SCREEN[0]}",
                f"--height={SCREEN[1]}", "--socket", SOCKET, "--xwayland-display", f":{number}",
                "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"]
        for fd in fds:
            args += ["--xwayland-fd", str(fd)]
        home = os.path.join(self.tmp.name, "home")
        os.makedirs(home)
        # Without a session bus of its own: the accessibility bus started on it next would wait
        # for the X display that KWin has not opened yet.
        env = dict(self.env, HOME=home)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        with open(self.log, "w") as log:
            kwin = self._spawn(args, env=env, pass_fds=fds, stderr=log)
        for s in sockets:
            s.close()

        def running():
            if kwin.poll() is not None:
                with open(self.log, errors="replace") as f:
                    last = f.read().strip().splitlines()[-1:]
                raise KWinUnavailable(f"{KWIN} ended with status {kwin.returncode}: {last}")
            return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        wait_for(running, timeout=30.0, what="KWin and its XWayland")
        self.start_session_bus()
        self.env.update(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland",
                        XDG_CURRENT_DESKTOP="KDE")
        return self

    def _spawn(self, args, **kwargs):
        stderr = kwargs.pop("stderr", None)
        if stderr is None:
            return super()._spawn(args, **kwargs)
        p = subprocess.Popen(args, env=kwargs.pop("env", self.env), stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=stderr, **kwargs)
        self.processes.append(p)
        return p

    def stop(self):
        super_stop = super().stop
        reserved, self.reserved = self.reserved, None
        try:
            super_stop()
        finally:
            if reserved:
                number, _, lock = reserved
                for path in (lock, f"/tmp/.X11-unix/X{number}"):
                    try:
                        os.unlink(path)
                    except FileNotFoundError:
                        pass
