#!/usr/bin/env bash
# Seconds that the configure step of REVISION's scripts/run.sh takes in a fresh clone.
#   bench/setup/configure.sh [REVISION]      default HEAD
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rev=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/repo"
git -C "$work/repo" checkout -q "$rev"
# The configure line exactly as that revision's run.sh has it.
configure=$(sed -n '/^cmake -S/,/[^\\]$/p' "$work/repo/scripts/run.sh" | head -n 2 | grep -v -- '--build')
start=$(date +%s.%N)
(cd "$work/repo" && root=$work/repo && eval "$configure")
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v r="$rev" 'BEGIN { printf "%s: configure %.2f s\n", r, e - s }'
