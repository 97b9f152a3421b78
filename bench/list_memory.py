#!/usr/bin/python3
"""What hostile or oddly saved lists cost compile-candidate-list: its peak
memory and time on each, as the kernel counts them for the process.

- padded: the shipped rows, each padded with empty fields out to column
  16,384, as Excel saves a sheet after a column far right was once formatted
  (40 MB), and one faulty row, so that it is checked whole but not sealed;
- commas: a header and 60 MB of commas;
- short fields: a header and 30 million fields "a" (60 MB);
- one field: a header and one field of 60 MB;
- too large: a header and 100 MB of commas, refused before it is read.

Usage: list_memory.py COMPILE_CANDIDATE_LIST SHIPPED_LIST
"""

import os
import subprocess
import sys
import tempfile
import time


def lists(shipped):
    with open(shipped, "rb") as f:
        rows = [r.rstrip(b"\r") for r in f.read().split(b"\n") if r]
    header = rows[0]
    padding = b"," * (16384 - len(header.split(b",")))
    # One faulty row at the end, so that the whole sheet is read and checked
    # but not sealed, which would measure the sealing instead.
    yield "padded", b"".join(r + padding + b"\r\n" for r in rows) + b"x" + padding + b"\r\n"
    yield "commas", header + b"\n" + b"," * (60 << 20) + b"\n"
    yield "short fields", header + b"\n" + b"a," * (30 << 20) + b"\n"
    yield "one field", header + b"\n" + b"a" * (60 << 20) + b"\n"
    yield "too large", header + b"\n" + b"," * (100 << 20) + b"\n"


NAMES = ("padded", "commas", "short fields", "one field", "too large")


def write(shipped, folder):
    for name, data in lists(shipped):
        with open(os.path.join(folder, name.replace(" ", "-") + ".csv"), "wb") as f:
            f.write(data)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--write":
        write(*sys.argv[2:4])
        return
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    compiler, shipped = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="list-memory-") as folder:
        # Written by another process: the kernel's count for a child starts
        # from its parent's pages, and this one never holds the lists.
        subprocess.run([sys.executable, __file__, "--write", shipped, folder], check=True)
        for name in NAMES:
            path = os.path.join(folder, name.replace(" ", "-") + ".csv")
            start = time.monotonic()
            process = subprocess.Popen([compiler, path, "0743-1234567",
                                        os.path.join(folder, "list.bin")],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            seconds = time.monotonic() - start
            print(f"{name:>12}: {os.path.getsize(path) / 2**20:6.1f} MiB file, peak "
                  f"{usage.ru_maxrss / 1024:7.1f} MiB, {seconds:5.2f} s, "
                  f"status {os.waitstatus_to_exitcode(status)}")


if __name__ == "__main__":
    main()
