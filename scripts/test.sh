#!/usr/bin/env bash
# Checks the format and lint, then builds and runs every test: the optimised
# build, the sanitizer build, an office's build, a bounded fuzz run and the
# Windows build under Wine. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Windows build's packages from the start: the Linux builds test the
# stamper on small Windows programs built with mingw-w64.
scripts/deps.sh windows

jobs=${JOBS:-$(nproc)}

# Warnings are errors here, though not in a user's build: a newer compiler's
# new warning must not stop someone building the program.
build_and_test() {
  local preset=$1
  cmake --preset "$preset" -DWARNINGS_AS_ERRORS=ON
  cmake --build "build/$preset" -j "$jobs"
  ctest --test-dir "build/$preset" --output-on-failure -j "$jobs" --timeout 600
}

# The format and lint checks first: quick, and a fault there is reported
# on its own rather than after every build.
cmake --preset dev -DWARNINGS_AS_ERRORS=ON
cmake --build build/dev --target lint -- -k 0

build_and_test dev
build_and_test asan
build_and_test office
# The longest list that fits the 16-bit row position, with every test.
mkdir -p build/largest
python3 tools/generate_candidates.py --rows 32766 > build/largest/list.new
if cmp -s build/largest/list.new build/largest/list.csv; then rm build/largest/list.new
else mv build/largest/list.new build/largest/list.csv; fi
build_and_test largest
build_and_test fuzz

# The Windows program, cross-built, and its tests under Wine.
JOBS=$jobs scripts/windows.sh -DWARNINGS_AS_ERRORS=ON
ctest --test-dir build/windows --output-on-failure -j "$jobs" --timeout 600
