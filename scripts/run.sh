#!/usr/bin/env bash
# Builds Fennaway and opens its main window; the sample photos sit beside the program.
# Installs and builds only what the program needs: no tests, benchmarks or fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFENNAWAY_TESTS=OFF -DFENNAWAY_BENCH=OFF -DFENNAWAY_FUZZ=OFF >/dev/null
cmake --build "$root/build" --target fennaway fennaway-extract
exec "$root/build/bin/fennaway" "$@"
