#!/usr/bin/env python3
"""The stamper built for Windows, under Wine, against the one built for this
machine: the same bytes for the same template and list, a program the loader
maps with its new list, the faults with nothing written, and file names in
Chinese. The stamped files are read here on their own (pe.py), not with the
stamper's reader.

Usage: stamp_test.py NATIVE_STAMPER STAMPER.exe FIXTURES_DIR PROGRAM.exe
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "testing"))

import pe  # noqa: E402
from wine import WineSession  # noqa: E402

NATIVE = STAMPER = FIXTURES = PROGRAM = None
MAGIC = b"CJCXLIST"
RT_RCDATA = 10
LIST = "CANDIDATE_LIST"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def blob(size, seed):
    data = bytearray(MAGIC)
    state = seed
    while len(data) < size:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        data.append(state >> 16 & 0xFF)
    return bytes(data[:size])


def read(path):
    with open(path, "rb") as f:
        return f.read()


def without_list(resources):
    rest = dict(resources)
    rest[RT_RCDATA] = {name: languages for name, languages in rest[RT_RCDATA].items()
                       if name != LIST}
    return rest


class StampTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.wine = WineSession.for_test_run(display=False).start()
        cls.folder = tempfile.TemporaryDirectory(prefix="stamp-test-")

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        cls.folder.cleanup()

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def stamp_natively(self, template, list_path, output):
        return subprocess.run([NATIVE, template, list_path, output], capture_output=True,
                              text=True, timeout=120)

    def stamp_under_wine(self, template, list_path, output):
        status, _, err = self.wine.run(STAMPER, windows_path(template), windows_path(list_path),
                                       windows_path(output), timeout=120)
        return status, err

    def both(self, template, data, name):
        """Stamps data into template natively and under Wine; returns the
        bytes, once both are known to be the same."""
        list_path = self.path(name + ".bin")
        with open(list_path, "wb") as f:
            f.write(data)
        native, wine = self.path(name + "-native.exe"), self.path(name + "-wine.exe")
        done = self.stamp_natively(template, list_path, native)
        self.assertEqual(done.returncode, 0, done.stderr)
        status, err = self.stamp_under_wine(template, list_path, wine)
        self.assertEqual(status, 0, err)
        self.assertEqual(read(wine), read(native), "the Windows build wrote other bytes")
        return read(native)

    def check_stamped(self, template, stamped, data):
        before, after = pe.ProgramFile(template), pe.ProgramFile(stamped)
        self.assertEqual(after.checksum, pe.checksum(after.data, after.checksum_at))
        resources = after.resources()
        self.assertEqual(list(resources[RT_RCDATA][LIST].values()), [data])
        self.assertEqual(without_list(resources), without_list(before.resources()))
        self.assertEqual(after.section_data.get(".reloc"), before.section_data.get(".reloc"))
        self.assertEqual(after.relocations_size, before.relocations_size)
        for name, data_before in before.section_data.items():
            if name not in (".rsrc", ".reloc"):
                self.assertEqual(after.section_data[name], data_before, name)

    def test_fixtures_stamped_alike_and_loaded_with_their_new_list(self):
        # One resource script, and the list in a script of its own as the
        # program is built.
        for fixture in ("fixture", "fixture-merged"):
            template = os.path.join(FIXTURES, fixture + ".exe")
            own = next(iter(pe.ProgramFile(template).resources()[RT_RCDATA][LIST].values()))
            for name, data in (("own", own), ("short", blob(40, 1)), ("long", blob(300_001, 2))):
                with self.subTest(fixture=fixture, list=name):
                    stamped = self.both(template, data, f"{fixture}-{name}")
                    if data == own:
                        self.assertEqual(stamped, read(template))
                    self.check_stamped(template, self.path(f"{fixture}-{name}-native.exe"), data)
                    # The fixture exits with what it found in its list.
                    status, _, _ = self.wine.run(self.path(f"{fixture}-{name}-wine.exe"))
                    self.assertEqual(status, 1 + sum(data) % 200)

    def test_program(self):
        resources = pe.ProgramFile(PROGRAM).resources()
        if LIST not in resources.get(RT_RCDATA, {}):
            # A program with its rows compiled in: refused as no template.
            self.assert_refused(PROGRAM, blob(100, 3), "carries no candidate list")
            return
        own = next(iter(resources[RT_RCDATA][LIST].values()))
        self.assertEqual(self.both(PROGRAM, own, "program-own"), read(PROGRAM))
        data = own + blob(5000, 4)[len(MAGIC):]
        self.both(PROGRAM, data, "program-longer")
        self.check_stamped(PROGRAM, self.path("program-longer-native.exe"), data)

    def assert_refused(self, template, data, fault):
        list_path = self.path("refused.bin")
        with open(list_path, "wb") as f:
            f.write(data)
        output = self.path("refused.exe")
        done = self.stamp_natively(template, list_path, output)
        self.assertEqual(done.returncode, 1)
        self.assertIn(fault, done.stderr)
        status, err = self.stamp_under_wine(template, list_path, output)
        self.assertEqual(status, 1)
        self.assertIn(fault, err)
        self.assertEqual(sorted(os.listdir(self.folder.name)).count("refused.exe"), 0)
        self.assertFalse([n for n in os.listdir(self.folder.name) if ".partial" in n])

    def test_refusals_write_nothing(self):
        for fixture, data, fault in (
                ("fixture-no-list", blob(100, 5), "carries no candidate list"),
                ("fixture-unstripped", blob(100, 5), "symbol table"),
                ("fixture", b"PK\3\4not a list", "is not a compiled candidate list")):
            with self.subTest(fixture=fixture, fault=fault):
                self.assert_refused(os.path.join(FIXTURES, fixture + ".exe"), data, fault)

    def test_paths_of_no_file_are_refused_alike(self):
        # A folder, a pipe with no writer and a device, as template and as
        # list: refused at once by both stampers, with the same words.
        pipe = self.path("pipe")
        if not os.path.exists(pipe):
            os.mkfifo(pipe)
        list_path = self.path("kinds.bin")
        with open(list_path, "wb") as f:
            f.write(blob(100, 7))
        template = os.path.join(FIXTURES, "fixture.exe")
        output = self.path("kinds.exe")
        words = "is a folder, a device or a pipe, not a file"
        for kind in (self.folder.name, pipe, "/dev/zero"):
            for args in ((kind, list_path), (template, kind)):
                with self.subTest(kind=kind, template=args[0] == kind):
                    done = self.stamp_natively(*args, output)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn(words, done.stderr)
                    status, err = self.stamp_under_wine(*args, output)
                    self.assertEqual(status, 1, err)
                    self.assertIn(words, err)
                    self.assertFalse(os.path.exists(output))
        os.remove(pipe)

    def test_chinese_file_names(self):
        folder = self.path("成绩")
        os.makedirs(folder, exist_ok=True)
        template = os.path.join(folder, "模板.exe")
        with open(template, "wb") as f:
            f.write(read(os.path.join(FIXTURES, "fixture.exe")))
        list_path = os.path.join(folder, "名单.bin")
        data = blob(1000, 6)
        with open(list_path, "wb") as f:
            f.write(data)
        output = os.path.join(folder, "查询程序.exe")
        for attempt in ("new", "replacing"):
            with self.subTest(output=attempt):
                status, err = self.stamp_under_wine(template, list_path, output)
                self.assertEqual(status, 0, err)
                self.check_stamped(template, output, data)
        self.assertEqual(sorted(os.listdir(folder)), sorted(["名单.bin", "查询程序.exe", "模板.exe"]))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    NATIVE, STAMPER, FIXTURES, PROGRAM = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
