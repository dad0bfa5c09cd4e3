#!/usr/bin/env bash
# Installs the Debian 12 packages that Fennaway needs.
#   scripts/deps.sh run      building and running the program (the default)
#   scripts/deps.sh package  that, and what building the Debian package needs
#   scripts/deps.sh test     that, and everything the tests, benchmarks, fuzzer and package need
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libxlsxwriter-dev libxcb1-dev fonts-liberation
  # the desktop's file dialogs, Qt's own translations, "open the Samples folder"
  qt6-gtk-platformtheme qt6-translations-l10n xdg-utils
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libexiv2-dev libimage-exiftool-perl
  xvfb x11-utils xdotool imagemagick xclip
  # Qt's window-system interface: a close request delivered as the display server sends it
  qt6-base-private-dev
  # Wayland: Qt's plugin; the clipboard after the window closes, in XWayland (weston) and
  # native Wayland (sway)
  qt6-wayland weston sway xwayland wl-clipboard
  # gio launch: runs the desktop entry's Exec line as a file manager does
  libglib2.0-bin
  # a private session bus for the stand-in file manager ("Show in Folder")
  dbus-daemon dbus-bin
  # the accessibility bus and a screen reader's view of the window
  at-spi2-core python3-pyatspi
  libreoffice-calc unzip python3 parallel
  desktop-file-utils appstream dpkg-dev file
  # the package: debhelper builds it, lintian and hardening-check (devscripts) check it
  debhelper lintian devscripts
  # every locale, and the sources localedef makes new ones from
  locales locales-all
  # the share model the storage benchmarks and the hung-share scenario mount; fd beside find
  libfuse3-dev fuse3 pkg-config fd-find
  # peak memory in the benchmarks
  time
)

# Building the Debian package (scripts/package.sh): the program's own set, debhelper, and what
# the unit tests run in the package build need (GoogleTest; Python for their configure step).
package_packages=(debhelper libgtest-dev python3)

case ${1:-run} in
run) packages=("${run_packages[@]}") ;;
package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
*)
  echo "usage: $0 [run|package|test]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
