#!/usr/bin/env python3
"""Zips the office kit: one folder of files, each given as SOURCE=NAME.

Names that are not ASCII are stored as UTF-8 with the zip's UTF-8 flag set
(bit 11), as Windows 8 and later and the archivers offices use read them;
everything the tool needs to find by name is ASCII, so it works whatever an
unpacker makes of the others. Text files named *.txt are written with a
byte-order mark and CRLF line ends, as Notepad on Windows 7 needs to read
UTF-8. Dates are fixed, so the same files make the same zip.

Usage: make_kit.py OUT.zip FOLDER SOURCE=NAME...
"""

import sys
import zipfile

DATE = (2020, 1, 1, 0, 0, 0)


def text_for_notepad(data):
    text = data.decode("utf-8").lstrip("\ufeff").replace("\r\n", "\n")
    return ("\ufeff" + text.replace("\n", "\r\n")).encode("utf-8")


def main(argv):
    if len(argv) < 4:
        raise SystemExit(__doc__)
    out, folder, entries = argv[1], argv[2], argv[3:]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as kit:
        for entry in entries:
            source, _, name = entry.rpartition("=")
            with open(source, "rb") as f:
                data = f.read()
            if name.endswith(".txt"):
                data = text_for_notepad(data)
            info = zipfile.ZipInfo(f"{folder}/{name}", DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16  # a plain file, not read-only once unpacked
            kit.writestr(info, data)  # sets the UTF-8 flag for names not ASCII


if __name__ == "__main__":
    main(sys.argv)
