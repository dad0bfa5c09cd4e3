#!/usr/bin/env bash
# Installs the Debian 12 packages that Fennaway needs.
#   scripts/deps.sh run    building and running the program (the default)
#   scripts/deps.sh test   that, and everything the tests, benchmarks, fuzzer and package need
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libxlsxwriter-dev fonts-liberation
  # the desktop's file dialogs, Qt's own translations, "open the Samples folder"
  qt6-gtk-platformtheme qt6-translations-l10n xdg-utils
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libexiv2-dev libimage-exiftool-perl
  xvfb x11-utils xdotool imagemagick xclip
  libreoffice-calc unzip python3
  desktop-file-utils appstream dpkg-dev file
  libfuse3-dev fuse3 pkg-config
)

case ${1:-run} in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
  echo "usage: $0 [run|test]" >&2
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
