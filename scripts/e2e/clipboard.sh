#!/usr/bin/env bash
# End-to-end run of the clipboard after the window closes, in each kind of session a user can
# have: the window copies two result rows and closes, then another program pastes.
#   x11-manager    Xvfb with the stand-in clipboard manager, which keeps the text
#   x11            Xvfb alone: the background keeper serves it, and ends once another
#                  program copies
#   xwayland       weston (nested in the Xvfb, for a seat) running the window through XWayland:
#                  weston keeps it
#   wayland        sway (headless, wlroots), the window native: wl-copy serves it
#
#   scripts/e2e/clipboard.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 12
e2e_build_dir "$1"
COPY=$BUILD/bin/fennaway-copy-and-close
MANAGER=$BUILD/bin/fennaway-clipboard-manager
SHOT=$BUILD/e2e/clipboard.png
e2e_require_built "$COPY" "$MANAGER" "$BUILD/bin/fennaway-clipboard-keeper"
for tool in Xvfb xclip weston sway wl-copy wl-paste setpriv; do
    command -v "$tool" >/dev/null || { echo "e2e: SKIPPED, $tool is not installed" >&2; exit 77; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/fennaway-clipboard.XXXXXX")
chmod 755 "$WORK"
PIDS=()
# shellcheck disable=SC2317 # runs from the trap
finish() {
    local status=$? pid
    [[ $status -ne 0 && -n ${KEEP_LOGS:-} ]] && cp -r "$WORK" "$KEEP_LOGS"
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
    exit "$status"
}
trap finish EXIT
trap 'fail "interrupted"' INT TERM

# Waits up to $1 s for the command that follows to succeed.
wait_for() {
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Keepers of ours serving the display $1.
keepers_on() {
    local pid
    for pid in $(pgrep -x fennaway-clipbo); do
        { tr "\0" "\n" <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "DISPLAY=$1" && echo "$pid"
    done
}

# Runs the window with the environment given, then compares what `paste...` reads.
copy_close_paste() {
    local kind=$1
    shift
    local -a environment=()
    while [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    shift
    rm -f "$WORK/copied" "$WORK/pasted"
    env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home" DBUS_SESSION_BUS_ADDRESS=disabled: \
        "${environment[@]}" timeout 60 "$COPY" "$WORK/copied" >"$WORK/$kind.log" 2>&1 ||
        fail "$kind: the window did not end as its close box ends it (see $WORK/$kind.log)"
    [[ -s $WORK/copied ]] || fail "$kind: nothing was copied"
    # The paste may be served a moment after the window's end (the compositor's copy).
    wait_for 5 bash -c '"$@" >"'"$WORK/pasted"'" && cmp -s "'"$WORK/pasted"'" "'"$WORK/copied"'"' _ "$@" ||
        fail "$kind: pasted $(od -c "$WORK/pasted" | head -3), copied $(od -c "$WORK/copied" | head -3)"
    log "$kind: the copied text is pasteable after the window closed"
}

mkdir -p "$WORK/home"

# --- X11, with and without a clipboard manager ----------------------------------------------
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
wait_for 10 grep -q . "$WORK/display" || fail "Xvfb did not start"
XDISPLAY=:$(head -1 "$WORK/display")
export DISPLAY=$XDISPLAY

"$MANAGER" "$WORK/kept" >"$WORK/manager.log" &
PIDS+=($!)
wait_for 10 grep -qx ready "$WORK/manager.log" || fail "the stand-in manager did not start"
copy_close_paste x11-manager QT_QPA_PLATFORM=xcb -- cat "$WORK/kept"
kill "${PIDS[-1]}"
wait "${PIDS[-1]}" 2>/dev/null
unset 'PIDS[-1]'

copy_close_paste x11 QT_QPA_PLATFORM=xcb -- xclip -selection clipboard -o
[[ -n $(keepers_on "$XDISPLAY") ]] || fail "x11: no keeper serves the text"
printf 'copied elsewhere' | xclip -selection clipboard -i
wait_for 5 test -z "$(keepers_on "$XDISPLAY")" || fail "x11: the keeper did not end once another program copied"
log "x11: the keeper ended once another program copied"
unset DISPLAY

# --- native Wayland under sway, which keeps no copy -----------------------------------------
# sway refuses to run as root: it runs as nobody, and we reach its socket as root.
mkdir -m 700 "$WORK/sway"
chown nobody "$WORK/sway"
printf 'output HEADLESS-1 resolution 1280x1024\nxwayland disable\n' >"$WORK/sway.conf"
setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH=/usr/bin:/bin \
    XDG_RUNTIME_DIR="$WORK/sway" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
PIDS+=($!)
wait_for 10 test -S "$WORK/sway/wayland-1" || fail "sway did not start"
copy_close_paste wayland QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR="$WORK/sway" WAYLAND_DISPLAY=wayland-1 -- \
    env XDG_RUNTIME_DIR="$WORK/sway" WAYLAND_DISPLAY=wayland-1 wl-paste -n
# --- XWayland under weston ------------------------------------------------------------------
mkdir -m 700 "$WORK/weston"
# weston 10's headless backend has no seat and crashes when the X clipboard changes; its X11
# backend, a window on the Xvfb above, has the seat a clipboard needs.
DISPLAY=$XDISPLAY XDG_RUNTIME_DIR=$WORK/weston weston --backend=x11-backend.so \
    --socket=fennaway-e2e --xwayland >"$WORK/weston.log" 2>&1 &
PIDS+=($!)
wait_for 10 grep -q 'xserver listening on display' "$WORK/weston.log" || fail "weston did not start XWayland"
WESTON_X=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$WORK/weston.log" | head -1)
copy_close_paste xwayland QT_QPA_PLATFORM=xcb DISPLAY="$WESTON_X" XDG_RUNTIME_DIR="$WORK/weston" \
    WAYLAND_DISPLAY=fennaway-e2e -- \
    env XDG_RUNTIME_DIR="$WORK/weston" WAYLAND_DISPLAY=fennaway-e2e wl-paste -n

log "PASS"
