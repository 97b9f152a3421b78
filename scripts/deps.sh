#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop need.
# Idempotent: packages already present are left alone, so a second run is quick.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev python3
  # libraries
  qt6-base-dev libcsv-dev libxcb1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # a real X desktop for the GUI tests
  xvfb openbox xdotool x11-utils dbus at-spi2-core python3-pyatspi
  # installing and packaging checks
  desktop-file-utils appstream lintian
  # fonts the windows are drawn with
  fonts-arphic-uming fonts-wqy-zenhei fonts-droid-fallback
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
