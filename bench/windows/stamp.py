#!/usr/bin/python3
"""How long stamping a list into the Windows program takes, natively and
under Wine, for the shipped list (2,455 rows) and for the most rows a list
may have (32,766, made up here), and the sizes of what goes in and comes
out. Each figure is the median of RUNS runs of the stamper as a command,
process start included; under Wine, beside the time of the stamper doing
nothing but print its usage, which is what Wine's process start costs.

Usage: stamp.py COMPILER NATIVE_STAMPER STAMPER.exe TEMPLATE.exe [RUNS]
COMPILER is the native compile-candidate-list (LIST.csv TELEPHONE OUT.bin);
TEMPLATE.exe the Windows program, which carries a list.
"""

import csv
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "testing"))
from wine import WINE, WineSession  # noqa: E402

SHIPPED = os.path.join(SOURCE, "candidates", "data", "candidates.csv")
MOST_ROWS = 32766
TELEPHONE = "0743-1234567"
WEIGHTS = (7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2)


def id_number(first17):
    return first17 + "10X98765432"[sum(int(d) * w for d, w in zip(first17, WEIGHTS)) % 11]


def write_most_rows(path):
    """A list of the most rows, every one valid: distinct tickets and ID
    numbers, names of two or three common characters, scores of each form."""
    surnames, given = "王李张刘陈杨黄赵吴周", "伟芳娜秀英敏静丽强磊军洋勇艳杰"
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\r\n")
        writer.writerow(["准考证号", "姓名", "身份证号", "成绩"])
        for i in range(MOST_ROWS):
            name = surnames[i % 10] + given[i // 10 % 15] + ("" if i % 3 else given[i // 150 % 15])
            born = f"{1980 + i // 3000:04d}{1 + i // 250 % 12:02d}{1 + i % 28:02d}"
            score = "0(缺考)" if i % 17 == 0 else f"{40 + i % 50}.{1 + i % 9}"
            writer.writerow([f"2020{i:07d}", name, id_number(f"430102{born}{i % 1000:03d}"),
                             score])


def median_seconds(run, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    if len(sys.argv) not in (5, 6):
        raise SystemExit(__doc__)
    compiler, native, stamper, template = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) == 6 else 11
    with tempfile.TemporaryDirectory(prefix="stamp-bench-") as folder, \
            WineSession(display=False) as wine:
        most = os.path.join(folder, "most.csv")
        write_most_rows(most)

        # Straight from here rather than through the session's launcher, whose
        # own bookkeeping would hide the few milliseconds measured.
        def under_wine_with(*args):
            return subprocess.run([WINE, stamper, *args], env=wine.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode

        def usage():
            assert under_wine_with() == 2
        wine_start = median_seconds(usage, runs)
        print(f"template {os.path.getsize(template):,} bytes; Wine's process start "
              f"{wine_start * 1000:.0f} ms (median of {runs})")
        for rows, csv_path in ((2455, SHIPPED), (MOST_ROWS, most)):
            blob = os.path.join(folder, f"{rows}.bin")
            subprocess.run([compiler, csv_path, TELEPHONE, blob], check=True)
            out = os.path.join(folder, f"{rows}.exe")

            def natively():
                subprocess.run([native, template, blob, out], check=True)

            def under_wine():
                assert under_wine_with(windows_path(template), windows_path(blob),
                                       windows_path(out)) == 0
            native_time = median_seconds(natively, runs)
            wine_time = median_seconds(under_wine, runs)
            print(f"{rows:6,} rows: list {os.path.getsize(blob):,} bytes, stamped program "
                  f"{os.path.getsize(out):,} bytes; stamping natively {native_time * 1000:.1f} ms, "
                  f"under Wine {wine_time * 1000:.0f} ms")


if __name__ == "__main__":
    main()
