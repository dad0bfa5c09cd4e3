#!/usr/bin/env bash
# End-to-end: the window as a screen reader reads it. On a private X server and a private
# session bus with its own accessibility bus, the program runs with Qt's AT-SPI bridge on; the
# samples are loaded and extracted, then the window's tree is read with pyatspi and compared
# with the expected outline (roles and names), and Space on the first result row must tick its
# tick cell and announce the change.
#
#   scripts/e2e/accessible.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

if [[ -z ${FENNAWAY_E2E_PRIVATE_BUS:-} ]]; then
    command -v dbus-run-session >/dev/null ||
        { echo "e2e: SKIPPED, dbus-run-session is not installed" >&2; exit 77; }
    FENNAWAY_E2E_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 10
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
SHOT=$BUILD/e2e/accessible.png
READER=$(dirname "$0")/atspi_tree.py
LAUNCHER=/usr/libexec/at-spi-bus-launcher
e2e_require_built "$EXE" "$LAUNCHER"
e2e_require_samples
e2e_require_tools
# The system's Python: a Python of the user's own on PATH lacks pyatspi.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    { echo "e2e: SKIPPED, /usr/bin/python3 has no pyatspi" >&2; exit 77; }
e2e_begin

# --- the accessibility bus -----------------------------------------------------------------
"$LAUNCHER" --launch-immediately >"$WORK/atspi.log" 2>&1 &
LAUNCHER_PID=$!
trap 'status=$?; kill "$LAUNCHER_PID" 2>/dev/null; (exit $status); cleanup' EXIT
for _ in $(seq $((T_SERVER * 10))); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
log "accessibility bus launcher (pid $LAUNCHER_PID)"

e2e_start_program QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_wait_main_window
e2e_load_samples_and_extract

# --- the tree ------------------------------------------------------------------------------
EXPECTED="frame: Fennaway
  table: File list
    column header: File(s)
    row 1 table cell
  table: Results list
    column header: Tag
    column header: Value
    row 1 check box
    row 1 table cell
  push button: Add File(s)
  push button: Add All File(s) In Folder
  push button: Clear List
  push button: Load Sample/Example Files
  push button: Start Extrating
  push button: Save Results As Text File
  push button: Save Results As Excel File
  push button: Copy Results To Clipboard
  push button: Clear Results
  progress bar: Progress
progress: value 0 of 0..100; description: Progress Bar"
TREE=$(timeout 60 /usr/bin/python3 "$READER" outline "$APP_PID" 2>"$WORK/reader.log") ||
    fail "could not read the tree: $(cat "$WORK/reader.log")"
log "the tree as read:"
sed 's/^/    /' <<<"$TREE"
[[ $TREE == "$EXPECTED" ]] ||
    fail "the tree differs from the expected outline:
$(diff <(echo "$EXPECTED") <(echo "$TREE"))"

# --- Space on a tick cell ------------------------------------------------------------------
TICK=$(timeout 60 /usr/bin/python3 "$READER" tick "$APP_PID" 2>"$WORK/reader.log") ||
    fail "could not press Space on a tick cell: $(cat "$WORK/reader.log")"
log "Space on the first result row: $TICK"
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" && log "screen after Space: $SHOT"
[[ $TICK == "role check box; checked before False; checked after True; announced [1]" ]] ||
    fail "expected the unticked box to be ticked and the change announced"

e2e_close_program
log "PASS"
exit 0
