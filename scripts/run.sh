#!/usr/bin/env bash
# Builds Fennaway and opens its main window; the sample photos sit beside the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target fennaway fennaway-extract
exec "$root/build/bin/fennaway" "$@"
