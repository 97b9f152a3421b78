#!/usr/bin/env bash
# Builds the optimised program and prints its benchmark figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build/bench -j "$(nproc)" --target candidates_bench
build/bench/bench/candidates_bench
