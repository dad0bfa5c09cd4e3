#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the test suite, the same
# suite under AddressSanitizer + UndefinedBehaviorSanitizer, the command's threads and the
# window's under ThreadSanitizer, a bounded fuzz run of the EXIF reader, and the end-to-end
# run of the real program under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh" test

echo "== build and test"
# Tests and benchmarks are switched on explicitly: a missing test package fails here.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFENNAWAY_TESTS=ON -DFENNAWAY_BENCH=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== sanitizer build and test"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DFENNAWAY_SANITIZE=ON -DFENNAWAY_TESTS=ON -DFENNAWAY_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== thread sanitizer: the command's threads and the window's"
# The command's threads: test_cli's own tests (ReadInOrder), and fennaway-extract run by its -j
# black-box tests (the -j readers with the exif.ini watch they drain on the clock, and -r's
# folder readers). The window's: the read-ahead's workers under the run (test_extract) and the
# folder scan's thread and its readers (test_filelist, which drives it directly, and test_walk; the window's own scan tests would add a build of
# every window test for the same thread). Qt is not built for it: its
# libraries are suppressed (tests/tsan.supp). The window's tests start the command, hence
# die_after_fork=0.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFENNAWAY_TSAN=ON -DFENNAWAY_TESTS=ON -DFENNAWAY_BENCH=OFF >/dev/null
# Set before the build: the window's assets are drawn by a generator built with it.
export TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$root/tests/tsan.supp"
cmake --build "$root/build-tsan" -j "$jobs" \
  --target test_cli fennaway-extract test_extract test_filelist test_walk
"$root/build-tsan/bin/test_cli" --gtest_filter='-ExtractCli.*'
"$root/build-tsan/bin/test_cli" --gtest_filter='ExtractCli.Jobs*:ExtractCli.GnuOptionForms:ExtractCli.Recursive*'
QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled: "$root/build-tsan/bin/test_extract" \
  --gtest_filter='ExtractionRunTest.*:ReadAhead*'
QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled: "$root/build-tsan/bin/test_filelist" \
  --gtest_filter='ScanThreadTest.*:ScanOrderTest.*'
"$root/build-tsan/bin/test_walk"
unset TSAN_OPTIONS

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== fuzz"
  # libFuzzer reports every new input; keep its log, show the end (all of it on failure).
  mkdir -p "$root/build"
  if ! "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}" >"$root/build/fuzz.log" 2>&1; then
    cat "$root/build/fuzz.log"
    echo "fuzzing found a problem (log above)" >&2
    exit 1
  fi
  tail -n 6 "$root/build/fuzz.log"
fi

if [ -x "$root/scripts/e2e.sh" ]; then
  echo "== end to end"
  "$root/scripts/e2e.sh" "$root/build" "$root/build/e2e/screenshot.png"
  # Further scenarios: scripts/e2e/NAME.sh BUILD_DIR (lib.sh is their shared part).
  for scenario in "$root"/scripts/e2e/*.sh; do
    [ "$(basename "$scenario")" = lib.sh ] && continue
    echo "-- $(basename "$scenario" .sh)"
    # 77: a case the machine cannot show was skipped, and says so; the others passed.
    status=0
    "$scenario" "$root/build" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
  done
fi
echo "All tests passed."
