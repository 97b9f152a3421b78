#!/usr/bin/env python3
"""The installer under Wine, silently as an office's IT might run it: it puts
the program for this user under %LOCALAPPDATA%\\Programs with a Start-menu
entry named like the program and an entry under Apps; the uninstaller, run
silently too, takes all of it away again.

Usage: installer_test.py SETUP.exe PROGRAM.exe VERSION
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "testing"))

from desktop import wait_for  # noqa: E402
from wine import WineSession  # noqa: E402

INSTALLER = PROGRAM = VERSION = None
UNINSTALL_KEY = ("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                 "\\chengji-chaxun")
OWNER = "禾县人社局办公室"


def desktop_entry_name():
    with open(os.path.join(SOURCE, "packaging", "chengji-chaxun.desktop.in"),
              encoding="utf-8") as f:
        return next(line[5:].rstrip("\n") for line in f if line.startswith("Name="))


class InstallerTest(unittest.TestCase):
    def test_installs_and_uninstalls_silently(self):
        with WineSession.for_test_run(display=False) as wine:
            folder = os.path.join(wine.local_app_data(), "Programs", "chengji-chaxun")
            windows_folder = (f"C:\\users\\{wine.user_name()}\\AppData\\Local\\Programs"
                              "\\chengji-chaxun")
            shortcut = os.path.join(wine.start_menu(), desktop_entry_name() + ".lnk")

            status, _, _ = wine.run(INSTALLER, "/S", timeout=120)
            self.assertEqual(status, 0)
            with open(PROGRAM, "rb") as built, \
                    open(os.path.join(folder, "chengji-chaxun.exe"), "rb") as installed:
                self.assertEqual(installed.read(), built.read())
            self.assertTrue(os.path.isfile(os.path.join(folder, "uninstall.exe")))
            with open(shortcut, "rb") as f:
                self.assertIn("chengji-chaxun.exe".encode("utf-16-le"), f.read())

            entry = wine.registry_key(UNINSTALL_KEY)
            self.assertIsNotNone(entry, "no entry under Apps")
            for name, expected in (("DisplayName", desktop_entry_name()),
                                   ("DisplayVersion", VERSION), ("Publisher", OWNER),
                                   ("InstallLocation", windows_folder),
                                   ("UninstallString", f'"{windows_folder}\\uninstall.exe"'),
                                   ("QuietUninstallString",
                                    f'"{windows_folder}\\uninstall.exe" /S'),
                                   ("DisplayIcon", f"{windows_folder}\\chengji-chaxun.exe,0")):
                with self.subTest(value=name):
                    self.assertEqual(entry.get(name), expected)

            # The uninstaller runs a copy of itself from the temporary folder
            # and returns at once; the copy does the work, so the test waits
            # for it to end rather than for any one of its steps.
            status, _, _ = wine.run(os.path.join(folder, "uninstall.exe"), "/S", timeout=120)
            self.assertEqual(status, 0)
            wait_for(lambda: not wine.programs(), timeout=120, interval=0.1,
                     what="the uninstaller's copy to end")
            self.assertFalse(os.path.exists(folder))
            self.assertFalse(os.path.exists(shortcut))
            self.assertFalse(wine.registry_key(UNINSTALL_KEY))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    INSTALLER, PROGRAM, VERSION = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
