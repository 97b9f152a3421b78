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
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from result_sheet import read_rows  # noqa: E402

PROGRAM = LIST = None
ENCODINGS = ("utf-8", "utf-16-le", "utf-16-be", "gb18030")


class NoRowsInTheProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PROGRAM, "rb") as f:
            cls.program = f.read()
        cls.rows = read_rows(LIST)
        cls.keys = {r.id for r in cls.rows} | {r.ticket for r in cls.rows}
        cls.names = {r.name for r in cls.rows}
        cls.seen = cls.found(cls.keys | cls.names)

    @classmethod
    def found(cls, texts):
        """Each text that stands somewhere in the program file, with the
        encoding it stands in. Every place is looked up by its first bytes
        (as many as the shortest text encodes to), so that the file is read
        once an encoding, however many texts there are."""
        seen = set()
        data = cls.program
        for encoding in ENCODINGS:
            encoded = {text.encode(encoding): text for text in texts}
            prefix = min(len(e) for e in encoded)
            by_prefix = {}
            for e in encoded:
                by_prefix.setdefault(e[:prefix], []).append(e)
            for at in range(len(data) - prefix + 1):
                for e in by_prefix.get(data[at:at + prefix], ()):
                    if data.startswith(e, at):
                        seen.add((encoded[e], encoding))
        return sorted(seen)

    def test_no_id_number_or_ticket_number_stands_in_it(self):
        self.assertTrue(self.rows)
        self.assertEqual([(t, e) for t, e in self.seen if t in self.keys], [])

    def test_no_name_stands_in_it(self):
        found = [(n, e) for n, e in self.seen if n in self.names]
        self.assertLessEqual(len(found), max(2, len(self.names) // 500), found)
        self.assertEqual([(n, e) for n, e in found if len(n) > 2], [], "names of three or more")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    PROGRAM, LIST = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
