"""The rows of a result list as the list compiler reads them: UTF-8 (with or
without a byte-order mark), otherwise GB18030; the four columns found by
their header names; rows with every field empty passed over. Tests take the
rows a build compiled in from here, never from the shipped list.
"""

import csv
import io
from collections import namedtuple

Candidate = namedtuple("Candidate", "id ticket name score")


def decode(data):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gb18030")


def read_rows(path):
    with open(path, "rb") as f:
        records = list(csv.reader(io.StringIO(decode(f.read()), newline="")))
    header = records[0]
    ticket, name, id_number, score = (header.index(c) for c in ("准考证号", "姓名", "身份证号", "成绩"))
    return [Candidate(r[id_number], r[ticket], r[name], r[score]) for r in records[1:] if any(r)]
