#!/usr/bin/env bash
# End-to-end: "Show in Folder" from the results list's context menu reaches the file manager
# on the session bus. On a private X server and a private session bus (dbus-run-session), a
# stand-in file manager owns org.freedesktop.FileManager1; the samples are loaded and
# extracted, the first result row is right-clicked, and the menu's letter F is pressed. The
# stand-in must receive ShowItems with the URI of the first sample. BUILD_DIR/e2e/showinfolder.png
# is the screen while the menu is open.
#
#   scripts/e2e/showinfolder.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# A bus of our own: the desktop's file manager, if any, must not answer.
if [[ -z ${FENNAWAY_E2E_PRIVATE_BUS:-} ]]; then
    command -v dbus-run-session >/dev/null ||
        { echo "e2e: SKIPPED, dbus-run-session is not installed" >&2; exit 77; }
    FENNAWAY_E2E_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 11
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
STANDIN=$BUILD/bin/fennaway-filemanager-standin
SHOT=$BUILD/e2e/showinfolder.png
e2e_require_built "$EXE" "$STANDIN"
e2e_require_samples
e2e_require_tools dbus-send
e2e_begin

# --- the stand-in file manager -------------------------------------------------------------
SHOWN=$WORK/shown.txt
"$STANDIN" "$SHOWN" >"$WORK/standin.log" 2>&1 &
STANDIN_PID=$!
trap 'status=$?; kill "$STANDIN_PID" 2>/dev/null; (exit $status); cleanup' EXIT
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.FileManager1 2>/dev/null |
        grep -q 'boolean true'
}
for _ in $(seq $((T_SERVER * 10))); do
    owned && break
    kill -0 "$STANDIN_PID" 2>/dev/null || fail "the stand-in ended: $(cat "$WORK/standin.log")"
    sleep 0.1
done
owned || fail "the stand-in did not take its name on the bus within ${T_SERVER}s"
log "stand-in file manager on the session bus (pid $STANDIN_PID)"

e2e_start_program
e2e_wait_main_window
e2e_load_samples_and_extract

# The first result row is the first sample's FILE row (the file list holds the samples sorted
# by name); its text is at (100, 318) of the client area.
FIRST=$(LC_ALL=C; for f in "$BUILD"/bin/Samples/*; do echo "$f"; break; done)
EXPECTED="file://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$FIRST")"
main_origin
x=$((ORIGIN_X + 100)) y=$((ORIGIN_Y + 318))
log "right-click the first result row at ($x, $y)"
timeout 5 xdotool mousemove --sync "$x" "$y"
sleep 0.2
xdotool click 3
sleep 0.5
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" && log "screenshot with the menu open: $SHOT"
log "press F (Show in Folder)"
xdotool key f

for _ in $(seq $((T_BOX * 10))); do
    [[ -s $SHOWN ]] && break
    sleep 0.1
done
[[ -s $SHOWN ]] || fail "the file manager was not asked to show anything within ${T_BOX}s"
log "the file manager was asked to show: $(cat "$SHOWN")"
[[ $(cat "$SHOWN") == "$EXPECTED" ]] || fail "expected $EXPECTED"

e2e_close_program
wait "$STANDIN_PID" 2>/dev/null
log "PASS"
exit 0
