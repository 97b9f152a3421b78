#!/usr/bin/env bash
# Builds the optimised program and prints its figures: table fill and lookup,
# idle CPU use, start-up time and peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset bench
cmake --build build/bench -j "$(nproc)"
build/bench/bench/candidates_bench
/usr/bin/python3 bench/idle_cpu.py build/bench/app/chengji-chaxun
/usr/bin/python3 bench/startup.py build/bench/bench/first-paint build/bench/app/chengji-chaxun \
  build/bench/bench/bare-window
