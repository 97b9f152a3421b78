#!/usr/bin/env bash
# Builds the program and starts it on this desktop. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/jobs.sh
. scripts/jobs.sh
scripts/deps.sh
cmake --preset release
cmake --build build/release -j "$JOBS"
program=build/release/app/chengji-chaxun
if [ -x "$program" ]; then exec "$program"; fi
