#!/usr/bin/env bash
# Builds the optimised program and prints its figures: table fill, a query
# and sealing a list at the standard cost (sealing 32,766 rows on one thread
# alone takes a quarter of an hour), idle CPU use, start-up time and peak
# memory, and what hostile lists cost the list compiler. `scripts/bench.sh
# windows` adds the Windows program's start-up, idle CPU and a query under
# Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/jobs.sh
. scripts/jobs.sh
scripts/deps.sh
cmake --preset bench
cmake --build build/bench -j "$JOBS"
build/bench/bench/candidates_bench
build/bench/bench/result_sheet_bench
/usr/bin/python3 bench/list_memory.py build/bench/tools/compile-candidate-list \
  candidates/data/candidates.csv
/usr/bin/python3 bench/idle_cpu.py build/bench/app/chengji-chaxun
/usr/bin/python3 bench/startup.py build/bench/bench/first-paint build/bench/app/chengji-chaxun \
  build/bench/bench/bare-window

if [ "${1:-}" = windows ]; then
  scripts/windows.sh
  /usr/bin/python3 bench/windows/startup.py build/windows/chengji-chaxun.exe \
    build/windows/bench/windows/bare-controls-win32.exe \
    build/windows/bench/windows/bare-window-win32.exe \
    build/windows/tests/windows/windows_reader.exe
  wine build/windows/bench/windows/query-bench.exe \
    build/windows/candidates/generated/candidate_list.bin
fi
