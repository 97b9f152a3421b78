#!/usr/bin/python3
"""A program file gives no row of its list away: none of the list's ID
numbers, ticket numbers or names stands in it, in UTF-8, UTF-16 (either byte
order) or GB18030; only the sealed rows are there, and they open with a row's
own two numbers alone. A two-character name is four bytes, which random
sealed bytes match by chance once in some four billion places: a few such
names are allowed, never more.

Usage: no_rows_in_program_test.py PROGRAM LIST.csv
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from candidate_list import read_rows  # noqa: E402

PROGRAM = LIST = None
ENCODINGS = ("utf-8", "utf-16-le", "utf-16-be", "gb18030")


class NoRowsInTheProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PROGRAM, "rb") as f:
            cls.program = f.read()
        cls.rows = read_rows(LIST)

    def found(self, texts):
        seen = set()
        for encoding in ENCODINGS:
            by_bytes = {text.encode(encoding): text for text in texts}
            pattern = re.compile(b"|".join(re.escape(b) for b in sorted(by_bytes, key=len,
                                                                         reverse=True)))
            # Every place, overlapping ones too.
            at = 0
            while (match := pattern.search(self.program, at)) is not None:
                seen.add((by_bytes[match.group()], encoding))
                at = match.start() + 1
        return sorted(seen)

    def test_no_id_number_or_ticket_number_stands_in_it(self):
        self.assertTrue(self.rows)
        self.assertEqual(self.found([r.id for r in self.rows] + [r.ticket for r in self.rows]), [])

    def test_no_name_stands_in_it(self):
        names = sorted({r.name for r in self.rows})
        found = self.found(names)
        self.assertLessEqual(len(found), max(2, len(names) // 500), found)
        self.assertEqual([(n, e) for n, e in found if len(n) > 2], [], "names of three or more")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    PROGRAM, LIST = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
