#!/usr/bin/env bash
# End-to-end: building the file list as a person would, on a private X server.
# 1. "Add All File(s) In Folder": type an extension, pick a prepared folder in the real folder
#    chooser with the keyboard, and read the rows back.
# 2. A real drag between two processes: a small drag source offers two items (a file and a
#    folder) and is dragged onto the file list with the mouse; the rows are read back.
# Rows are read as a person can: select a row and press Ctrl+C (the list copies the row's text).
#
#   scripts/e2e/filelist.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 11
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
SOURCE=$BUILD/bin/fennaway-drag-source
SHOT=$BUILD/e2e/filelist.png
e2e_require_built "$EXE" "$SOURCE"
e2e_require_tools xclip
e2e_begin

# --- the folders a person would have -----------------------------------------------------
TREE=$WORK/photos
mkdir -p "$TREE/pick-here/sub" "$TREE/dropped-folder/inner"
touch "$TREE/pick-here/a.jpg" "$TREE/pick-here/B.JPG" "$TREE/pick-here/notes.txt" \
    "$TREE/pick-here/~lock.jpg" "$TREE/pick-here/sub/c.jpg" \
    "$TREE/loose file.txt" "$TREE/dropped-folder/d.png" "$TREE/dropped-folder/inner/e.jpg"
PICK=$TREE/pick-here

e2e_start_program
e2e_wait_main_window

# --- 1. the folder scan --------------------------------------------------------------------
click_control "Add All File(s) In Folder" 4080 2750 3840 405
next_window "$T_BOX" || fail "no extension prompt within ${T_BOX}s"
[[ $NEW_NAME == Fennaway ]] || fail "expected the prompt \"Fennaway\", got \"$NEW_NAME\""
PROMPT=$NEW_ID
sleep 0.3
xdotool windowfocus "$PROMPT" 2>/dev/null
xdotool key ctrl+a
xdotool type --delay 50 jpg
dismiss "$PROMPT" Return "extension prompt (typed jpg)"

next_window "$T_BOX" || fail "no folder chooser within ${T_BOX}s"
[[ $NEW_NAME == "Please select folder:" ]] || fail "expected the folder chooser, got \"$NEW_NAME\""
CHOOSER=$NEW_ID
sleep 0.5
xdotool windowfocus "$CHOOSER" 2>/dev/null
xdotool key ctrl+a
xdotool type --delay 20 "$PICK"
sleep 0.5
dismiss "$CHOOSER" Return "folder chooser (typed $PICK)"
sleep 1
expect_rows "$PICK/a.jpg" "$PICK/B.JPG" "$PICK/sub/c.jpg"
grep -qs "^Extension=jpg" "$WORK/config/Ardentine.conf" || fail "the extension was not stored"
grep -qs "^LastFolder=$PICK\$" "$WORK/config/Ardentine.conf" || fail "the folder was not stored"
log "the scan listed its rows and stored the extension and the folder"

# --- 2. a drag from another program ------------------------------------------------------
"$SOURCE" "$TREE/loose file.txt" "$TREE/dropped-folder" >"$WORK/source.log" 2>&1 &
SOURCE_PID=$!
next_window "$T_WINDOW" || fail "no drag source window within ${T_WINDOW}s"
[[ $NEW_NAME == "Drag Source" ]] || fail "expected \"Drag Source\", got \"$NEW_NAME\""
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$MAIN" | sed 's/^/MAIN_/')"
TO_X=$((MAIN_X + 260)) TO_Y=$((MAIN_Y + 90))

# Synthetic drags can be lost under load: try again while the rows have not arrived.
dropped=''
for attempt in 1 2 3; do
    log "drag attempt $attempt: from the source to the file list at ($TO_X, $TO_Y)"
    : >"$WORK/source.log"
    timeout 5 xdotool mousemove --sync 120 80
    sleep 0.3
    xdotool mousedown 1
    sleep 0.5
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((120 + (TO_X - 120) * step / 10)) $((80 + (TO_Y - 80) * step / 10))
        sleep 0.1
    done
    xdotool mousemove $((TO_X + 3)) $((TO_Y + 3))
    sleep 0.3
    xdotool mouseup 1
    for _ in $(seq 30); do
        [[ -s $WORK/source.log ]] && break
        sleep 0.1
    done
    if grep -qx copy "$WORK/source.log"; then
        dropped=1
        break
    fi
    log "the drop did not arrive (source says: $(cat "$WORK/source.log"))"
    xdotool key Escape
    sleep 1
done
[[ -n $dropped ]] || fail "three drags did not reach the file list"
sleep 1
expect_rows "$PICK/a.jpg" "$PICK/B.JPG" "$PICK/sub/c.jpg" "$TREE/loose file.txt" \
    "$TREE/dropped-folder/d.png" "$TREE/dropped-folder/inner/e.jpg"
grep -qs "^Extension=jpg" "$WORK/config/Ardentine.conf" || fail "the drop changed the extension"
grep -qs "^LastFolder=$PICK\$" "$WORK/config/Ardentine.conf" || fail "the drop changed the folder"
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" && log "screen after the drop: $SHOT"
kill "$SOURCE_PID" 2>/dev/null

e2e_close_program
log "PASS"
exit 0
