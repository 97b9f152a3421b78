"""Windows programs under Wine for tests, benchmarks and scripts: a Wine prefix
made for them, and a session on it with its own X desktop (testing.desktop),
locale and DPI.

A prefix takes some five seconds to make, so a test run makes one
(`wine.py prepare DIR`) and each session copies it. In the prefix 宋体 and
黑体 (and SimSun, SimHei) are Debian's Ming and Hei fonts, Wine's own fonts
(Marlett, which draws the title bar's buttons, Tahoma and the rest) are in its
Fonts folder, Wine draws its own window frames, so that the outer rectangle a
program reports is the one on the screen, and no Mono or Gecko installer is
offered.

Wine leaves its server and background services running after a program, and
they hold on to whatever output they inherited: a session starts them itself,
hands them and programs files rather than pipes, and ends them all
(`wineserver -k`). `wine.py end DIR` ends whatever still runs in the
prefixes under DIR and removes them, for a test run's last step.
`wine.py measure` prints what the set-up costs.

Needs Debian's wine, wine64 and fonts-wine, and for a display xvfb and openbox; the
locales given must be generated.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop  # noqa: E402

# The 64-bit loader itself: the wine wrapper would remind of 32-bit Wine.
WINE = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"

UMING = "AR PL UMing CN"
ZENHEI = "WenQuanYi Zen Hei"
DROID = ("DroidSansFallbackFull.ttf", "Droid Sans Fallback")
FONT_REPLACEMENTS = {"宋体": UMING, "SimSun": UMING, "新宋体": UMING, "NSimSun": UMING,
                     "黑体": ZENHEI, "SimHei": ZENHEI}
# Characters a face lacks are drawn from these, in order, as on Linux.
FONT_LINKS = {UMING: [("wqy-zenhei.ttc", ZENHEI), DROID],
              ZENHEI: [("uming.ttc", UMING), DROID]}

# Debian's fonts-wine. Debian's Wine looks for its fonts beside its data
# folder, where there are none, so a prefix links them into its Fonts folder,
# which Wine reads at every start.
WINE_FONTS = "/usr/share/wine/fonts"

STARTUP_TIMEOUT = 60

# A test run's directory (WINE_TEST_DIR) holds these prefixes and the sessions.
TEMPLATE = "template"
DIRECT = "direct"
SESSIONS = "sessions"


def wine_environment(prefix, locale="C.UTF-8"):
    env = dict(os.environ)
    for key in ("WAYLAND_DISPLAY", "DISPLAY", "LANGUAGE", "WINEARCH"):
        env.pop(key, None)
    env.update(WINEPREFIX=os.path.abspath(prefix), WINEDEBUG="-all", LANG=locale, LC_ALL=locale,
               # No Mono or Gecko installer dialog, and no menu entries written
               # into the user's own desktop for shortcuts made in the prefix.
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    return env


class WineToolFailed(subprocess.CalledProcessError):
    """A Wine tool's failure, told with the end of what Wine said."""

    def __str__(self):
        return super().__str__() + (f" Wine said:\n{self.stderr}" if self.stderr else "")


def _run(args, env, timeout):
    """Runs a Wine tool with no inherited output, so that nothing it leaves
    running holds a caller's pipe. Its error output goes to a file, with
    Wine's error messages on, and the end of it comes with a failure: many
    of Wine's own failures are only an error message and a status of 1."""
    with tempfile.TemporaryFile() as errors:
        status = subprocess.run(args, env=dict(env, WINEDEBUG="fixme-all"),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=errors, timeout=timeout).returncode
        if status:
            errors.seek(0)
            said = errors.read().decode("utf-8", "replace").splitlines()[-20:]
            raise WineToolFailed(status, args, stderr="\n".join(said))


def _reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _reg_multi_string(items):
    data = "".join(item + "\0" for item in items) + "\0"
    return "hex(7):" + ",".join(f"{b:02x}" for b in data.encode("utf-16-le"))


def registry_file(keys):
    """A .reg file as regedit reads it: UTF-16LE with a byte-order mark.
    keys maps a key to its values; a value is a str, an int (DWORD) or a
    list of str (multi-string)."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in keys.items():
        lines.append(f"[{key}]")
        for name, value in values.items():
            if isinstance(value, int):
                data = f"dword:{value:08x}"
            elif isinstance(value, list):
                data = _reg_multi_string(value)
            else:
                data = _reg_string(value)
            lines.append(f"{_reg_string(name)}={data}")
        lines.append("")
    return "\ufeff" + "\r\n".join(lines) + "\r\n"


def import_registry(env, keys, directory):
    path = os.path.join(directory, "settings.reg")
    with open(path, "w", encoding="utf-16-le", newline="") as f:
        f.write(registry_file(keys))
    _run([WINE, "regedit", "/S", path], env, STARTUP_TIMEOUT)
    os.remove(path)


def end_prefix(env, timeout=30):
    """Ends every Wine process of the prefix and its server."""
    subprocess.run(["wineserver", "-k"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
    subprocess.run(["wineserver", "-w"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)


def copy_prefix(source, destination):
    """Copies a prefix. The user's Desktop, Documents and the like are links
    into the prefix's own home; the copy's links lead into the copy's home,
    so that no two sessions share a folder."""
    shutil.copytree(source, destination, symlinks=True)
    home, copied_home = os.path.join(source, "home"), os.path.join(destination, "home")
    users = os.path.join(destination, "drive_c", "users")
    for user in os.listdir(users):
        for name in os.listdir(os.path.join(users, user)):
            link = os.path.join(users, user, name)
            if os.path.islink(link) and os.readlink(link).startswith(home):
                target = copied_home + os.readlink(link)[len(home):]
                os.remove(link)
                os.symlink(target, link)


def link_wine_fonts(prefix):
    fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
    os.makedirs(fonts, exist_ok=True)
    for name in sorted(os.listdir(WINE_FONTS)):
        if name.lower().endswith(".ttf"):
            os.symlink(os.path.join(WINE_FONTS, name), os.path.join(fonts, name))


def _tried(action, again, tries=3):
    """Runs action; when a Wine tool in it fails, says so, runs again and
    tries once more, at most tries times in all."""
    for attempt in range(1, tries + 1):
        try:
            return action()
        except subprocess.CalledProcessError as failure:
            print(f"{failure} (try {attempt} of {tries})", file=sys.stderr)
            if attempt == tries:
                raise
            again()


def _init_prefix(path, env):
    """Runs wineboot --init. On a busy machine it now and then gives up at
    once (status 53, before it has made anything worth keeping); the prefix
    is then made again from nothing."""
    def clear():
        end_prefix(env)
        for name in os.listdir(path):
            if name != "home":
                target = os.path.join(path, name)
                if os.path.isdir(target) and not os.path.islink(target):
                    shutil.rmtree(target)
                else:
                    os.remove(target)
    _tried(lambda: _run([WINE, "wineboot", "--init"], env, STARTUP_TIMEOUT * 3), clear)


def start_server(env):
    """Starts the prefix's server, to run until it is ended, with no output,
    and the services that its first program starts. That first program has
    now and then ended at once with a status of 1; the server is then ended
    and started again."""
    def start():
        subprocess.Popen(["wineserver", "-p"], env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).wait(
                             STARTUP_TIMEOUT)
        _run([WINE, "wineboot"], env, STARTUP_TIMEOUT)
    _tried(start, lambda: end_prefix(env))


def make_prefix(path):
    """Makes a prefix for tests at path (which must not exist); returns the
    seconds it took."""
    start = time.monotonic()
    env = wine_environment(path)
    home = os.path.join(path, "home")  # the shell folders link into no real home
    os.makedirs(home)
    env["HOME"] = home
    try:
        _init_prefix(path, env)
        link_wine_fonts(path)
        links = ("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion"
                 "\\FontLink\\SystemLink")
        import_registry(env, {
            "HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements": FONT_REPLACEMENTS,
            links: {face: [f"{file},{name}" for file, name in chain]
                    for face, chain in FONT_LINKS.items()},
            "HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver": {"Decorated": "N"},
        }, home)
    finally:
        end_prefix(env)
    return time.monotonic() - start


class WineSession:
    """A Wine prefix of its own (a copy of template, or made anew), with a
    display, a locale and a DPI; the Wine server and services run until
    stop()."""

    def __init__(self, template=None, locale="zh_CN.UTF-8", dpi=96, display=True,
                 directory=None):
        self.template = template
        self.locale = locale
        self.dpi = dpi
        self.desktop = Desktop() if display else None
        # Under the test run's own directory, where `wine.py end` finds a
        # session that a killed test left behind.
        if directory:
            os.makedirs(directory, exist_ok=True)
        self.tmp = tempfile.TemporaryDirectory(prefix="wine-session-", dir=directory)
        self.prefix = os.path.join(self.tmp.name, "prefix")
        self.env = None
        self.setup_seconds = None
        self.launches = 0

    @classmethod
    def for_test_run(cls, **kwargs):
        """A session on a copy of the test run's template prefix, or on a new
        prefix outside a test run."""
        directory = os.environ.get("WINE_TEST_DIR")
        if directory:
            kwargs.update(template=os.path.join(directory, TEMPLATE),
                          directory=os.path.join(directory, SESSIONS))
        return cls(**kwargs)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        start = time.monotonic()
        if self.template and os.path.isdir(self.template):
            copy_prefix(self.template, self.prefix)
        else:
            make_prefix(self.prefix)
        if self.desktop:
            self.desktop.start()
        self.env = wine_environment(self.prefix, self.locale)
        self.env["HOME"] = os.path.join(self.prefix, "home")
        if self.desktop:
            self.env["DISPLAY"] = self.desktop.env["DISPLAY"]
        self._begin()
        self.setup_seconds = time.monotonic() - start
        return self

    def _begin(self):
        # The DPI is read as the desktop starts: set it, end what the import
        # started, then start the server and services that stay.
        import_registry(self.env, {"HKEY_CURRENT_USER\\Control Panel\\Desktop":
                                   {"LogPixels": self.dpi}}, self.tmp.name)
        end_prefix(self.env)
        start_server(self.env)

    def restart(self, locale=None, dpi=None):
        """Ends every program and starts the session again, with another
        locale or DPI."""
        end_prefix(self.env)
        self.locale = locale or self.locale
        self.dpi = dpi or self.dpi
        self.env.update(LANG=self.locale, LC_ALL=self.locale)
        self._begin()

    def stop(self):
        if self.env:
            try:
                end_prefix(self.env)
            except subprocess.TimeoutExpired:
                pass
        if self.desktop:
            self.desktop.stop()
        self.tmp.cleanup()

    # --- programs ----------------------------------------------------------

    def launch(self, program, *args, environment=None):
        """Starts a Windows program (a Linux path or a Windows one), with
        the session's environment and the given variables; its output goes
        to files of its own, so that programs running at once in the session
        keep theirs apart, read (and removed) with output()."""
        self.launches += 1
        out, err = (open(os.path.join(self.tmp.name, f"launch-{self.launches}.{name}"), "w+b")
                    for name in ("stdout", "stderr"))
        env = dict(self.env, **(environment or {}))
        process = subprocess.Popen([WINE, program, *args], env=env, stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err)
        process.output_files = (out, err)
        return process

    @staticmethod
    def output(process):
        texts = []
        for f in process.output_files:
            f.seek(0)
            texts.append(f.read().decode("utf-8", "replace"))
            f.close()
            os.remove(f.name)
        return texts

    def run(self, program, *args, timeout=60):
        """Runs a Windows program to its end; returns its status, output and
        error output."""
        process = self.launch(program, *args)
        try:
            status = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            self.output(process)
            raise
        return (status, *self.output(process))

    def programs(self):
        """The command lines of the programs running in the prefix, apart
        from Wine's server and its services (C:\\windows\\...): also those
        that a program started and left running, as an uninstaller does that
        returns while a copy of it does the work."""
        entry = ("WINEPREFIX=" + os.path.abspath(self.prefix)).encode()
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if entry not in f.read().split(b"\0"):
                        continue
                if os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("wineserver"):
                    continue
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            except OSError:  # ended meanwhile
                continue
            if not command.lower().startswith("c:\\windows\\"):
                found.append(command)
        return found

    # --- the prefix --------------------------------------------------------

    def user_name(self):
        users = os.path.join(self.prefix, "drive_c", "users")
        return next(n for n in sorted(os.listdir(users)) if n != "Public")

    def unix_path(self, windows_path):
        """The file in the prefix behind a C: path."""
        drive, _, rest = windows_path.partition(":")
        if drive.upper() != "C":
            raise ValueError(f"not on C: {windows_path}")
        return os.path.join(self.prefix, "drive_c", *[p for p in rest.split("\\") if p])

    def local_app_data(self):
        return self.unix_path(f"C:\\users\\{self.user_name()}\\AppData\\Local")

    def temp_folder(self):
        """The user's temporary folder, %TEMP%."""
        status, out, _ = self.run("C:\\windows\\system32\\cmd.exe", "/d", "/c", "echo %TEMP%")
        if status != 0:
            raise RuntimeError("cmd could not tell %TEMP%")
        return self.unix_path(out.strip())

    def start_menu(self):
        return self.unix_path(f"C:\\users\\{self.user_name()}\\AppData\\Roaming\\Microsoft"
                              "\\Windows\\Start Menu\\Programs")

    def registry_key(self, key):
        """The values of a registry key as regedit exports them, names to
        text; None when the key does not exist."""
        path = os.path.join(self.tmp.name, "export.reg")
        if os.path.exists(path):
            os.remove(path)
        subprocess.run([WINE, "regedit", "/E", path, key], env=self.env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=STARTUP_TIMEOUT)
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-16") as f:
            return parse_registry_export(f.read(), key)


def parse_registry_export(text, key):
    """Values of the one key in regedit's export: string values as text,
    others as regedit writes them."""
    values, current = {}, None
    for line in text.splitlines():
        if line.startswith("["):
            current = line.strip("[]")
            continue
        if current is None or current.lower() != key.lower() or "=" not in line:
            continue
        name, _, data = line.partition("=")
        name = "" if name == "@" else _unquote(name)
        values[name] = _unquote(data) if data.startswith('"') else data
    return values


def _unquote(text):
    body = text[1:-1]
    out, i = [], 0
    while i < len(body):
        if body[i] == "\\" and i + 1 < len(body):
            i += 1
        out.append(body[i])
        i += 1
    return "".join(out)


def end_all(directory):
    """Ends the Wine server and programs of every prefix under directory."""
    for root, dirs, _ in os.walk(directory):
        if "drive_c" in dirs:
            end_prefix(wine_environment(root))
            dirs.clear()


def prepare_run(directory):
    """For a test run in directory: the template prefix that sessions copy,
    and beside it a prefix for programs run straight through Wine, whose
    server is started here, with no output, and left running until
    end_all()."""
    if os.path.exists(directory):
        end_all(directory)
        shutil.rmtree(directory)
    os.makedirs(directory)
    seconds = make_prefix(os.path.join(directory, TEMPLATE))
    direct = os.path.join(directory, DIRECT)
    copy_prefix(os.path.join(directory, TEMPLATE), direct)
    start_server(wine_environment(direct))
    return seconds


def measure():
    """Prints what the Wine set-up costs here: making a prefix, a session on
    a copy of it with its own display, and a restart with another DPI."""
    with tempfile.TemporaryDirectory(prefix="wine-measure-") as directory:
        start = time.monotonic()
        made = prepare_run(directory)
        prepared = time.monotonic() - start
        os.environ["WINE_TEST_DIR"] = directory
        try:
            session = WineSession.for_test_run()
            with session:
                start = time.monotonic()
                session.restart(dpi=144)
                restarted = time.monotonic() - start
            print(f"prefix made: {made:.1f} s; test run prepared: {prepared:.1f} s; "
                  f"session with its display: {session.setup_seconds:.1f} s; "
                  f"restart at another DPI: {restarted:.1f} s")
        finally:
            end_all(directory)


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "measure":
        measure()
    elif len(sys.argv) == 3 and sys.argv[1] == "prepare":
        start = time.monotonic()
        seconds = prepare_run(os.path.abspath(sys.argv[2]))
        print(f"Wine prefix made in {seconds:.1f} s, ready in {time.monotonic() - start:.1f} s")
    elif len(sys.argv) == 3 and sys.argv[1] == "end":
        # The prefixes take some 700 MB each; the next run makes them anew.
        if os.path.isdir(sys.argv[2]):
            end_all(sys.argv[2])
            shutil.rmtree(sys.argv[2], ignore_errors=True)
    else:
        raise SystemExit("usage: wine.py prepare DIR | wine.py end DIR | wine.py measure")


if __name__ == "__main__":
    main()
