#!/usr/bin/python3
"""Nothing a user is given is sealed at the test cost: the builds that make
what is handed out (the program of scripts/run.sh, the Debian package, the
Windows program and everything made from it, the tools the Windows build
seals with) leave SEAL_WITH_TEST_COST at its default, which is off. The
Windows build's tests read the header of each of its artefacts as well.

Usage: shipped_cost_test.py SOURCE_DIR
"""

import json
import os
import re
import sys
import unittest

SOURCE = None
SHIPPING = ("release", "package", "windows-tools", "windows", "bench")


class ShippedCost(unittest.TestCase):
    def test_the_option_is_off_unless_set(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
        self.assertRegex(text, re.compile(r"option\(SEAL_WITH_TEST_COST\b[^)]*\bOFF\)", re.S))

    def test_no_preset_that_ships_seals_at_the_test_cost(self):
        with open(os.path.join(SOURCE, "CMakePresets.json"), encoding="utf-8") as f:
            presets = {p["name"]: p for p in json.load(f)["configurePresets"]}

        def variables(name):
            preset = presets[name]
            found = {}
            for parent in ([preset["inherits"]] if isinstance(preset.get("inherits"), str)
                           else preset.get("inherits", [])):
                found.update(variables(parent))
            found.update(preset.get("cacheVariables", {}))
            return found

        for name in SHIPPING:
            self.assertNotIn(variables(name).get("SEAL_WITH_TEST_COST", "OFF"),
                             ("ON", True, "TRUE", "YES", "1"), name)

    def test_the_scripts_that_ship_use_those_presets(self):
        for script, preset in (("run.sh", "release"), ("package.sh", "package"),
                               ("windows.sh", "windows")):
            with open(os.path.join(SOURCE, "scripts", script), encoding="utf-8") as f:
                self.assertIn("cmake --preset " + preset, f.read(), script)


if __name__ == "__main__":
    SOURCE = sys.argv.pop(1)
    unittest.main()
