#!/usr/bin/env bash
# End-to-end run of the real program on a private X server, driven as a person would:
# load the sample files, decline to open their folder, extract, and acknowledge "Done.".
#
#   scripts/e2e.sh BUILD_DIR [SCREENSHOT.png [WINDOW_SHOT.png]]
#
# SCREENSHOT (default BUILD_DIR/e2e/screenshot.png) is the whole screen while "Done." is
# shown; WINDOW_SHOT, if given, is the main window alone after the run.
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

usage() {
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}
[[ $# -ge 1 && $# -le 3 && $1 != -h && $1 != --help ]] || usage

BUILD=$(cd "$1" 2>/dev/null && pwd) || { echo "e2e: no build folder $1" >&2; exit 2; }
EXE=$BUILD/bin/fennaway
SHOT=${2:-$BUILD/e2e/screenshot.png}
WINDOW_SHOT=${3:-}
[[ -x $EXE ]] || { echo "e2e: $EXE is not built" >&2; exit 2; }
[[ -d $BUILD/bin/Samples ]] || { echo "e2e: $BUILD/bin/Samples is missing" >&2; exit 2; }
for tool in Xvfb xdotool xdpyinfo import; do
    command -v "$tool" >/dev/null || { echo "e2e: SKIPPED, $tool is not installed" >&2; exit 77; }
done

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/e2e/lib.sh"
e2e_start_program

next_window "$T_WINDOW" || fail "no window within ${T_WINDOW}s"
[[ $NEW_NAME == Fennaway ]] || fail "the first window is \"$NEW_NAME\", expected the main window \"Fennaway\""
MAIN=$NEW_ID
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/MAIN_/')"
log "main window at ($MAIN_X, $MAIN_Y), ${MAIN_WIDTH}x${MAIN_HEIGHT}"
((MAIN_WIDTH == 536 && MAIN_HEIGHT == 564)) || fail "main window is ${MAIN_WIDTH}x${MAIN_HEIGHT}, expected 536x564"
sleep 0.5

# --- load the samples; decline to open their folder ----------------------------------------
click_control "Load Sample/Example Files" 4080 3260 3840 405
next_window "$T_BOX" || fail "no question box within ${T_BOX}s of loading the samples"
[[ $NEW_NAME == Fennaway ]] || fail "expected the question box \"Fennaway\", got \"$NEW_NAME\""
QUESTION=$NEW_ID
dismiss "$QUESTION" Escape "question box (answer No)"
sleep 0.5
if next_window 1; then
    fail "unexpected window \"$NEW_NAME\" after answering No"
fi

# --- extract; the damaged sample reports its error on the way -------------------------------
click_control "Start Extrating" 120 3770 7800 405
DONE=''
deadline=$(($(date +%s) + T_RUN))
while [[ -z $DONE ]]; do
    left=$((deadline - $(date +%s)))
    if ((left <= 0)) || ! next_window "$left"; then
        fail "no \"Done.\" box within ${T_RUN}s"
    fi
    case $NEW_NAME in
    "Application Error")
        dismiss "$NEW_ID" Return "error box"
        ;;
    Fennaway) DONE=$NEW_ID ;;
    *) fail "unexpected window \"$NEW_NAME\" during the run" ;;
    esac
done
sleep 0.5
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" || fail "screenshot failed"
log "screenshot with the \"Done.\" box: $SHOT"
dismiss "$DONE" Return "\"Done.\" box"
visible "$MAIN" || fail "the main window is gone after the run"

if [[ -n $WINDOW_SHOT ]]; then
    mkdir -p "$(dirname "$WINDOW_SHOT")"
    xdotool mousemove 0 0 # no hover highlight or tooltip in the picture
    sleep 0.5
    import -window "$MAIN" "$WINDOW_SHOT" || fail "window screenshot failed"
    log "main window after the run: $WINDOW_SHOT"
fi

# --- the order of the windows --------------------------------------------------------------
EXPECTED=("Fennaway" "Fennaway" "Application Error" "Fennaway")
ROLES=("main window" "question about the Samples folder" "error box of damaged-exif.jpg" "\"Done.\" box")
log "windows in order of appearance:"
for i in "${!EVENTS[@]}"; do
    log "  $((i + 1)). \"${EVENTS[$i]}\""
done
[[ ${#EVENTS[@]} -eq ${#EXPECTED[@]} ]] || fail "saw ${#EVENTS[@]} windows, expected ${#EXPECTED[@]}"
for i in "${!EXPECTED[@]}"; do
    [[ ${EVENTS[$i]} == "${EXPECTED[$i]}" ]] ||
        fail "window $((i + 1)) is \"${EVENTS[$i]}\", expected the ${ROLES[$i]} \"${EXPECTED[$i]}\""
done

if grep -rqs '^Snapshot=' "$WORK/config"; then
    log "the sample list was recorded in the private settings"
else
    fail "no Snapshot setting under the private XDG_CONFIG_HOME"
fi

# --- close ---------------------------------------------------------------------------------
# Without a window manager there is no close button to press; closing ends the program at
# once and saves nothing, which is what a termination signal does too.
log "close the program"
kill -TERM "$APP_PID"
for _ in $(seq $((T_EXIT * 10))); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end within ${T_EXIT}s"
APP_PID=''
log "PASS"
exit 0
