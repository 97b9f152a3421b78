#!/usr/bin/python3
"""Builds the Debian package from a finished build, checks it with lintian,
unpacks it, validates the desktop entry and the AppStream metainfo in it,
and starts the program from it on a real X desktop.

Usage: package_test.py BUILD_DIR
"""

import glob
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from desktop import Desktop, wait_for  # noqa: E402
from query_window import CAPTION, STANDARD_COST, TEST_COST, list_cost  # noqa: E402

BUILD = None
APP_ID = "cn.hexian.rsj.ChengjiChaxun"


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="package-test-")
        out = os.path.join(cls.tmp.name, "out")
        made = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                   "-B", out)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        cls.deb = glob.glob(os.path.join(out, "*.deb"))[0]
        cls.root = os.path.join(cls.tmp.name, "root")
        unpacked = run("dpkg-deb", "-x", cls.deb, cls.root)
        if unpacked.returncode != 0:
            raise AssertionError("dpkg-deb failed:\n" + unpacked.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_lintian_finds_no_error(self):
        result = run("lintian", "--fail-on", "error", self.deb)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_dependencies_name_qt_and_the_fonts(self):
        depends = run("dpkg-deb", "-f", self.deb, "Depends").stdout
        for package in ("libqt6widgets6", "libqt6gui6", "libsodium23", "fonts-arphic-uming",
                        "fonts-wqy-zenhei", "fonts-droid-fallback"):
            self.assertIn(package, depends)

    def test_the_packaged_program_carries_the_builds_sealing_cost(self):
        # The package made from a build for tests carries the test cost; one
        # from any other build (scripts/package.sh) the standard cost.
        with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
            test_build = "SEAL_WITH_TEST_COST:BOOL=ON\n" in f.read()
        with open(self.path("bin", "chengji-chaxun"), "rb") as f:
            self.assertEqual(list_cost(f.read()), TEST_COST if test_build else STANDARD_COST)

    def test_desktop_entry_and_metainfo_validate(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        result = run("desktop-file-validate", entry)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Name=" + CAPTION + "\n", text)
        self.assertIn("Icon=" + APP_ID + "\n", text)
        result = run("appstreamcli", "validate", "--no-net",
                     self.path("share", "metainfo", APP_ID + ".metainfo.xml"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_icons_are_in_the_hicolor_theme_at_every_size(self):
        for size in (16, 24, 32, 48, 64, 128, 256):
            icon = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
            with open(icon, "rb") as f:
                head = f.read(26)
            width, height, depth, colour_type = struct.unpack(">IIBB", head[16:26])
            self.assertEqual((width, height), (size, size))
            self.assertEqual((depth, colour_type), (8, 3))  # 8-bit palette

    def test_the_packaged_program_starts_and_shows_its_window(self):
        with Desktop() as desktop:
            process = desktop.launch(self.path("bin", "chengji-chaxun"))
            try:
                wait_for(lambda: desktop.find_window(CAPTION, process.pid, visible=True),
                         what="the packaged program's window")
            finally:
                desktop.end_program(process)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    BUILD = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
