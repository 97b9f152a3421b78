#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop need;
# `scripts/deps.sh windows` adds what the Windows build and its tests under
# Wine need. Further arguments name more packages a script needs (after
# `windows`, if given). Idempotent: packages already present are left alone,
# so a second run is quick.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev python3
  # libraries
  qt6-base-dev libcsv-dev libxcb1-dev libsodium-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the format and lint checks of the test command
  clang-format pyflakes3 shellcheck
  # a real X desktop for the GUI tests
  xvfb openbox xdotool x11-utils x11-xserver-utils dbus at-spi2-core python3-pyatspi
  # the tests' own small window manager, and the window managers of the desktops users have
  python3-xlib kwin-x11 kwin-style-breeze mutter xfwm4 fluxbox icewm i3 gnome-shell ukwm
  # workspaces and show desktop asked as a pager asks, and screenshots of what a compositor
  # paints
  wmctrl imagemagick
  # Wayland desktops with XWayland for the Wayland tests (weston, KDE Plasma's KWin), and Qt's
  # Wayland client
  weston kwin-wayland xwayland qt6-wayland
  # installing and packaging checks
  desktop-file-utils appstream lintian
  # fonts the windows are drawn with
  fonts-arphic-uming fonts-wqy-zenhei fonts-droid-fallback
)
windows_packages=(
  # the cross toolchain with POSIX threads, and the test framework's sources
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev googletest
  # 64-bit Wine for the tests, NSIS for the installer
  wine wine64 nsis
  # Wine's own fonts (Marlett draws the title bar's buttons), and a Chinese
  # locale for the program under Wine
  fonts-wine locales
  # the desktop test pastes what xdotool cannot type into a Wine window
  xclip
  # libcsv's Debian source package, fetched and unpacked by the build, its
  # signature checked against the archive keyring
  dpkg-dev debian-archive-keyring
  # libsodium's Debian source package is built for Windows with its own autotools
  autoconf automake libtool
)
windows=no
if [ "${1:-}" = windows ]; then
  windows=yes
  packages+=("${windows_packages[@]}")
  shift
fi
packages+=("$@")

sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi

# Wine takes its language from the locale, and only a generated one counts.
zh_cn_locale() {
  if [ "$windows" = yes ] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
    "${sudo[@]}" localedef -i zh_CN -c -f UTF-8 -A /usr/share/locale/locale.alias zh_CN.UTF-8
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  zh_cn_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold a package lock (unattended upgrades, another
# set-up): wait for it, up to ten minutes, rather than fail at once. apt-get
# waits for the dpkg lock itself, but not for the package lists' or the
# download cache's, so a command that found one of those taken is tried again.
apt_get() {
  local deadline=$((SECONDS + 600)) errors
  errors=$(mktemp)
  until "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors"; do
    if ! grep -q 'Could not get lock' "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    echo "Waiting for another package installation to finish..." >&2
    sleep 5
  done
  cat "$errors" >&2
  rm -f "$errors"
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
zh_cn_locale
