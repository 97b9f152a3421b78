#!/usr/bin/env bash
# Checks the format and lint, then builds and runs every test: the Windows
# build under Wine, the optimised build, the sanitizer build, an office's
# build and the longest list, and a bounded fuzz run. Installs what it needs
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/jobs.sh
. scripts/jobs.sh
# The Windows build's packages from the start: the Linux builds test the
# stamper on small Windows programs built with mingw-w64.
scripts/deps.sh windows

run_tests() {
  ctest --test-dir "$1" --output-on-failure -j "$JOBS" --timeout 600
}
# Warnings are errors here, though not in a user's build: a newer compiler's
# new warning must not stop someone building the program.
build_and_test() {
  local preset=$1
  cmake --preset "$preset" -DWARNINGS_AS_ERRORS=ON
  cmake --build "build/$preset" -j "$JOBS"
  run_tests "build/$preset"
}

# The format and lint checks first: quick, and a fault there is reported
# on its own rather than after every build.
cmake --preset dev -DWARNINGS_AS_ERRORS=ON
cmake --build build/dev --target lint -- -k 0

# The Windows program, cross-built, and its tests under Wine, alongside the
# Linux builds and tests from the start: its desktop tests are the longest
# and mostly wait. A process group of its own, so that a stop ends all of
# it, and then the run's last test ends the Wine servers, which leave the
# group; its log is printed once the rest is done.
windows_log=build/windows-test.log
windows_build_and_test() {
  scripts/windows.sh -DWARNINGS_AS_ERRORS=ON && run_tests build/windows
}
# shellcheck disable=SC2317 # run by the trap below
stop_windows() {
  kill -- "-$windows" 2>/dev/null || true
  if [ -e build/windows/CTestTestfile.cmake ]; then
    ctest --test-dir build/windows -R '^wine_end$' > /dev/null 2>&1 || true
  fi
}
set -m
windows_build_and_test < /dev/null > "$windows_log" 2>&1 &
windows=$!
set +m
trap stop_windows EXIT

build_and_test dev
build_and_test asan

# An office's own list and telephone number, configured as the README's
# commands are typed: no preset and CMake's default generator, whatever the
# environment names; the benchmarks are the dev build's. Then the longest list that fits the 16-bit row
# position, in the same tree, which builds again only what the list changes.
lists=build/lists
env -u CMAKE_GENERATOR cmake -S . -B "$lists" -DWARNINGS_AS_ERRORS=ON -DSEAL_WITH_TEST_COST=ON \
  -DBUILD_BENCHMARKS=OFF \
  -DCANDIDATE_LIST="$PWD/tests/data/office-list.csv" -DCONTACT_TELEPHONE=0743-7654321
cmake --build "$lists" -j "$JOBS"
run_tests "$lists"
python3 tools/generate_candidates.py --rows 32766 > "$lists/largest.new"
if cmp -s "$lists/largest.new" "$lists/largest.csv"; then rm "$lists/largest.new"
else mv "$lists/largest.new" "$lists/largest.csv"; fi
cmake "$lists" -DCANDIDATE_LIST="$PWD/$lists/largest.csv"
cmake --build "$lists" -j "$JOBS"
run_tests "$lists"

build_and_test fuzz

status=0
wait "$windows" || status=$?
trap - EXIT
echo "--- The Windows build and its tests under Wine ($windows_log):"
cat "$windows_log"
exit "$status"
