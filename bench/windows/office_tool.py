#!/usr/bin/python3
"""Times the office tool's command under Wine: checking a list, writing it
into the template and saving the new program, for the shipped list (2,455
rows) and for a list of 32,766 rows, the most the program holds, made here
from the shipped rows with ticket and ID numbers of their own. Prints the
median of several runs and what it adds to the time Wine takes to start the
tool and see a wrong command line, and the sizes of the template and of what is written.

Usage: office_tool.py TOOL.exe [RUNS]

TOOL is 生成查询程序.exe with the template (and any DLL) beside it, as the
build leaves it.
"""

import csv
import datetime
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "testing"))
from wine import WineSession  # noqa: E402

SHIPPED = os.path.join(SOURCE, "candidates", "data", "candidates.csv")
MOST_ROWS = 32766
WEIGHTS = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]
CHECK = "10X98765432"


def id_number(i):
    """A valid ID number of its own for each i: a birth date and a sequence."""
    born = datetime.date(1985, 1, 1) + datetime.timedelta(days=i // 999)
    body = f"431021{born:%Y%m%d}{i % 999 + 1:03d}"
    return body + CHECK[sum(int(d) * w for d, w in zip(body, WEIGHTS)) % 11]


def largest_list(path):
    with open(SHIPPED, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.DictReader(f))
    with open(path, "w", encoding="utf-8", newline="") as f:
        out = csv.writer(f, lineterminator="\r\n")
        out.writerow(["准考证号", "姓名", "身份证号", "成绩"])
        for i in range(MOST_ROWS):
            row = rows[i % len(rows)]
            out.writerow([f"2020{i:07d}", row["姓名"], id_number(i), row["成绩"]])


def timed(session, *args):
    start = time.monotonic()
    status, _, err = session.run(*args, timeout=600)
    return time.monotonic() - start, status, err


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    tool = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 5
    template = os.path.join(os.path.dirname(tool), "chengji-chaxun.exe")
    with tempfile.TemporaryDirectory(prefix="office-tool-bench-") as work, \
            WineSession(display=False) as session:
        largest = os.path.join(work, "largest.csv")
        largest_list(largest)
        floor = statistics.median(timed(session, tool, "--")[0] for _ in range(runs))
        print(f"template {os.path.getsize(template)} bytes; Wine starts the tool and "
              f"exits in {floor * 1000:.0f} ms (median of {runs})")
        for name, path in (("shipped list", SHIPPED), (f"{MOST_ROWS} rows", largest)):
            out = os.path.join(work, "out.exe")
            seconds = []
            for _ in range(runs):
                elapsed, status, err = timed(session, tool, path, "0743-1234567", out)
                if status != 0:
                    raise SystemExit(f"{name}: the tool failed: {err}")
                seconds.append(elapsed)
            spent = statistics.median(seconds)
            print(f"{name}: {os.path.getsize(path)} bytes of CSV checked, written and saved in "
                  f"{spent * 1000:.0f} ms, {(spent - floor) * 1000:+.0f} ms on Wine's start; "
                  f"the program written is {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
