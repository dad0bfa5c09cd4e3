#!/usr/bin/env bash
# Time from a fresh clone (packages already installed) to the first window of the program:
# clones REVISION of this repository into a temporary folder, runs its scripts/run.sh on a
# private X server and stops the clock when a window titled "Fennaway" is mapped.
#
#   bench/setup/first-window.sh [REVISION]      default HEAD
#
# No compiler cache is used, so every run builds from nothing. Prints the seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rev=${1:-HEAD}
for tool in Xvfb xdotool git; do
    command -v "$tool" >/dev/null || { echo "first-window: $tool is missing" >&2; exit 77; }
done

work=$(mktemp -d)
xvfb_pid='' app_pid=''
cleanup() {
    [[ -n $app_pid ]] && kill -- "-$app_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

git clone -q "$root" "$work/repo"
git -C "$work/repo" checkout -q "$rev"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

export DISPLAY=$display CCACHE_DISABLE=1 XDG_CONFIG_HOME=$work/config
start=$(date +%s.%N)
setsid "$work/repo/scripts/run.sh" >"$work/run.log" 2>&1 &
app_pid=$!
if ! timeout 1800 xdotool search --sync --onlyvisible --name '^Fennaway$' >/dev/null; then
    cat "$work/run.log" >&2
    exit 1
fi
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v r="$rev" 'BEGIN { printf "%s: first window after %.1f s\n", r, e - s }'
