# Shared by the end-to-end scenarios: a private X server, the program with settings of its
# own, and helpers that find windows, press keys and click controls as a person would.
# A scenario sources this file, checks its arguments and tools (e2e_usage, e2e_build_dir,
# e2e_require_built, e2e_require_samples, e2e_require_tools), sets EXE and SHOT, calls e2e_begin
# (work folder, X server), then e2e_start_program.
# shellcheck shell=bash

# Bounded waits, in seconds.
T_SERVER=10 T_WINDOW=30 T_BOX=15 T_RUN=120 T_GONE=10 T_EXIT=5

# --- start-up checks (nothing is started yet) -------------------------------------------
# Prints lines FIRST-LAST of the scenario's header comment and exits with status 2.
e2e_usage() {
    sed -n "$1,$2p" "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

# Sets BUILD to the absolute, physical path of the build folder DIR.
e2e_build_dir() {
    BUILD=$(cd "$1" 2>/dev/null && pwd -P) || { echo "e2e: no build folder $1" >&2; exit 2; }
}

# Every FILE must be an executable that was built; else a usage error.
e2e_require_built() {
    local f
    for f in "$@"; do
        [[ -x $f ]] || { echo "e2e: $f is not built" >&2; exit 2; }
    done
}

# The sample photos the build copies beside the program.
e2e_require_samples() {
    [[ -d $BUILD/bin/Samples ]] || { echo "e2e: $BUILD/bin/Samples is missing" >&2; exit 2; }
}

# The X tools every scenario uses, and any TOOL named; a missing one skips the scenario.
e2e_require_tools() {
    local tool
    for tool in Xvfb xdotool xdpyinfo import "$@"; do
        command -v "$tool" >/dev/null || { echo "e2e: SKIPPED, $tool is not installed" >&2; exit 77; }
    done
}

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

XVFB_PID='' APP_PID='' XDISPLAY=''
EXE_ARGS=()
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

# The work folder (WORK, removed at exit) and a private X server on a free display (DISPLAY).
e2e_begin() {
    local n
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/fennaway-e2e.XXXXXX")
    trap cleanup EXIT
    trap 'fail "interrupted"' INT TERM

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
}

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

# Sets ORIGIN_X and ORIGIN_Y to the main window's client area's top-left corner on the screen.
main_origin() {
    read -r ORIGIN_X ORIGIN_Y < <(xdotool getwindowgeometry --shell "$MAIN" |
        awk -F= '$1 == "X" || $1 == "Y" { printf "%s ", $2 }')
}

# Clicks the centre of a control given in twips inside the main window's client area.
click_control() {
    local caption=$1 left=$2 top=$3 width=$4 height=$5 x y
    main_origin
    x=$((ORIGIN_X + left / 15 + width / 30)) y=$((ORIGIN_Y + top / 15 + height / 30))
    log "click \"$caption\" at ($x, $y)"
    timeout 5 xdotool mousemove --sync "$x" "$y"
    sleep 0.2
    xdotool click 1
}

# Starts the program with private settings; extra NAME=VALUE arguments go into its
# environment, EXE_ARGS are its arguments. Sets APP_PID.
e2e_start_program() {
    mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/cache" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    # No session bus but the scenario's own: the desktop's bus, or libdbus's autolaunch where
    # there is none, would make the run depend on the machine.
    local bus=disabled:
    [[ -n ${FENNAWAY_E2E_PRIVATE_BUS:-} ]] && bus=$DBUS_SESSION_BUS_ADDRESS
    env -u QT_QPA_PLATFORM -u SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS="$bus" \
        HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
        XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" LC_ALL=C.UTF-8 QT_QPA_PLATFORMTHEME= "$@" \
        QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY" "$EXE" "${EXE_ARGS[@]}" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    log "started $EXE (pid $APP_PID)"
}

# --- steps most scenarios take ------------------------------------------------------------
# Waits for the first window, which must be the main window; sets MAIN.
e2e_wait_main_window() {
    next_window "$T_WINDOW" || fail "no window within ${T_WINDOW}s"
    [[ $NEW_NAME == Fennaway ]] || fail "the first window is \"$NEW_NAME\", expected the main window \"Fennaway\""
    MAIN=$NEW_ID
    sleep 0.5
}

# "Load Sample/Example Files", answering No to the question whether to open their folder.
e2e_load_samples() {
    click_control "Load Sample/Example Files" 4080 3260 3840 405
    next_window "$T_BOX" || fail "no question box within ${T_BOX}s of loading the samples"
    [[ $NEW_NAME == Fennaway ]] || fail "expected the question box \"Fennaway\", got \"$NEW_NAME\""
    dismiss "$NEW_ID" Escape "question box (answer No)"
    sleep 0.5
}

# "Start Extrating"; dismisses the error boxes of damaged photos on the way and returns when
# the "Done." box is shown, leaving it open; sets DONE to it.
e2e_extract() {
    local deadline left
    click_control "Start Extrating" 120 3770 7800 405
    DONE=''
    deadline=$(($(date +%s) + T_RUN))
    while [[ -z $DONE ]]; do
        left=$((deadline - $(date +%s)))
        if ((left <= 0)) || ! next_window "$left"; then
            fail "no \"Done.\" box within ${T_RUN}s"
        fi
        case $NEW_NAME in
        "Application Error") dismiss "$NEW_ID" Return "error box" ;;
        Fennaway) DONE=$NEW_ID ;;
        *) fail "unexpected window \"$NEW_NAME\" during the run" ;;
        esac
    done
}

# The samples loaded and extracted, the "Done." box dismissed.
e2e_load_samples_and_extract() {
    e2e_load_samples
    e2e_extract
    dismiss "$DONE" Return "\"Done.\" box"
    sleep 0.5
}

# Ends the program as a termination signal does (without a window manager there is no close
# button to press) and waits for it to end.
e2e_close_program() {
    log "close the program"
    kill -TERM "$APP_PID"
    for _ in $(seq $((T_EXIT * 10))); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "the program did not end within ${T_EXIT}s"
    APP_PID=''
}

# --- the file list's rows ------------------------------------------------------------------
# Reads the file list as a person can: focus its first row, then copy each row in turn with
# Ctrl+C (needs xclip).
ROWS=()
read_rows() {
    local count=$1 i
    ROWS=()
    main_origin
    # Inside the list, below its header; then Ctrl+Home for the first row.
    timeout 5 xdotool mousemove --sync $((ORIGIN_X + 100)) $((ORIGIN_Y + 40))
    xdotool click 1
    sleep 0.3
    xdotool key ctrl+Home
    for ((i = 0; i < count; i++)); do
        ((i == 0)) || xdotool key Down
        printf '' | xclip -selection clipboard
        xdotool key ctrl+c
        sleep 0.3
        ROWS+=("$(xclip -o -selection clipboard 2>/dev/null)")
    done
    # One more Down must not reach a new row.
    xdotool key Down
    xdotool key ctrl+c
    sleep 0.3
    [[ $(xclip -o -selection clipboard 2>/dev/null) == "${ROWS[$((count - 1))]}" ]] ||
        fail "the list has more than $count rows"
}

expect_rows() {
    local expected=("$@") i
    read_rows ${#expected[@]}
    for i in "${!expected[@]}"; do
        log "row $((i + 1)): ${ROWS[$i]}"
        [[ ${ROWS[$i]} == "${expected[$i]}" ]] || fail "row $((i + 1)) is \"${ROWS[$i]}\", expected \"${expected[$i]}\""
    done
}
