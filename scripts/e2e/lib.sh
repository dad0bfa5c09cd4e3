# Shared by the end-to-end scenarios: a private X server, the program with settings of its
# own, and helpers that find windows, press keys and click controls as a person would.
# A scenario sets BUILD, EXE and SHOT, sources this file, then calls e2e_start_program.
# shellcheck shell=bash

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

# --- X server (started when this file is sourced) -----------------------------------------------------------------------------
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

# Starts the program with private settings; extra NAME=VALUE arguments go into its
# environment. Sets APP_PID.
e2e_start_program() {
    mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/cache" "$WORK/runtime"
    chmod 700 "$WORK/runtime"
    env -u QT_QPA_PLATFORM -u SESSION_MANAGER \
        HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
        XDG_CACHE_HOME="$WORK/cache" XDG_RUNTIME_DIR="$WORK/runtime" LC_ALL=C.UTF-8 QT_QPA_PLATFORMTHEME= "$@" \
        QT_QPA_PLATFORM=xcb DISPLAY="$DISPLAY" "$EXE" >"$WORK/program.log" 2>&1 &
    APP_PID=$!
    log "started $EXE (pid $APP_PID)"
}
