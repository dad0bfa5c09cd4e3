#!/bin/sh
# Builds the libFuzzer targets with clang (ASan + UBSan) in build-fuzz and runs each for a
# bounded time: fuzz_exif (the buffer parse), fuzz_formats (the row rule and
# fennaway-extract's output formats, read back and compared with the reader's records) and
# fuzz_exif_ini (exif.ini text with an image, read from files through the overlay). Fails on
# any crash, leak, sanitizer report or mismatch; the input that caused it is left in
# fuzz/work/ (copy it to fuzz/regressions/ or fuzz/regressions-ini/ once fixed).
#   scripts/fuzz.sh [SECONDS]          total time, split between the targets; default 60
#   FENNAWAY_CORPUS_DIR=...            extra seed folder (default ../shared/corpus)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FENNAWAY_FUZZ_BUILD:-$root/build-fuzz}
corpus=${FENNAWAY_CORPUS_DIR:-$root/../shared/corpus}

cmake -S "$root" -B "$build" -G Ninja -DFENNAWAY_FUZZ=ON -DFENNAWAY_GUI=OFF \
  -DFENNAWAY_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 fuzz_exif fuzz_formats fuzz_exif_ini

# The image parse gets the largest share; the formats target runs the parse and four
# formats per input; the exif.ini target writes two files per input.
first=$((seconds * 2 / 5))
[ "$first" -ge 1 ] || first=1
formats=$((seconds * 3 / 10))
[ "$formats" -ge 1 ] || formats=1
second=$((seconds - first - formats))
[ "$second" -ge 1 ] || second=1

work=$root/fuzz/work
mkdir -p "$work/corpus" "$work/corpus-formats" "$work/corpus-ini"
set -- "$work/corpus" "$root/fuzz/seeds" "$root/fuzz/regressions"
if [ -d "$corpus" ]; then
  set -- "$@" "$corpus"
else
  echo "fuzz.sh: no corpus at $corpus; using the committed seeds only" >&2
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "== fuzz_exif, $first s"
"$build/bin/fuzz_exif" -max_total_time="$first" -max_len=4200 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$@"
echo "== fuzz_formats, $formats s"
shift # its own growing corpus instead of fuzz_exif's; the same seeds
"$build/bin/fuzz_formats" -max_total_time="$formats" -max_len=4200 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/formats-" \
  "$work/corpus-formats" "$@"
echo "== fuzz_exif_ini, $second s"
"$build/bin/fuzz_exif_ini" -max_total_time="$second" -max_len=6000 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/ini-" \
  "$work/corpus-ini" "$root/fuzz/seeds-ini" "$root/fuzz/regressions-ini"
