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

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/e2e/lib.sh"
[[ $# -ge 1 && $# -le 3 && $1 != -h && $1 != --help ]] || e2e_usage 2 9
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
SHOT=${2:-$BUILD/e2e/screenshot.png}
WINDOW_SHOT=${3:-}
e2e_require_built "$EXE"
e2e_require_samples
e2e_require_tools

e2e_begin
e2e_start_program
e2e_wait_main_window
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/MAIN_/')"
log "main window at ($MAIN_X, $MAIN_Y), ${MAIN_WIDTH}x${MAIN_HEIGHT}"
((MAIN_WIDTH == 536 && MAIN_HEIGHT == 564)) || fail "main window is ${MAIN_WIDTH}x${MAIN_HEIGHT}, expected 536x564"

# --- load the samples; decline to open their folder ----------------------------------------
e2e_load_samples
if next_window 1; then
    fail "unexpected window \"$NEW_NAME\" after answering No"
fi

# --- extract; the damaged sample reports its error on the way -------------------------------
e2e_extract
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
e2e_close_program
log "PASS"
exit 0
