"""A real X desktop for tests, benchmarks and scripts: Xvfb, a session bus with the accessibility
bus, and openbox (or another window manager, or none), started by the test itself and stopped
after it. Also the small X and AT-SPI helpers the desktop tests share.

Needs Debian's xvfb, openbox, xdotool, x11-utils, x11-xserver-utils, dbus, at-spi2-core,
python3-pyatspi and python3-xlib; the window managers of WINDOW_MANAGERS need their own packages
(kwin-x11 and kwin-style-breeze, mutter, xfwm4, fluxbox, icewm, i3, gnome-shell, ukwm), and the
pictures of the screen ImageMagick's import, the workspaces wmctrl.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = (1920, 1080)
OPENBOX = ["openbox", "--config-file", os.path.join(HERE, "openbox-rc.xml")]
# The window managers of the desktops people run that start on Xvfb, each as its desktop starts
# it, without compositing where Xvfb has no GL. Each gets a home of its own, where it writes its
# settings.
WINDOW_MANAGERS = {
    "openbox": OPENBOX,
    "kwin": ["kwin_x11", "--replace"],
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--replace"],
    "fluxbox": ["fluxbox"],
    "icewm": ["icewm"],
    "i3": ["i3", "-c", os.path.join(HERE, "i3-config")],
    # GNOME's own and UKUI's (a mutter of its own): compositing managers both.
    "gnome-shell": ["gnome-shell", "--x11", "--replace"],
    "ukwm": ["ukwm", "--replace"],
}
# What mutter's kin need to start outside a login session: the session type, and a system bus
# (the session bus stands in for it, as None; they look for logind and the like there, and go on
# without).
WINDOW_MANAGER_ENVIRONMENT = {
    "gnome-shell": {"XDG_SESSION_TYPE": "x11", "DBUS_SYSTEM_BUS_ADDRESS": None},
    "ukwm": {"XDG_SESSION_TYPE": "x11"},
}


# How long a test waits for what the program or a window manager will do. Only what never comes
# waits it out, so it is generous: four copies of the tests side by side on two cores, the
# sanitizer build among them, slow a start, a frame or a drag many times over, and a program's
# first call on the accessibility bus may wait out D-Bus's own 25 s.
PATIENCE = 30.0


# How long a child that GNOME Shell forks may stay the shell's own program before it is taken for
# one stuck in its set-up (ShellForks): one that execs does so at once.
STUCK_FORK = 5.0


def wait_for(predicate, timeout=PATIENCE, interval=0.02, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


class ShellForks:
    """Ends the children that GNOME Shell forks and that never exec.

    GNOME Shell 43 starts the input method's daemon as it starts, and again whenever its X
    server starts, through a child set-up function of its JavaScript, which runs in the forked
    child before the exec. Now and then the fork copies a lock that another of the shell's
    threads held at that moment, and the child waits on it for ever; the shell, which waits for
    the child to exec, stops with it, and with the shell its X server. A child that is still the
    shell's own program after STUCK_FORK seconds is one of those: ended, it is one that the
    shell takes as started, and the shell goes on."""

    def __init__(self, processes):
        self._processes = processes
        self._seen = {}
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def stop(self):
        """Stops watching, and ends every such child there is now: one left when the shell
        ends would hold its sockets, and with them its X server, for ever."""
        self._stop.set()
        self._thread.join()
        self._end_stuck(0.0)

    def _watch(self):
        while not self._stop.wait(1.0):
            self._end_stuck(STUCK_FORK)

    def _end_stuck(self, after):
        shells = {p.pid: _program(p.pid) for p in list(self._processes)
                  if p.args[0] == "gnome-shell" and p.poll() is None}
        now = time.monotonic()
        for child, parent in _children(shells):
            if _program(child) != shells[parent]:
                continue
            if now - self._seen.setdefault(child, now) >= after:
                try:
                    os.kill(child, signal.SIGKILL)
                except ProcessLookupError:
                    continue
                # Said, for a test that fails after all.
                sys.stderr.write(f"gnome-shell's child {child} never ran its program: ended\n")


def _program(pid):
    try:
        return os.readlink(f"/proc/{pid}/exe")
    except OSError:
        return None


def _children(parents):
    """(pid, parent) of each process whose parent is one of parents."""
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The program's name, in parentheses, may hold spaces and parentheses of its own.
        parent = int(stat[stat.rindex(b")") + 2:].split()[1])
        if parent in parents:
            yield int(name), parent


class Desktop:
    def __init__(self, window_manager=OPENBOX, monitors=None):
        """window_manager: the command that starts it, or a name of WINDOW_MANAGERS, or None for a
        desktop without one. monitors: (left, top, width, height) of each of the screen's RandR
        monitors, the primary one first, if it is to have several as a desktop with several
        monitors has (Xvfb has one output, and takes monitors of none)."""
        self.window_manager_environment = {}
        if isinstance(window_manager, str):
            self.window_manager_environment = WINDOW_MANAGER_ENVIRONMENT.get(window_manager, {})
            window_manager = WINDOW_MANAGERS[window_manager]
        self.window_manager = window_manager
        self.monitors = monitors
        self.tmp = tempfile.TemporaryDirectory(prefix="desktop-test-")
        self.processes = []
        self.shell_forks = None
        self.env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER"):
            self.env.pop(key, None)
        runtime = os.path.join(self.tmp.name, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")

    def _spawn(self, args, **kwargs):
        p = subprocess.Popen(args, env=kwargs.pop("env", self.env), stdin=subprocess.DEVNULL,
                             stdout=kwargs.pop("stdout", subprocess.DEVNULL),
                             stderr=kwargs.pop("stderr", subprocess.DEVNULL), **kwargs)
        self.processes.append(p)
        if args[0] == "gnome-shell" and not self.shell_forks:
            self.shell_forks = ShellForks(self.processes)
        return p

    def start(self):
        # A test class whose set-up fails gets no tear-down: a desktop that
        # cannot start ends what it started, or its X server outlives the test.
        try:
            return self._start()
        except BaseException:
            self.stop()
            raise

    def start_xvfb(self, size):
        """Starts an X server of a screen of that size at 96 dpi and returns its display once it
        takes connections. The first one started is the one end_display() ends."""
        read, write = os.pipe()
        # -noreset: an X server whose last client leaves starts over, and refuses or drops
        # the clients that come meanwhile (the next test's program, the window manager); it
        # would drop the monitors set on it too.
        self._spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
                     "-nolisten", "tcp", "-dpi", "96", "-noreset"], pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        name = ":" + number
        # Xvfb tells its number once it listens, yet on a display number that
        # another server has just given up it may still refuse connections
        # for a moment, and a program refused ends at once: wait until a
        # client gets through.
        wait_for(lambda: subprocess.run(["xprop", "-root", "-len", "0", "_NET_SUPPORTED"],
                                        env=dict(self.env, DISPLAY=name),
                                        capture_output=True).returncode == 0,
                 what="the X server to take connections")
        return name

    def _start(self):
        self.env["DISPLAY"] = self.start_xvfb(SCREEN)
        for i, (x, y, width, height) in enumerate(self.monitors or ()):
            # At 96 dpi, as the screen is; the first one is the primary one (*).
            size = f"{width}/{width * 254 // 960}x{height}/{height * 254 // 960}"
            self.x("xrandr", "--setmonitor", ("*" if i == 0 else "") + f"MONITOR-{i}",
                   f"{size}+{x}+{y}", "none")
        self.start_session_bus()

        if self.window_manager:
            self._start_window_manager()
        return self

    def _window_manager_home(self):
        home = os.path.join(self.tmp.name, "home")
        os.makedirs(os.path.join(home, ".fluxbox"), exist_ok=True)
        # fluxbox's default style sets a wallpaper through a tool that reports, in a window over
        # the screen, that it cannot.
        with open(os.path.join(home, ".fluxbox", "overlay"), "w") as f:
            f.write("background: none\n")
        with open(os.path.join(home, ".fluxbox", "init"), "w") as f:
            f.write("session.styleOverlay: ~/.fluxbox/overlay\n")
        return home

    def _start_window_manager(self):
        # An X server started just after another one on the same display
        # number may refuse the first connections for a moment; a window
        # manager that gave up on them is started again.
        env = dict(self.env, HOME=self._window_manager_home())
        for key, value in self.window_manager_environment.items():
            env[key] = value if value is not None else self.env["DBUS_SESSION_BUS_ADDRESS"]
        start = lambda: self._spawn(self.window_manager, env=env)  # noqa: E731
        manager = start()

        def running():
            nonlocal manager
            if manager.poll() is not None:
                self.processes.remove(manager)
                manager = start()
                return False
            if self.window_manager in WINDOW_MANAGERS.values():
                # Their properties, the frame request among them, come a moment after they take
                # the root.
                return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(
                    "xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
            return self.window_manager_running()

        wait_for(running, what="the window manager")
        if self.window_manager in WINDOW_MANAGERS.values():
            self._wait_until_windows_are_managed()
        if self.window_manager == WINDOW_MANAGERS["gnome-shell"]:
            self._leave_overview()

    def _wait_until_windows_are_managed(self):
        """Returns once the window manager manages a window mapped now: a probe of the test's
        own, which it marks with WM_STATE once it has taken it. Window managers tell they run
        before they are through starting; one still starting takes a window as one that was
        there before it (xfwm4 then gives it no focus), or drops its request to be mapped
        (openbox), so the probe asks again, about once a second, until it is taken."""
        from Xlib import X, display
        d = display.Display(self.env["DISPLAY"])
        try:
            probe = d.screen().root.create_window(0, 0, 40, 40, 0, X.CopyFromParent)
            probe.set_wm_name("window manager probe")
            wm_state = d.intern_atom("WM_STATE")
            polls = 0

            def managed():
                nonlocal polls
                if probe.get_full_property(wm_state, X.AnyPropertyType) is not None:
                    return True
                if polls % 50 == 0 and probe.get_attributes().map_state == X.IsUnmapped:
                    probe.unmap()
                    probe.map()
                    d.sync()
                polls += 1
                return False
            wait_for(managed, what="the window manager to manage a window")
            probe.destroy()
            d.sync()
        finally:
            d.close()

    def _leave_overview(self, bus=None):
        """GNOME Shell starts in its overview, where no window has the focus: out of it, as the
        user goes, once the shell has gone in. The shell is on the session bus, or on bus."""
        shell = ["gdbus", "call", "--address" if bus else "--session"] + ([bus] if bus else []) \
            + ["--dest", "org.gnome.Shell", "--object-path", "/org/gnome/Shell", "--method"]
        active = shell + ["org.freedesktop.DBus.Properties.Get", "org.gnome.Shell",
                          "OverviewActive"]
        wait_for(lambda: "true" in self.x(*active), timeout=30.0, what="the shell's overview")
        self.x(*shell, "org.freedesktop.DBus.Properties.Set", "org.gnome.Shell", "OverviewActive",
               "<false>")
        wait_for(lambda: "false" in self.x(*active), what="the overview left")

    def start_session_bus(self):
        """A session bus with the accessibility bus on it, for the programs started here and for
        this process's AT-SPI helpers."""
        bus = os.path.join(self.tmp.name, "bus")
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--address=unix:path={bus}"])
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"
        wait_for(lambda: os.path.exists(bus), what="the session bus")
        # Start the accessibility bus before any program looks for it.
        wait_for(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
            capture_output=True).returncode == 0, what="the accessibility bus")
        # pyatspi reads these when it is first imported.
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]

    def window_manager_running(self):
        """Whether a window manager has taken the root window, as every one does by redirecting
        its substructure."""
        from Xlib import X, display, error
        try:
            d = display.Display(self.env["DISPLAY"])
        except error.DisplayConnectionError:
            return False
        try:
            return bool(d.screen().root.get_attributes().all_event_masks
                        & X.SubstructureRedirectMask)
        finally:
            d.close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.shell_forks:
            self.shell_forks.stop()
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.tmp.cleanup()

    def end_display(self):
        """Ends the X server under whatever runs on it, as a logout, an X restart or a dropped
        remote link does."""
        server = self.processes[0]
        server.terminate()
        server.wait(5)

    def launch(self, program):
        return subprocess.Popen([program], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    @staticmethod
    def end_program(process):
        """Kills a program the test or script started, if it still runs."""
        if process.poll() is None:
            process.kill()
        process.wait()
        if process.stderr:
            process.stderr.close()

    def start_program(self, program, caption):
        """Launches the program and waits until its window is shown with the
        focus in it; returns the process and the window."""
        process = self.launch(program)
        window = wait_for(lambda: self.find_window(caption, process.pid, visible=True),
                          what="the program's window")
        wait_for(lambda: self.focused_window() == window, what="the focus")
        return process, window

    def x(self, *args):
        """Runs an X tool and returns what it printed. Bounded, so that a tool stuck on a
        server that stopped answering fails the test by its name instead of holding it until
        the test's own time runs out, with nothing said."""
        return subprocess.run(args, env=self.env, capture_output=True, text=True,
                              timeout=PATIENCE).stdout

    # --- windows -----------------------------------------------------------

    def find_window(self, name, pid=None, visible=False):
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", str(pid)]
        args += ["--name", "^" + re.escape(name) + "$"]
        ids = self.x(*args).split()
        return int(ids[0]) if ids else None

    def geometry(self, window):
        """The client area's absolute x, y, width, height."""
        out = self.x("xwininfo", "-id", str(window))
        get = lambda key: int(re.search(key + r":\s+(-?\d+)", out).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"),
                get("Width"), get("Height"))

    def map_state(self, window):
        return re.search(r"Map State:\s+(\w+)", self.x("xwininfo", "-id", str(window))).group(1)

    def prop(self, window, name):
        return self.x("xprop", "-id", str(window), name).strip()

    def frame_extents(self, window):
        out = self.prop(window, "_NET_FRAME_EXTENTS")
        m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else None  # left, right, top, bottom

    def drawn_frame(self, window):
        """left, right, top, bottom of what the window manager put around a window's client
        area, read from the client area's place inside its top-level window."""
        x, y, client = 0, 0, None
        while True:
            info = self.x("xwininfo", "-tree", "-id", str(window))
            info += self.x("xwininfo", "-id", str(window))
            get = lambda key: re.search(key + r":\s+(\S+)", info).group(1)  # noqa: E731
            width, height = int(get("Width")), int(get("Height"))
            client = client or (width, height)
            if get("Parent window id") == get("Root window id"):
                break
            x, y = x + int(get("Relative upper-left X")), y + int(get("Relative upper-left Y"))
            window = int(get("Parent window id"), 16)
        return (x, width - x - client[0], y, height - y - client[1])

    def frame(self, window):
        """The frame as the window manager tells it, or where it tells none (i3), as it drew
        it."""
        return self.frame_extents(window) or self.drawn_frame(window)

    def outer(self, window):
        x, y, w, h = self.geometry(window)
        left, right, top, bottom = self.frame(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def pointer_grabbed(self):
        """Whether a client holds the pointer, as a window manager does from a press on its frame
        until the release: a grab of our own fails then, and is let go at once otherwise."""
        from Xlib import X, display
        d = display.Display(self.env["DISPLAY"])
        try:
            status = d.screen().root.grab_pointer(False, X.ButtonReleaseMask, X.GrabModeAsync,
                                                   X.GrabModeAsync, X.NONE, X.NONE, X.CurrentTime)
            if status == X.GrabSuccess:
                d.ungrab_pointer(X.CurrentTime)
                d.sync()
            return status == X.AlreadyGrabbed
        finally:
            d.close()

    def pixels(self, *points):
        """The colours the screen shows at the points (x, y), as "#RRGGBB": what the user sees,
        from the picture a compositor paints (xwd -root would show the windows it hides)."""
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True).stdout
        # P6, width, height, maximum, each followed by one blank, then the rows.
        fields = ppm.split(maxsplit=4)
        width, pixels = int(fields[1]), fields[4]
        return ["#%02X%02X%02X" % tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
                for x, y in points]

    def composited(self):
        """Whether a compositing manager paints the screen (it owns the screen's selection)."""
        from Xlib import display
        d = display.Display(self.env["DISPLAY"])
        try:
            owner = d.get_selection_owner(d.intern_atom("_NET_WM_CM_S0"))
            return getattr(owner, "id", owner) != 0
        finally:
            d.close()

    def focused_window(self):
        out = self.x("xdotool", "getwindowfocus", "-f").strip()
        return int(out) if out else None

    def click(self, window, x, y):
        """Clicks at a place in the window's client area, in pixels."""
        # xdotool's --sync waits for the pointer to move, which it never does
        # when it is already there: start from a place no test clicks, a pixel inside the
        # corner, where KWin's screen edges do not hold the pointer.
        self.x("xdotool", "mousemove", "--sync", "1", "1", "mousemove", "--sync", "--window",
               str(window), str(x), str(y), "click", "1")

    def type(self, text):
        self.x("xdotool", "type", "--delay", "5", text)

    def key(self, *keys):
        self.x("xdotool", "key", *keys)


# --- AT-SPI ------------------------------------------------------------------

def accessible_app(pid, timeout=PATIENCE):
    import pyatspi

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        return None
    return wait_for(find, timeout, what="the program on the accessibility bus")


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_accessible(app, role, name=None):
    for acc in descendants(app):
        if acc.getRoleName() == role and (name is None or acc.name == name):
            return acc
    return None


def extents(acc):
    """x, y, width, height on the screen, as a screen reader or magnifier reads them."""
    import pyatspi
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def press(acc):
    """Presses a button as an assistive client does, through its Press action."""
    action = acc.queryAction()
    return action.doAction(next(i for i in range(action.nActions) if action.getName(i) == "Press"))


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def states(acc):
    import pyatspi
    s = acc.getState()
    return {name for name, value in (("showing", pyatspi.STATE_SHOWING),
                                     ("focused", pyatspi.STATE_FOCUSED),
                                     ("enabled", pyatspi.STATE_ENABLED),
                                     ("editable", pyatspi.STATE_EDITABLE),
                                     ("read only", pyatspi.STATE_READ_ONLY))
            if s.contains(value)}
