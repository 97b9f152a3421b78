#!/usr/bin/env python3
"""The office kit as an office unpacks it: one folder with the template (the
program the build made), the tool and whatever DLLs it needs beside it, each
DLL with its licence, and 说明.txt readable in Notepad; names that are not
ASCII flagged as UTF-8. And the tool's own file as Explorer and the loader
read it: a window program with the program's icon, a Chinese version block
naming it and a manifest for Windows 7 and later.

Usage: office_kit_test.py KIT.zip PROGRAM.exe TOOL.exe VERSION LIST_FORMAT.h

LIST_FORMAT.h is the header that sets the most rows a program holds, which
the notes must give.
"""

import os
import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import pe  # noqa: E402

KIT = PROGRAM = TOOL = VERSION = LIST_FORMAT = None
TOOL_NAME = "生成查询程序"
UTF8_NAME = 0x800
WINDOWS_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
                "msvcrt.dll", "ole32.dll", "shell32.dll", "user32.dll"}


def first(resources, kind):
    names = resources[kind]
    return next(iter(names[min(names, key=lambda n: (isinstance(n, str), n))].values()))


class KitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(KIT)
        cls.entries = {info.filename: info for info in cls.zip.infolist()}
        cls.folder = f"chengji-chaxun-{VERSION}-office-kit/"

    def read(self, name):
        return self.zip.read(self.folder + name)

    def test_one_folder_with_the_template_the_tool_and_the_notes(self):
        self.assertTrue(all(name.startswith(self.folder) for name in self.entries))
        names = {name[len(self.folder):] for name in self.entries}
        self.assertLessEqual({"chengji-chaxun.exe", TOOL_NAME + ".exe", "说明.txt"}, names)
        with open(PROGRAM, "rb") as f:
            self.assertEqual(self.read("chengji-chaxun.exe"), f.read())
        with open(TOOL, "rb") as f:
            self.assertEqual(self.read(TOOL_NAME + ".exe"), f.read())
        # Each DLL the tool needs that Windows lacks, and nothing else: those
        # it imports and the CSV parser, which it loads when a list is read.
        needed = {n.lower() for n in pe_imports(TOOL)} - WINDOWS_DLLS | {"libcsv.dll"}
        dlls = {n for n in names if n.lower().endswith(".dll")}
        self.assertEqual({d.lower() for d in dlls}, needed)
        for dll in dlls:
            stem = dll[:-4]
            with self.subTest(dll=dll):
                self.assertTrue(any(n.startswith(stem) and n.endswith(".txt") for n in names),
                                "its licence and where its source comes from")

    def test_the_libsodium_notice_goes_with_the_template_and_the_tool(self):
        # libsodium is linked into both; its ISC licence asks that its notice go
        # with every copy.
        self.assertIn(b"ISC License", self.read("libsodium-LICENSE.txt"))
        for path in (PROGRAM, TOOL):  # the kit's copies are these files
            with self.subTest(path=path):
                resources = pe.ProgramFile(path).resources()
                self.assertIn(b"ISC License", resources[pe.RT_RCDATA]["LIBSODIUM_LICENSE"][0])

    def test_names_not_ascii_are_flagged_utf8(self):
        for name, info in self.entries.items():
            with self.subTest(name=name):
                self.assertEqual(bool(info.flag_bits & UTF8_NAME), not name.isascii())

    def test_notes_open_in_notepad_and_say_the_steps(self):
        data = self.read("说明.txt")
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "Notepad on Windows 7 needs the mark")
        text = data[3:].decode("utf-8")
        self.assertNotIn("\n", text.replace("\r\n", ""))
        with open(LIST_FORMAT, encoding="utf-8") as f:
            most_rows = re.search(r"kMaxRows = (\d+);", f.read()).group(1)
        for words in ("另存为", "CSV", "文本", "Excel", "WPS", TOOL_NAME + ".exe", "签名",
                      "都已加密", "取消", "只把程序发给可以看这份名单的人",
                      "先在 Excel 或 WPS 中关闭成绩表", most_rows):
            with self.subTest(words=words):
                self.assertIn(words, text)


def pe_imports(path):
    """The DLLs a program file imports, as its import directory names them."""
    f = pe.ProgramFile(path)
    data = f.data
    optional = struct.unpack_from("<I", data, 0x3C)[0] + 24
    rva, _ = struct.unpack_from("<II", data, optional + 112 + 1 * 8)
    at, names = f.offset(rva), []
    while True:
        name_rva = struct.unpack_from("<I", data, at + 12)[0]
        if not name_rva:
            return names
        start = f.offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode("ascii"))
        at += 20


class ToolFileTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.file = pe.ProgramFile(TOOL)
        cls.resources = cls.file.resources()

    def test_is_a_64_bit_window_program(self):
        self.assertEqual(self.file.machine, 0x8664)
        self.assertEqual(self.file.subsystem, 2, "a console program would open a console window")

    def test_carries_the_programs_icon(self):
        program = pe.ProgramFile(PROGRAM).resources()
        self.assertEqual(first(self.resources, pe.RT_GROUP_ICON),
                         first(program, pe.RT_GROUP_ICON))
        self.assertEqual(self.resources[pe.RT_ICON], program[pe.RT_ICON])

    def test_version_block_names_the_tool_in_chinese(self):
        version, tables, translations = pe.version_info(first(self.resources, pe.RT_VERSION))
        numbers = tuple(int(n) for n in VERSION.split("."))
        self.assertEqual(version, numbers + (0,) * (4 - len(numbers)))
        self.assertEqual(translations, [(0x0804, 1200)])
        strings = next(iter(tables.values()))
        self.assertEqual(strings["FileDescription"], TOOL_NAME)
        self.assertEqual(strings["OriginalFilename"], TOOL_NAME + ".exe")
        self.assertEqual(strings["FileVersion"], VERSION)

    def test_manifest_for_windows_7_and_later(self):
        self.assertEqual(list(self.resources[pe.RT_MANIFEST]), [1])
        root = ET.fromstring(first(self.resources, pe.RT_MANIFEST))
        ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
              "c": "urn:schemas-microsoft-com:compatibility.v1"}
        controls = root.find("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
        self.assertEqual(controls.get("name"), "Microsoft.Windows.Common-Controls")
        level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/"
                          "v3:requestedExecutionLevel", ns)
        self.assertEqual(level.get("level"), "asInvoker")
        systems = {e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS",
                                                     ns)}
        self.assertIn("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", systems)  # 7


if __name__ == "__main__":
    if len(sys.argv) != 6:
        raise SystemExit(__doc__)
    KIT, PROGRAM, TOOL, VERSION, LIST_FORMAT = sys.argv[1:6]
    unittest.main(argv=sys.argv[:1], verbosity=2)
