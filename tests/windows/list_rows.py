#!/usr/bin/env python3
"""Writes the rows of a result list as tab-separated UTF-8 (ticket, name, ID
number, score; no header), read by the build machine's Python on its own,
for the candidate table test of the cross build: the list reader itself
(libcsv, iconv) is built for the build machine only.

Usage: list_rows.py LIST.csv OUTPUT.tsv
"""

import csv
import io
import sys

COLUMNS = ("准考证号", "姓名", "身份证号", "成绩")


def decode(data):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gb18030")


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], "rb") as f:
        records = list(csv.reader(io.StringIO(decode(f.read()), newline="")))
    header = records[0]
    positions = [header.index(name) for name in COLUMNS]
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        for record in records[1:]:
            if any(record):
                out.write("\t".join(record[p] for p in positions) + "\n")


if __name__ == "__main__":
    main()
