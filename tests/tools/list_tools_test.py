#!/usr/bin/python3
"""The native list compiler and stamper as commands, on paths that name no
list: a folder, a pipe with no writer (which once blocked for ever),
/dev/zero (once read for gigabytes), a sparse file of 16 GiB (once read whole
before it was refused), and an output that is the list itself. Each is
refused with status 1 and its path on the error output, at once, and the
list is left as it was.

Usage: list_tools_test.py COMPILE_CANDIDATE_LIST STAMP_CANDIDATE_LIST
"""

import os
import subprocess
import sys
import tempfile
import unittest

COMPILER = STAMPER = None
TELEPHONE = "0743-1234567"
LIST = "准考证号,姓名,身份证号,成绩\n20200100101,张伟,431021199001010010,80.8\n"


class ListTools(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="list-tools-")
        self.addCleanup(self.folder.cleanup)
        self.path = lambda name: os.path.join(self.folder.name, name)
        os.mkfifo(self.path("pipe"))
        huge = self.path("huge")
        with open(huge, "wb") as f:
            f.write(LIST.encode())
            f.truncate(16 << 30)
        with open(self.path("list.csv"), "w", encoding="utf-8") as f:
            f.write(LIST)
        self.kinds = {"a folder": self.folder.name, "a pipe": self.path("pipe"),
                      "/dev/zero": "/dev/zero", "16 GiB": huge}

    def run_tool(self, *args):
        return subprocess.run(args, capture_output=True, text=True, timeout=60,
                              stdin=subprocess.DEVNULL)

    def assert_refused(self, run, path, words):
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn(path + ": ", run.stderr)
        self.assertIn(words, run.stderr)

    def test_the_compiler_refuses_what_is_no_list(self):
        for kind, path in self.kinds.items():
            with self.subTest(kind):
                words = "17179869184 bytes" if kind == "16 GiB" else "not a file"
                self.assert_refused(self.run_tool(COMPILER, path, TELEPHONE, self.path("out.bin")),
                                    path, words)
        self.assertFalse(os.path.exists(self.path("out.bin")))

    def test_the_stamper_refuses_what_is_no_list_or_template(self):
        for kind, path in self.kinds.items():
            with self.subTest(kind):
                too_large = kind == "16 GiB"
                run = self.run_tool(STAMPER, self.path("list.csv"), path, self.path("out.exe"))
                self.assert_refused(run, path, "too large" if too_large else "not a file")
                run = self.run_tool(STAMPER, path, self.path("list.csv"), self.path("out.exe"))
                self.assert_refused(run, path, "larger than" if too_large else "not a file")
        self.assertFalse(os.path.exists(self.path("out.exe")))

    def test_neither_writes_over_its_list(self):
        listed = self.path("list.csv")
        alias = os.path.join(self.folder.name, ".", "list.csv")
        self.assert_refused(self.run_tool(COMPILER, listed, TELEPHONE, alias), alias,
                            "is the list itself")
        self.assert_refused(self.run_tool(STAMPER, self.path("huge"), listed, alias), alias,
                            "would replace the list")
        with open(listed, encoding="utf-8") as f:
            self.assertEqual(f.read(), LIST)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    COMPILER, STAMPER = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
