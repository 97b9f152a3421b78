#!/usr/bin/env python3
"""Where the Windows program looks for the DLLs it and the system DLLs load
while it runs: in the system folder only, never in the program's own folder,
so that a DLL planted beside a program started from a Downloads folder is
never loaded.

Wine loads its own system DLLs, and those they import, before any code of the
program runs, and it resolves them among the modules already loaded, so a
planted file of such a name is never reached under Wine, fixed or not. What
Wine does show is the search path of every DLL looked up by name, in its
loader's trace: the test starts the program from a folder of its own with
that trace and checks that, from the first DLL the program loads itself, no
look-up searches the program's folder.

Usage: dll_search_test.py PROGRAM.exe [--caption CAPTION] [--beside FILE]...
                          [--dialog CAPTION]

--caption is the program's window (the query window's by default), --beside
a file that goes beside the program, as a DLL of its own does, and --dialog
the caption of a dialog that Space on the focused button opens, so that the
DLLs the dialog loads are watched too.
"""

import argparse
import os
import re
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "testing"))
from desktop import wait_for  # noqa: E402
from query_window import CAPTION  # noqa: E402
from wine import WineSession  # noqa: E402

ARGS = None
FOLDER = "C:\\users\\Public\\Downloads"
SYSTEM = "C:\\windows\\system32\\"

# The loader's trace: a thread's number, then a look-up by name with the
# folders it searches, e.g.
#   00d0:trace:module:load_dll looking for L"advapi32.dll" in L"C:\\windows\\system32\\"
LOOK_UP = re.compile(r'^([0-9a-f]{4}):trace:module:load_dll looking for L"([^"]*)" in '
                     r'(?:L"([^"]*)"|\(null\))')


def look_ups(trace):
    """(thread, DLL, [folders searched] or None) of each look-up."""
    found = []
    for line in trace.splitlines():
        m = LOOK_UP.match(line)
        if m:
            path = m.group(3)
            folders = path.replace("\\\\", "\\").split(";") if path is not None else None
            found.append((m.group(1), m.group(2).replace("\\\\", "\\"), folders))
    return found


class DllSearchTest(unittest.TestCase):
    def test_no_dll_is_looked_for_beside_the_program(self):
        with WineSession.for_test_run() as wine:
            folder = wine.unix_path(FOLDER)
            os.makedirs(folder, exist_ok=True)
            program = os.path.join(folder, os.path.basename(ARGS.program))
            shutil.copy(ARGS.program, program)
            for beside in ARGS.beside:
                shutil.copy(beside, folder)
            process = wine.launch(program, environment={"WINEDEBUG": "+module"})
            try:
                window = wait_for(lambda: wine.desktop.find_window(ARGS.caption, visible=True),
                                  60, what="the program's window")
                wait_for(lambda: wine.desktop.focused_window() == window, what="the focus")
                if ARGS.dialog:
                    wine.desktop.key("space")
                    dialog = wait_for(lambda: wine.desktop.find_window(ARGS.dialog, visible=True),
                                      60, what="the dialog")
                    wait_for(lambda: wine.desktop.focused_window() == dialog,
                             what="the focus in the dialog")
                    wine.desktop.key("Escape")
                    wait_for(lambda: wine.desktop.focused_window() == window,
                             what="the focus back in the window")
            finally:
                wine.desktop.key("alt+F4")
                process.wait(30)
            _, trace = wine.output(process)

        found = look_ups(trace)
        # The program's thread: the first that searched the program's folder,
        # as every program's does before its own code runs.
        program_thread = next((t for t, _, folders in found
                               if folders and FOLDER in folders), None)
        self.assertIsNotNone(program_thread, "the trace shows no search of the program's folder")
        # The program's own DLLs are loaded from the system folder by full path.
        own = next((i for i, (t, dll, _) in enumerate(found)
                    if t == program_thread and dll.lower().startswith(SYSTEM.lower())), None)
        self.assertIsNotNone(own, "the program loaded no DLL of the system folder")
        searched = [dll for t, dll, folders in found[own:]
                    if t == program_thread and folders and FOLDER in folders]
        self.assertEqual(searched, [], "DLLs looked for in the program's folder")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("program")
    parser.add_argument("--caption", default=CAPTION)
    parser.add_argument("--beside", action="append", default=[])
    parser.add_argument("--dialog")
    ARGS = parser.parse_args()
    unittest.main(argv=sys.argv[:1], verbosity=2)
