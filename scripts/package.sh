#!/usr/bin/env bash
# Builds the Debian package of the optimised program into build/package and
# checks it with lintian. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/jobs.sh
. scripts/jobs.sh
scripts/deps.sh
cmake --preset package
cmake --build build/package -j "$JOBS"
(cd build/package && cpack -G DEB)
lintian --fail-on error build/package/*.deb
ls build/package/*.deb
