#!/usr/bin/env bash
# Builds and runs every test: the optimised build, the sanitizer build, a
# bounded fuzz run and the Windows build under Wine. Installs what it needs
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
# The Windows build's packages from the start: the Linux builds test the
# stamper on small Windows programs built with mingw-w64.
scripts/deps.sh windows

jobs=$(nproc)

build_and_test() {
  local dir=$1; shift
  cmake -S . -B "build/$dir" -G Ninja "$@"
  cmake --build "build/$dir" -j "$jobs"
  ctest --test-dir "build/$dir" --output-on-failure -j "$jobs" --timeout 600
}

build_and_test dev -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_and_test asan -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DBUILD_BENCHMARKS=OFF
build_and_test office -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_BENCHMARKS=OFF -DCANDIDATE_LIST="$PWD/tests/data/office-list.csv" -DCONTACT_TELEPHONE=0743-7654321
build_and_test fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DENABLE_FUZZING=ON

# The Windows program, cross-built, and its tests under Wine.
scripts/windows.sh
ctest --test-dir build/windows --output-on-failure -j "$jobs" --timeout 600
