#!/usr/bin/python3
"""The office tool as a command under Wine, against the native list compiler
on the same lists: the same faults, line by line, for faulty lists, and for
clean ones a program whose list is the compiler's bytes. Whatever fails,
nothing is written and the template is never changed.

Usage: office_command_test.py TOOL COMPILER STAMPER TELEPHONE GOOD_LIST... -- BAD_LIST...

TOOL is 生成查询程序.exe with the template beside it; COMPILER the native
compile-candidate-list; STAMPER the native stamp-candidate-list, whose
program the tool's must be byte for byte.
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
import pe  # noqa: E402
from wine import WineSession  # noqa: E402

TOOL = COMPILER = STAMPER = TELEPHONE = None
GOOD, BAD = [], []
TEMPLATE = "chengji-chaxun.exe"
RT_RCDATA = 10
LIST_RESOURCE = "CANDIDATE_LIST"
session = None


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def compile_natively(list_path, telephone, out):
    run = subprocess.run([COMPILER, list_path, telephone, out], capture_output=True, text=True)
    return run.returncode, run.stderr


def fault_lines(stderr, path):
    """The "path:line: …" and "path: …" lines of an error output, the path
    taken off, less the closing count that each tool words its own way."""
    lines = [line[len(path):] for line in stderr.splitlines() if line.startswith(path + ":")]
    return [line for line in lines if not re.match(r": \d+ faults?; ", line)]


class OfficeCommandTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The tool and its template in a folder of the prefix, as the kit
        # unpacks, and the lists in another.
        cls.kit = session.unix_path("C:\\kit")
        cls.lists = session.unix_path("C:\\lists")
        for folder in (cls.kit, cls.lists):
            os.makedirs(folder, exist_ok=True)
        tool_folder = os.path.dirname(os.path.abspath(TOOL))
        shutil.copy(TOOL, os.path.join(cls.kit, "tool.exe"))
        for name in os.listdir(tool_folder):
            if name == TEMPLATE or name.lower().endswith(".dll"):
                shutil.copy(os.path.join(tool_folder, name), cls.kit)
        cls.template = os.path.join(cls.kit, TEMPLATE)
        cls.template_digest = digest(cls.template)

    def setUp(self):
        self.out = session.unix_path("C:\\out")
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        self.native = tempfile.TemporaryDirectory(prefix="office-command-")

    def tearDown(self):
        self.native.cleanup()
        self.assertEqual(digest(self.template), self.template_digest, "the template changed")

    def place(self, list_path):
        """The list in the prefix; its Windows path."""
        name = os.path.basename(list_path)
        shutil.copy(list_path, os.path.join(self.lists, name))
        return "C:\\lists\\" + name

    def tool(self, *args):
        # The kit's tool seals at the cost it ships with: the build's whole list takes minutes
        # on a busy machine of two cores.
        return session.run("C:\\kit\\tool.exe", *args, timeout=900)

    def test_faulty_lists_give_the_compilers_faults_and_write_nothing(self):
        for list_path in BAD:
            with self.subTest(list=os.path.basename(list_path)):
                status, expected = compile_natively(list_path, TELEPHONE,
                                                    os.path.join(self.native.name, "list.bin"))
                self.assertEqual(status, 1, expected)
                windows_path = self.place(list_path)
                status, out, err = self.tool(windows_path, TELEPHONE, "C:\\out\\new.exe")
                self.assertEqual(status, 1, err)
                self.assertEqual(out, "")
                self.assertTrue(fault_lines(err, windows_path), err)
                self.assertEqual(fault_lines(err, windows_path), fault_lines(expected, list_path))
                self.assertEqual(os.listdir(self.out), [])

    def test_clean_lists_are_written_as_the_compiler_writes_them(self):
        for list_path in GOOD:
            with self.subTest(list=os.path.basename(list_path)):
                blob = os.path.join(self.native.name, "list.bin")
                status, err = compile_natively(list_path, TELEPHONE, blob)
                self.assertEqual(status, 0, err)
                status, out, err = self.tool(self.place(list_path), TELEPHONE, "C:\\out\\new.exe")
                self.assertEqual((status, err), (0, ""))
                self.assertIn("new.exe", out)
                self.assertEqual(os.listdir(self.out), ["new.exe"])
                written = pe.ProgramFile(os.path.join(self.out, "new.exe")).resources()
                with open(blob, "rb") as f:
                    self.assertEqual(list(written[RT_RCDATA][LIST_RESOURCE].values()), [f.read()])
                stamped = os.path.join(self.native.name, "stamped.exe")
                subprocess.run([STAMPER, self.template, blob, stamped], check=True)
                self.assertEqual(digest(os.path.join(self.out, "new.exe")), digest(stamped))
                os.remove(os.path.join(self.out, "new.exe"))

    def test_warnings_are_printed_as_the_compiler_prints_them_and_the_program_written(self):
        """ID numbers ending in 000, more than chance gives: a list that a
        spreadsheet may have rounded, each such number named, none refused."""
        rows = ["准考证号,姓名,身份证号,成绩"]
        seq = 0
        while len(rows) < 4:
            first = f"4310221995{seq:05d}00"
            seq += 1
            weights = (7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2)
            if "10X98765432"[sum(int(d) * w for d, w in zip(first, weights)) % 11] == "0":
                rows.append(f"2020010010{len(rows)},张伟,{first}0,80.8")
        list_path = os.path.join(self.native.name, "zeros.csv")
        with open(list_path, "w", encoding="utf-8", newline="") as f:
            f.write("\r\n".join(rows) + "\r\n")
        status, expected = compile_natively(list_path, TELEPHONE,
                                            os.path.join(self.native.name, "list.bin"))
        self.assertEqual(status, 0, expected)
        windows_path = self.place(list_path)
        status, _, err = self.tool(windows_path, TELEPHONE, "C:\\out\\new.exe")
        self.assertEqual(status, 0, err)
        self.assertEqual(len(fault_lines(err, windows_path)), 3, err)
        self.assertTrue(all(": warning: " in line for line in fault_lines(err, windows_path)))
        self.assertEqual(fault_lines(err, windows_path), fault_lines(expected, list_path))
        self.assertEqual(os.listdir(self.out), ["new.exe"])

    def test_a_faulty_telephone_number_writes_nothing(self):
        for telephone in ("0743 1234567", "0743-", "０７４３-1234567", "0743-12-34"):
            with self.subTest(telephone=telephone):
                status, out, err = self.tool(self.place(GOOD[0]), telephone, "C:\\out\\new.exe")
                self.assertEqual(status, 1, err)
                self.assertIn(telephone, err)
                self.assertEqual(os.listdir(self.out), [])

    def test_an_existing_file_is_left_as_it_was_when_the_list_is_faulty(self):
        existing = os.path.join(self.out, "new.exe")
        with open(existing, "wb") as f:
            f.write(b"an older program")
        status, _, err = self.tool(self.place(BAD[0]), TELEPHONE, "C:\\out\\new.exe")
        self.assertEqual(status, 1, err)
        with open(existing, "rb") as f:
            self.assertEqual(f.read(), b"an older program")
        self.assertEqual(os.listdir(self.out), ["new.exe"])

    def test_refuses_to_write_over_the_template_the_tool_or_the_list(self):
        windows_path = self.place(GOOD[0])
        before = sorted(os.listdir(self.kit))
        list_digest = digest(session.unix_path(windows_path))
        for target in ("C:\\kit\\" + TEMPLATE, "C:\\KIT\\.\\" + TEMPLATE.upper(),
                       "C:\\kit\\tool.exe", windows_path):
            with self.subTest(target=target):
                status, _, err = self.tool(windows_path, TELEPHONE, target)
                self.assertEqual(status, 1, err)
                self.assertIn("template", err)
        self.assertEqual(sorted(os.listdir(self.kit)), before)
        self.assertEqual(digest(session.unix_path(windows_path)), list_digest)

    def test_a_missing_template_or_list_is_a_fault(self):
        status, _, err = self.tool(self.place(GOOD[0]), TELEPHONE, "C:\\out\\new.exe",
                                   "C:\\kit\\no-such-template.exe")
        self.assertEqual(status, 1)
        self.assertIn("no-such-template.exe", err)
        status, _, err = self.tool("C:\\lists\\no-such-list.csv", TELEPHONE, "C:\\out\\new.exe")
        self.assertEqual(status, 1)
        self.assertIn("no-such-list.csv", err)
        self.assertEqual(os.listdir(self.out), [])

    def test_the_tool_alone_says_to_unpack_the_whole_kit(self):
        # Copied out of the kit, or started from inside the zip: the CSV
        # parser's DLL is not beside it. One lies in the list's folder,
        # which is the current one, and one in a folder on the search path:
        # neither may be loaded in its place.
        alone = session.unix_path("C:\\alone")
        planted = session.unix_path("C:\\planted")
        for folder in (alone, planted):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
        shutil.copy(os.path.join(self.kit, "tool.exe"), alone)
        shutil.copy(self.template, alone)
        dlls = [name for name in os.listdir(self.kit) if name.lower().endswith(".dll")]
        self.assertTrue(dlls, "the kit has no DLL")
        for name in dlls:
            shutil.copy(os.path.join(self.kit, name), planted)
            shutil.copy(os.path.join(self.kit, name), self.lists)
        windows_path = self.place(GOOD[0])
        process = session.launch("C:\\alone\\tool.exe", windows_path, TELEPHONE,
                                 "C:\\out\\new.exe", environment={"WINEPATH": "C:\\planted"})
        status = process.wait(120)
        out, err = session.output(process)
        self.assertEqual(status, 1, err)
        self.assertEqual(out, "")
        self.assertEqual(err.splitlines()[0],
                         windows_path + ": the CSV parser libcsv.dll is not beside the tool: "
                         "unpack the whole office kit into one folder and start the tool from "
                         "there", err)
        self.assertEqual(os.listdir(self.out), [])
        for name in dlls:
            os.remove(os.path.join(self.lists, name))

    def test_a_wrong_command_line_says_how_to_use_it(self):
        status, _, err = self.tool("only-one-argument.csv")
        self.assertEqual(status, 2)
        self.assertIn("LIST.csv TELEPHONE OUT.exe", err)


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) < 7 or "--" not in args:
        raise SystemExit(__doc__)
    TOOL, COMPILER, STAMPER, TELEPHONE = args[:4]
    split = args.index("--")
    GOOD, BAD = args[4:split], args[split + 1:]
    with WineSession.for_test_run(display=False) as session:
        result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
