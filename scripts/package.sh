#!/usr/bin/env bash
# Builds the Debian package with debhelper (dpkg-buildpackage -us -uc -b) from a copy of this
# tree, so that the tree itself stays clean, and puts the results in OUT_DIR.
#
#   scripts/package.sh [--keep-tree] OUT_DIR
#
# Writes OUT_DIR/fennaway_VERSION_ARCH.deb, with its .changes, .buildinfo and debug symbols
# beside it. The copy is OUT_DIR/tree/fennaway, removed afterwards unless --keep-tree is given
# (it holds the build folder, obj-*). Uses ccache when it is installed; 2 jobs unless
# DEB_BUILD_OPTIONS says otherwise. Needs scripts/deps.sh package.
set -euo pipefail

keep=''
if [[ ${1:-} == --keep-tree ]]; then
    keep=yes
    shift
fi
[[ $# -eq 1 ]] || { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

# The copy keeps the same path from one run to the next, so ccache finds its objects again.
tree=$out/tree/fennaway
rm -rf "$out/tree"
mkdir -p "$tree"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    # What git knows of, as it stands in the working tree (uncommitted edits included).
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"
else
    tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . |
        tar -xf - -C "$tree"
fi

options=${DEB_BUILD_OPTIONS:-}
[[ $options == *parallel=* ]] || options="parallel=2 $options"
(cd "$tree" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b)

rm -f "$out"/fennaway*.deb "$out"/fennaway*.ddeb "$out"/fennaway*.changes "$out"/fennaway*.buildinfo
mv "$out"/tree/fennaway*.deb "$out"/tree/fennaway*.changes "$out"/tree/fennaway*.buildinfo "$out"/
mv "$out"/tree/fennaway*.ddeb "$out"/ 2>/dev/null || true
[[ -n $keep ]] || rm -rf "$out/tree"
ls "$out"/fennaway_*.deb
