#!/usr/bin/env python3
"""The Windows program file as Explorer and the loader read it: a window
program, its first icon the window's 48 x 48 picture at 8 bits per pixel
with the theme sizes beside it, the version block's Chinese texts as
written, one manifest with the settings the windows rely on, and the
candidate list the build compiled as the one language-neutral resource a
stamping tool replaces.

Usage: resources_test.py PROGRAM.exe VERSION LIST.bin
"""

import os
import sys
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "tools"))

import make_icon  # noqa: E402
import pe  # noqa: E402

sys.path.insert(0, os.path.join(SOURCE, "testing"))
from query_window import STANDARD_COST, list_cost  # noqa: E402

PROGRAM = VERSION = LIST = None
OWNER = "禾县人社局办公室"
ZH_CN, UTF16 = 0x0804, 1200


def desktop_entry_name():
    with open(os.path.join(SOURCE, "packaging", "chengji-chaxun.desktop.in"),
              encoding="utf-8") as f:
        return next(line[5:].rstrip("\n") for line in f if line.startswith("Name="))


def only(resources, kind):
    """The data of a resource type's first name, in its one language."""
    names = resources[kind]
    languages = names[min(names, key=lambda n: (isinstance(n, str), n))]
    assert len(languages) == 1, languages
    return next(iter(languages.values()))


class ProgramFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.file = pe.ProgramFile(PROGRAM)
        cls.resources = cls.file.resources()

    def test_is_a_64_bit_window_program(self):
        self.assertEqual(self.file.machine, 0x8664)
        self.assertEqual(self.file.subsystem, 2, "a console program would open a console window")

    def test_first_icon_is_the_windows_picture_with_the_theme_sizes(self):
        group = pe.icon_group(only(self.resources, pe.RT_GROUP_ICON))
        self.assertEqual(sorted(w for w, _, _, _ in group), sorted(make_icon.THEME_SIZES))
        icons = self.resources[pe.RT_ICON]
        for width, height, bits, icon in group:
            with self.subTest(size=width):
                image = pe.icon_image(next(iter(icons[icon].values())))
                self.assertEqual((image["width"], image["height"], image["bits"]),
                                 (width, height, bits))
                if image["format"] == "png":
                    continue
                palette, indices = make_icon.quantise(make_icon.render(width))
                transparent = [[palette[i][3] < 128 for i in row] for row in indices]
                self.assertEqual(image["mask"], transparent)
                if width == make_icon.GRID:
                    # The window's own icon: 256 colours, the same palette
                    # and pixels as the picture the window is given.
                    self.assertEqual(bits, 8)
                    self.assertEqual(image["palette"][:len(palette)],
                                     [c[:3] for c in palette])
                    self.assertEqual(image["pixels"], indices)
                else:
                    self.assertEqual(image["pixels"], [[palette[i] for i in row]
                                                       for row in indices])

    def test_version_block_reads_in_chinese(self):
        version, tables, translations = pe.version_info(
            only(self.resources, pe.RT_VERSION))
        numbers = tuple(int(n) for n in VERSION.split("."))
        self.assertEqual(version, numbers + (0,) * (4 - len(numbers)))
        self.assertEqual(translations, [(ZH_CN, UTF16)])
        self.assertEqual(list(tables), [f"{ZH_CN:04X}{UTF16:04X}"])
        strings = next(iter(tables.values()))
        name = desktop_entry_name()
        for key, expected in (("FileDescription", name), ("ProductName", name),
                              ("CompanyName", OWNER), ("FileVersion", VERSION),
                              ("ProductVersion", VERSION),
                              ("OriginalFilename", "chengji-chaxun.exe")):
            with self.subTest(key=key):
                self.assertEqual(strings.get(key), expected)
        self.assertIn(OWNER, strings["LegalCopyright"])

    def test_one_manifest_with_the_settings_the_windows_need(self):
        manifests = self.resources[pe.RT_MANIFEST]
        self.assertEqual(list(manifests), [1], "the loader reads manifest 1 of a program")
        root = ET.fromstring(only(self.resources, pe.RT_MANIFEST))
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "c": "urn:schemas-microsoft-com:compatibility.v1",
              "s5": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
              "s16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
        self.assertEqual(root.find("v1:assemblyIdentity", ns).get("version"),
                         ".".join((VERSION.split(".") + ["0"] * 4)[:4]))
        controls = root.find("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
        self.assertEqual((controls.get("name"), controls.get("version")),
                         ("Microsoft.Windows.Common-Controls", "6.0.0.0"))
        level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                          "v3:requestedExecutionLevel", ns)
        self.assertEqual(level.get("level"), "asInvoker")
        settings = root.find("v3:application/v3:windowsSettings", ns)
        self.assertEqual(settings.find("s5:dpiAware", ns).text, "true/pm")
        self.assertEqual(settings.find("s16:dpiAwareness", ns).text, "PerMonitorV2,PerMonitor")
        systems = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS",
                                                     ns)}
        self.assertEqual(systems, {
            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
        })

    def test_the_candidate_list_and_the_libsodium_notice_are_the_neutral_rcdata(self):
        with open(LIST, "rb") as f:
            compiled = f.read()
        rcdata = self.resources[pe.RT_RCDATA]
        self.assertEqual(set(rcdata), {"CANDIDATE_LIST", "LIBSODIUM_LICENSE"})
        self.assertEqual(rcdata["CANDIDATE_LIST"], {0: compiled})
        # libsodium is linked in: its ISC notice goes with the program file.
        self.assertEqual(set(rcdata["LIBSODIUM_LICENSE"]), {0})
        notice = rcdata["LIBSODIUM_LICENSE"][0].decode("utf-8")
        self.assertIn("ISC License", notice)
        self.assertIn("Frank Denis", notice)

    def test_the_program_handed_out_is_sealed_at_the_standard_cost(self):
        with open(PROGRAM, "rb") as f:
            self.assertEqual(list_cost(f.read()), STANDARD_COST)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    PROGRAM, VERSION, LIST = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
