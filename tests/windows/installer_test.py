#!/usr/bin/env python3
"""The installer under Wine, silently as an office's IT might run it: it puts
the program for this user under %LOCALAPPDATA%\\Programs with a Start-menu
entry named like the program and an entry under Apps; the uninstaller, run
silently too, takes all of it away again and leaves nothing in %TEMP%. While
the installed program runs, neither changes anything and both end with a
status other than 0; run by a user, they ask in Chinese to close it.

Usage: installer_test.py SETUP.exe PROGRAM.exe VERSION READER.exe
READER is tests/windows/reader.cpp built for Windows.
"""

import json
import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "testing"))

from desktop import wait_for  # noqa: E402
from query_window import CAPTION  # noqa: E402
from wine import WineSession  # noqa: E402

INSTALLER = PROGRAM = VERSION = READER = None
UNINSTALL_KEY = ("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                 "\\chengji-chaxun")
OWNER = "禾县人社局办公室"
TIMEOUT = 120
IDCANCEL, IDRETRY = 2, 4


def desktop_entry_name():
    with open(os.path.join(SOURCE, "packaging", "chengji-chaxun.desktop.in"),
              encoding="utf-8") as f:
        return next(line[5:].rstrip("\n") for line in f if line.startswith("Name="))


class Installation:
    """Where the installer puts things in a session's prefix, and what they hold."""

    def __init__(self, wine):
        self.wine = wine
        self.folder = os.path.join(wine.local_app_data(), "Programs", "chengji-chaxun")
        self.windows_folder = (f"C:\\users\\{wine.user_name()}\\AppData\\Local\\Programs"
                               "\\chengji-chaxun")
        self.program = os.path.join(self.folder, "chengji-chaxun.exe")
        self.uninstaller = os.path.join(self.folder, "uninstall.exe")
        self.shortcut = os.path.join(wine.start_menu(), desktop_entry_name() + ".lnk")
        self.temp = wine.temp_folder()
        os.makedirs(self.temp, exist_ok=True)
        self.temp_before = sorted(os.listdir(self.temp))

    def install(self):
        return self.wine.run(INSTALLER, "/S", timeout=TIMEOUT)[0]

    def entry(self):
        return self.wine.registry_key(UNINSTALL_KEY)

    def uninstall_quietly(self):
        """Runs the entry's QuietUninstallString, as IT's tools do; returns
        its status."""
        m = re.fullmatch(r'"([^"]+)" (/S) (_\?=.+)', self.entry()["QuietUninstallString"])
        return self.wine.run(*m.groups(), timeout=TIMEOUT)[0]

    def uninstall_plainly(self):
        """Starts uninstall.exe /S as a user's own script might: Windows runs
        a copy of it from %TEMP% and it returns at once."""
        return self.wine.run(self.uninstaller, "/S", timeout=TIMEOUT)[0]

    def state(self):
        """What is installed: the folder's files with their sizes and
        times, the shortcut's contents, the entry under Apps."""
        files = {}
        if os.path.isdir(self.folder):
            for name in sorted(os.listdir(self.folder)):
                info = os.stat(os.path.join(self.folder, name))
                files[name] = (info.st_size, info.st_mtime_ns)
        shortcut = None
        if os.path.exists(self.shortcut):
            with open(self.shortcut, "rb") as f:
                shortcut = f.read()
        return files, shortcut, self.entry()

    def wait_until_removed(self):
        """The uninstaller's work ends after its status, in the copy that a
        hidden command interpreter starts and whose file it deletes after;
        waits for the program folder and whatever the run left in %TEMP% to
        go."""
        wait_for(lambda: not os.path.exists(self.folder), TIMEOUT, 0.1,
                 "the program folder to be removed")
        wait_for(lambda: sorted(os.listdir(self.temp)) == self.temp_before, TIMEOUT, 0.1,
                 "the uninstaller's files in %TEMP% to be removed")
        wait_for(lambda: not self.wine.programs(), TIMEOUT, 0.1, "the uninstaller to end")


def message_box(wine, caption):
    """The message box titled caption: its texts and its buttons' ids, or
    None while there is none."""
    status, out, _ = wine.run(READER, "read", caption, timeout=TIMEOUT)
    if status != 0:
        return None
    lines = [json.loads(line) for line in out.splitlines() if line.strip()]
    box = next((w for w in lines if w["kind"] == "window" and w["class"] == "#32770"
                and w["text"] == caption and w["visible"]), None)
    if box is None:
        return None
    children = [c for c in lines if c["kind"] == "child" and c["parent"] == box["hwnd"]]
    return {"texts": [c["text"] for c in children if c["class"] == "Static" and c["text"]],
            "buttons": sorted(c["id"] for c in children if c["class"] == "Button")}


class InstallerTest(unittest.TestCase):
    def assert_installed(self, installation):
        with open(PROGRAM, "rb") as built, open(installation.program, "rb") as installed:
            self.assertEqual(installed.read(), built.read())
        self.assertTrue(os.path.isfile(installation.uninstaller))
        with open(installation.shortcut, "rb") as f:
            self.assertIn("chengji-chaxun.exe".encode("utf-16-le"), f.read())
        entry = installation.entry()
        self.assertIsNotNone(entry, "no entry under Apps")
        folder = installation.windows_folder
        for name, expected in (("DisplayName", desktop_entry_name()),
                               ("DisplayVersion", VERSION), ("Publisher", OWNER),
                               ("InstallLocation", folder),
                               ("UninstallString", f'"{folder}\\uninstall.exe" _?={folder}'),
                               ("QuietUninstallString",
                                f'"{folder}\\uninstall.exe" /S _?={folder}'),
                               ("DisplayIcon", f"{folder}\\chengji-chaxun.exe,0")):
            with self.subTest(value=name):
                self.assertEqual(entry.get(name), expected)

    def assert_removed(self, installation):
        self.assertFalse(os.path.exists(installation.folder))
        self.assertFalse(os.path.exists(installation.shortcut))
        self.assertFalse(installation.entry())
        self.assertEqual(sorted(os.listdir(installation.temp)), installation.temp_before)

    def test_installs_and_uninstalls_silently(self):
        with WineSession.for_test_run(display=False) as wine:
            installation = Installation(wine)
            for way in ("uninstall_quietly", "uninstall_plainly"):
                with self.subTest(uninstall=way):
                    self.assertEqual(installation.install(), 0)
                    self.assert_installed(installation)
                    self.assertEqual(getattr(installation, way)(), 0)
                    installation.wait_until_removed()
                    self.assert_removed(installation)

    def test_leaves_a_running_program_alone(self):
        with WineSession.for_test_run() as wine:
            installation = Installation(wine)
            self.assertEqual(installation.install(), 0)
            process = wine.launch(installation.program)
            try:
                window = wait_for(lambda: wine.desktop.find_window(CAPTION, visible=True), 60,
                                  what="the installed program's window")
                installed = installation.state()
                program = wine.programs()[0]

                self.assertNotEqual(installation.install(), 0)
                self.assertEqual(installation.state(), installed)
                self.assertNotEqual(installation.uninstall_quietly(), 0)
                self.assertEqual(installation.state(), installed)
                others = [c for c in wine.programs() if "chengji-chaxun.exe" not in c]
                self.assertEqual(others, [], "an uninstaller still runs")
                # Started plainly, uninstall.exe returns before the check;
                # its copy in %TEMP% finds the program running and goes.
                self.assertEqual(installation.uninstall_plainly(), 0)
                wait_for(lambda: sorted(os.listdir(installation.temp))
                         == installation.temp_before, TIMEOUT, 0.1,
                         "the uninstaller's files in %TEMP% to be removed")
                wait_for(lambda: wine.programs() == [program], TIMEOUT, 0.1,
                         "the uninstaller to end")
                self.assertEqual(installation.state(), installed)
            finally:
                wait_for(lambda: wine.desktop.focused_window() == window, what="the focus")
                wine.desktop.key("alt+F4")
                process.wait(30)
                wine.output(process)

            # Once the program has ended, both do their work.
            self.assertEqual(installation.state(), installed)
            self.assertEqual(installation.install(), 0)
            self.assert_installed(installation)
            self.assertEqual(installation.uninstall_quietly(), 0)
            installation.wait_until_removed()
            self.assert_removed(installation)

    def test_asks_a_user_to_close_a_running_program(self):
        name = desktop_entry_name()
        with WineSession.for_test_run() as wine:
            installation = Installation(wine)
            self.assertEqual(installation.install(), 0)
            uninstall = re.fullmatch(r'"([^"]+)" (_\?=.+)', installation.entry()["UninstallString"])
            program = wine.launch(installation.program)
            try:
                window = wait_for(lambda: wine.desktop.find_window(CAPTION, visible=True), 60,
                                  what="the installed program's window")
                installed = installation.state()
                for command, caption, action in (((INSTALLER,), f"{name} 安装", "安装"),
                                                 (uninstall.groups(), f"{name} 卸载", "卸载")):
                    with self.subTest(caption=caption):
                        process = wine.launch(*command)
                        box = wait_for(lambda: message_box(wine, caption), 60,
                                       what="the message box")
                        self.assertEqual(box["texts"], [
                            f"{name}正在运行，无法{action}。\r\n\r\n"
                            f"请先关闭它，再点“重试”；点“取消”则退出{action}。"])
                        self.assertEqual(box["buttons"], [IDCANCEL, IDRETRY])
                        # Closing the box is 取消.
                        wine.run(READER, "close", caption, timeout=TIMEOUT)
                        self.assertEqual(process.wait(TIMEOUT), 2)
                        wine.output(process)
                        self.assertEqual(installation.state(), installed)
            finally:
                wait_for(lambda: wine.desktop.focused_window() == window, what="the focus")
                wine.desktop.key("alt+F4")
                program.wait(30)
                wine.output(program)

    def test_a_cancelled_uninstall_removes_nothing(self):
        name = desktop_entry_name()
        with WineSession.for_test_run() as wine:
            installation = Installation(wine)
            self.assertEqual(installation.install(), 0)
            installed = installation.state()
            command = re.fullmatch(r'"([^"]+)" (_\?=.+)', installation.entry()["UninstallString"])
            # The uninstaller the user starts hands over to the one that
            # shows its pages, and returns.
            self.assertEqual(wine.run(*command.groups(), timeout=TIMEOUT)[0], 0)
            # Its window is titled "NAME 卸载" and what the page adds.
            search = ("xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(f"{name} 卸载"))
            window = wait_for(lambda: wine.desktop.x(*search).split(), 60, 0.2,
                              "the uninstaller's window")[0]
            caption = wine.desktop.x("xdotool", "getwindowname", window).rstrip("\n")
            # Closing it is 取消.
            wine.run(READER, "close", caption, timeout=TIMEOUT)
            wait_for(lambda: not wine.programs(), TIMEOUT, 0.1, "the uninstaller to end")
            self.assertEqual(installation.state(), installed)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    INSTALLER, PROGRAM, VERSION, READER = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
