#!/usr/bin/env python3
"""Writes the rows of a result list as tab-separated UTF-8 (ticket, name, ID
number, score; no header), read by the build machine's Python on its own,
for the candidate table test of the cross build: the list reader itself
(libcsv, iconv) is built for the build machine only.

Usage: list_rows.py LIST.csv OUTPUT.tsv
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "testing"))
from candidate_list import read_rows  # noqa: E402


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        for row in read_rows(sys.argv[1]):
            out.write("\t".join((row.ticket, row.name, row.id, row.score)) + "\n")


if __name__ == "__main__":
    main()
