#!/usr/bin/env bash
# Builds the Windows program on this Debian machine into build/windows:
# chengji-chaxun.exe (one file, no DLL beside it), a zip of it and the
# installer, and the office kit (the program as a template, the office tool
# 生成查询程序.exe that writes an office's list into it, and its notes). The
# list compiler, the charset table generator, the layout writer and the
# stamper are built for this machine first (build/windows-tools), then the
# program is cross-built with mingw-w64; libcsv, for the list checker's tests
# and the office's tool, is cross-built from Debian's source package, which
# the build fetches.
# Installs what it needs first.
#
# An office's own list and telephone number, as for the Linux build:
#   scripts/windows.sh -DCANDIDATE_LIST=/path/to/list.csv -DCONTACT_TELEPHONE=0743-1234567
# or the same two names set in the environment. Other arguments go to the
# cross build's cmake as well.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows

# shellcheck source=scripts/jobs.sh
. scripts/jobs.sh
settings=()
if [ -n "${CANDIDATE_LIST:-}" ]; then settings+=("-DCANDIDATE_LIST=$(realpath "$CANDIDATE_LIST")"); fi
if [ -n "${CONTACT_TELEPHONE:-}" ]; then settings+=("-DCONTACT_TELEPHONE=$CONTACT_TELEPHONE"); fi

cmake --preset windows-tools
cmake --build build/windows-tools -j "$JOBS" --target compile-candidate-list \
  generate-charset-tables write-layout stamp-candidate-list

cmake --preset windows "${settings[@]}" "$@"
cmake --build build/windows -j "$JOBS"
ls -l build/windows/chengji-chaxun.exe build/windows/chengji-chaxun-*-windows.zip \
  build/windows/chengji-chaxun-*-setup.exe
if [ -e build/windows/生成查询程序.exe ]; then
  ls -l build/windows/生成查询程序.exe build/windows/chengji-chaxun-*-office-kit.zip
fi
