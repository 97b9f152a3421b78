#!/usr/bin/env python3
"""The zip an office hands out to copy and start without installing: the
program file the build made, sealed at the standard cost, and the licence of
libsodium, which is linked into it, beside it.

Usage: program_zip_test.py PROGRAM.zip PROGRAM.exe
"""

import os
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from query_window import STANDARD_COST, list_cost  # noqa: E402

ZIP = PROGRAM = None


class ProgramZip(unittest.TestCase):
    def test_the_program_and_the_libsodium_notice(self):
        with zipfile.ZipFile(ZIP) as z:
            self.assertEqual(sorted(z.namelist()), ["chengji-chaxun.exe", "libsodium-LICENSE.txt"])
            program = z.read("chengji-chaxun.exe")
            notice = z.read("libsodium-LICENSE.txt").decode("utf-8")
        with open(PROGRAM, "rb") as f:
            self.assertEqual(program, f.read())
        self.assertEqual(list_cost(program), STANDARD_COST)
        self.assertIn("ISC License", notice)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    ZIP, PROGRAM = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
