#!/usr/bin/env python3
"""The Windows program file imports only what the allow-list names: DLLs of
Windows itself and, of each, functions that Windows 7 SP1 already has. A new
import fails here until it is checked and added to the list.

Usage: imports_test.py PROGRAM.exe ALLOW_LIST OBJDUMP
"""

import re
import subprocess
import sys
import unittest

PROGRAM = ALLOW_LIST = OBJDUMP = None


def imports(program):
    """{DLL name in lower case: {function name}} as objdump reads the
    import tables."""
    out = subprocess.run([OBJDUMP, "-p", program], capture_output=True, text=True,
                         check=True).stdout
    table, dll = {}, None
    for line in out.splitlines():
        m = re.match(r"\s+DLL Name: (\S+)", line)
        if m:
            dll = table.setdefault(m.group(1).lower(), set())
            continue
        # a function: tab, address, tab, hint, name (an ordinal import has
        # a number and no name, and is shown as such)
        m = re.match(r"\t[0-9a-f]+\t\s*(\d+)\s+(\S+)?$", line)
        if dll is not None and m:
            dll.add(m.group(2) or f"ordinal {m.group(1)}")
        elif line.strip() and not line.startswith("\t"):
            dll = None
    return table


def allowed(path):
    """The allow-list: a DLL name at the start of a line, its functions
    indented below it (an import by number as "ordinal N"); # begins a
    comment."""
    table, dll = {}, None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = re.sub(r"(^|\s)#.*$", "", raw.rstrip("\n")).rstrip()
            if not line:
                continue
            if not line[0].isspace():
                dll = table.setdefault(line.lower(), set())
            elif dll is None:
                raise ValueError(f"{path}:{number}: a function before any DLL")
            else:
                dll.add(line.strip())
    return table


class ImportsTest(unittest.TestCase):
    def test_imports_are_on_the_allow_list(self):
        found, allow = imports(PROGRAM), allowed(ALLOW_LIST)
        self.assertTrue(found, "objdump read no import table")
        self.assertEqual(set(found) - set(allow), set(), "DLLs not on the allow-list")
        for dll, functions in sorted(found.items()):
            with self.subTest(dll=dll):
                self.assertEqual(functions - allow.get(dll, set()), set(),
                                 "functions not on the allow-list")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    PROGRAM, ALLOW_LIST, OBJDUMP = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
