#!/usr/bin/env bash
# End-to-end: closing the window while a network share has stopped answering. The share model
# (slowfs --hold held) blocks every request on a path named "held", as a hung hard-mounted NFS
# server does; the kernel then cannot end a thread that waits on it. In turn:
#   read      "Start Extrating" over a folder whose file "held" is read
#   listing   a scan (the folder named on the command line) that comes to a folder "held"
#   scan      a scan that checks a link "held" to a folder
# each time the window is closed as the window manager's close box does, and must be gone
# from the screen within a second; then the share answers again and the program must end.
#
#   scripts/e2e/hungshare.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 FUSE or a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 13
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
SLOWFS=$BUILD/bin/slowfs
CLOSE=$BUILD/bin/fennaway-close-request
SHOT=$BUILD/e2e/hungshare.png
e2e_require_built "$EXE" "$CLOSE"
e2e_require_tools xwininfo
# The share model is built only where libfuse3 is.
if [[ ! -c /dev/fuse || ! -x $SLOWFS ]] || ! command -v fusermount3 >/dev/null; then
    echo "e2e: SKIPPED, /dev/fuse, fusermount3 or the share model (slowfs) is missing" >&2
    exit 77
fi
e2e_begin

MODEL_PID=''
# shellcheck disable=SC2317 # runs from the trap
unmount_model() {
    [[ -n $MODEL_PID ]] || return 0
    kill -USR2 "$MODEL_PID" 2>/dev/null
    fusermount3 -u "$WORK/mnt" 2>/dev/null
    MODEL_PID=''
}
trap 'unmount_model; cleanup' EXIT

SOURCE=$WORK/share
PHOTO=$(find "$BUILD/bin/Samples" -iname '*.jpg' | head -n 1)
[[ -n $PHOTO ]] || fail "no sample photo in $BUILD/bin/Samples"
mkdir -p "$SOURCE/read" "$SOURCE/listing/held" "$SOURCE/scan" "$SOURCE/elsewhere" "$WORK/mnt"
cp "$PHOTO" "$SOURCE/read/a.jpg"
cp "$PHOTO" "$SOURCE/read/held"
cp "$PHOTO" "$SOURCE/listing/a.jpg"
cp "$PHOTO" "$SOURCE/listing/held/b.jpg"
cp "$PHOTO" "$SOURCE/scan/a.jpg"
cp "$PHOTO" "$SOURCE/elsewhere/c.jpg"
ln -s ../elsewhere "$SOURCE/scan/held"

# A thread of the program waits for the share's answer.
held_in_kernel() {
    grep -qs fuse "/proc/$APP_PID/task/"*/wchan || grep -qs fuse "/proc/$APP_PID/task/"*/stack
}

# One case: mounts the model holding "held", starts the program on FOLDER, lets ACTION bring
# it to the held request, closes the window and waits for it to go, then lets the share go.
close_while_held() {
    local what=$1 folder=$2 action=$3 deadline gone_at
    log "--- $what"
    "$SLOWFS" "$SOURCE" "$WORK/mnt" 1 --hold held -o fsname=hungshare >"$WORK/model.log" 2>&1 ||
        fail "the share model did not mount"
    MODEL_PID=$(pgrep -n -f "^$SLOWFS $SOURCE $WORK/mnt") || fail "no share model process"
    SEEN=()
    EXE_ARGS=("$WORK/mnt/$folder")
    e2e_start_program
    e2e_wait_main_window
    $action
    deadline=$(($(date +%s) + T_BOX))
    until held_in_kernel; do
        (($(date +%s) < deadline)) || fail "$what: no request was held within ${T_BOX}s"
        sleep 0.1
    done
    log "$what: a thread waits for the share; close the window"
    "$CLOSE" "$MAIN" || fail "$what: the close request was not sent"
    gone_at=''
    for _ in $(seq 10); do
        if ! xwininfo -id "$MAIN" 2>/dev/null | grep -q IsViewable; then
            gone_at=yes
            break
        fi
        sleep 0.1
    done
    [[ -n $gone_at ]] || fail "$what: the window is still on the screen 1 s after closing"
    log "$what: the window is gone"
    kill -0 "$APP_PID" 2>/dev/null || fail "$what: the program ended while the share held its thread"
    kill -USR2 "$MODEL_PID"
    for _ in $(seq $((T_EXIT * 10))); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "$what: the program did not end within ${T_EXIT}s of the share answering"
    wait "$APP_PID" 2>/dev/null
    log "$what: the program ended once the share answered"
    APP_PID=''
    fusermount3 -u "$WORK/mnt" || fail "could not unmount the share model"
    MODEL_PID=''
}

start_run() { click_control "Start Extrating" 120 3770 7800 405; }
nothing() { :; }

close_while_held "read" read start_run
close_while_held "listing" listing nothing
close_while_held "scan" scan nothing
log "PASS"
