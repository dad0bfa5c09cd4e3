#!/bin/sh
# Builds the libFuzzer target with clang (ASan + UBSan) in build-fuzz and runs it for a bounded
# time. Fails on any crash, leak or sanitizer report; the input that caused it is left in
# fuzz/work/ (copy it to fuzz/regressions/ once fixed).
#   scripts/fuzz.sh [SECONDS]          default 60
#   FENNAWAY_CORPUS_DIR=...            extra seed folder (default ../shared/corpus)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FENNAWAY_FUZZ_BUILD:-$root/build-fuzz}
corpus=${FENNAWAY_CORPUS_DIR:-$root/../shared/corpus}

cmake -S "$root" -B "$build" -G Ninja -DFENNAWAY_FUZZ=ON -DFENNAWAY_GUI=OFF \
  -DFENNAWAY_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 fuzz_exif

work=$root/fuzz/work
mkdir -p "$work/corpus"
set -- "$work/corpus" "$root/fuzz/seeds" "$root/fuzz/regressions"
if [ -d "$corpus" ]; then
  set -- "$@" "$corpus"
else
  echo "fuzz.sh: no corpus at $corpus; using the committed seeds only" >&2
fi

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
"$build/bin/fuzz_exif" -max_total_time="$seconds" -max_len=4200 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$@"
