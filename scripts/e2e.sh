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

# Bounded waits, in seconds.
T_SERVER=10 T_WINDOW=30 T_BOX=15 T_RUN=120 T_GONE=10 T_EXIT=5

START=$(date +%s.%N)
log() {
    printf '[%s +%6ss] %s\n' "$(date +%H:%M:%S.%3N)" \
        "$(awk -v now="$(date +%s.%N)" -v start="$START" 'BEGIN { printf "%.2f", now - start }')" "$*"
}
fail() {
    log "FAIL: $*"
    if [[ -n ${XDISPLAY:-} ]]; then
        local where
        where="$(dirname "$SHOT")/failure.png"
        mkdir -p "$(dirname "$where")"
        DISPLAY=$XDISPLAY import -window root "$where" 2>/dev/null && log "screen at failure: $where"
    fi
    if [[ -s ${WORK:-/nonexistent}/program.log ]]; then
        log "program output:"
        sed 's/^/    /' "$WORK/program.log"
    fi
    exit 1
}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/fennaway-e2e.XXXXXX")
XVFB_PID='' APP_PID='' XDISPLAY=''
# shellcheck disable=SC2317 # runs from the trap
cleanup() {
    local status=$?
    if [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null
        sleep 0.5
        kill -9 "$APP_PID" 2>/dev/null
    fi
    if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'fail "interrupted"' INT TERM

# --- X server -----------------------------------------------------------------------------
for n in $(seq 97 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    # -noreset: a server that resets when its last client (the readiness probe) leaves refuses
    # connections meanwhile, which on a first start, with no keymap cached yet, lasts long
    # enough to turn the program away.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq $((T_SERVER * 10))); do
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && { XDISPLAY=":$n"; break; }
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $XDISPLAY ]] && break
    kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=''
done
[[ -n $XDISPLAY ]] || fail "could not start Xvfb on any display from :97 to :140"
export DISPLAY=$XDISPLAY
log "Xvfb ready on $DISPLAY (1280x1024x24)"

# --- windows ------------------------------------------------------------------------------
declare -A SEEN=()
EVENTS=()
NEW_ID='' NEW_NAME=''

# The first visible, titled top-level window not seen before; false after `timeout` s.
next_window() {
    local timeout=$1 deadline id name
    deadline=$(($(date +%s) + timeout))
    while (($(date +%s) < deadline)); do
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended unexpectedly"
        for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
            [[ -n ${SEEN[$id]:-} ]] && continue
            name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
            [[ -z $name ]] && continue
            SEEN[$id]=1
            NEW_ID=$id NEW_NAME=$name
            EVENTS+=("$name")
            log "window appeared: \"$name\" (id $id)"
            return 0
        done
        sleep 0.1
    done
    return 1
}

visible() { xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1"; }

# Keys go to the focused window, as they would for a person looking at the box. The key is
# pressed again every few seconds in case the focus arrived late.
dismiss() {
    local id=$1 key=$2 what=$3 deadline next=0
    log "$what: press $key"
    deadline=$(($(date +%s) + T_GONE))
    while visible "$id"; do
        (($(date +%s) < deadline)) || fail "$what did not close within ${T_GONE}s"
        if (($(date +%s) >= next)); then
            ((next == 0)) || log "$what is still open: press $key again"
            xdotool windowfocus "$id" 2>/dev/null
            sleep 0.2
            xdotool key "$key"
            next=$(($(date +%s) + 3))
        fi
        sleep 0.1
    done
    log "$what closed"
}

# Clicks the centre of a control given in twips inside the main window's client area.
click_control() {
    local caption=$1 left=$2 top=$3 width=$4 height=$5 origin x y
    # The client area's top-left corner on the screen.
    origin=$(xdotool getwindowgeometry --shell "$MAIN" | awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }')
    read -r x y <<<"$origin"
    x=$((x + left / 15 + width / 30)) y=$((y + top / 15 + height / 30))
    log "click \"$caption\" at ($x, $y)"
    timeout 5 xdotool mousemove --sync "$x" "$y"
    sleep 0.2
    xdotool click 1
}

# --- the program, with settings of its own -------------------------------------------------
mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/cache" "$WORK/runtime"
chmod 700 "$WORK/runtime"
env -u QT_QPA_PLATFORM -u SESSION_MANAGER \
    HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
    XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" LC_ALL=C.UTF-8 \
    QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY" "$EXE" >"$WORK/program.log" 2>&1 &
APP_PID=$!
log "started $EXE (pid $APP_PID)"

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
