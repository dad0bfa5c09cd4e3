#!/usr/bin/env bash
# End-to-end: "Open With" from a file manager. The build is installed into a private prefix;
# `gio launch` runs the installed desktop entry's Exec line with the chosen items, expanding
# its field code as a file manager does, and the window lists them in order (read back with
# Ctrl+C).
#
#   scripts/e2e/openwith.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 9
e2e_build_dir "$1"
SHOT=$BUILD/e2e/openwith.png
e2e_require_built "$BUILD/bin/fennaway" "$BUILD/bin/fennaway-extract"
e2e_require_tools xclip gio cmake
e2e_begin

PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install failed"; }
ENTRY=$PREFIX/share/applications/com.ardentine.Fennaway.desktop
[[ -f $ENTRY ]] || fail "no desktop entry installed"
log "installed entry: $(grep '^Exec=' "$ENTRY")"

# What a person would pick: names with a blank and a letter beyond ASCII, and a folder.
TREE=$WORK/photos
mkdir -p "$TREE/album/inner"
touch "$TREE/a photo.jpg" "$TREE/été.jpg" "$TREE/album/b.jpg" "$TREE/album/inner/c.JPG"

# gio starts the program and ends; the program is then found by its window.
EXE=$(command -v gio)
EXE_ARGS=(launch "$ENTRY" "$TREE/été.jpg" "$TREE/album" "$TREE/a photo.jpg")
e2e_start_program PATH="$PREFIX/bin:$PATH"
LAUNCHER=$APP_PID
wait "$LAUNCHER" || fail "gio launch ended with status $?"
APP_PID=''
for _ in $(seq $((T_WINDOW * 10))); do
    id=$(xdotool search --onlyvisible --name '^Fennaway$' 2>/dev/null | head -n 1)
    [[ -n $id ]] && APP_PID=$(xdotool getwindowpid "$id" 2>/dev/null) && break
    sleep 0.1
done
[[ -n $APP_PID ]] || fail "no window of the launched program within ${T_WINDOW}s"
[[ $(readlink -f "/proc/$APP_PID/exe") == "$(readlink -f "$PREFIX/lib/fennaway/fennaway")" ]] ||
    fail "the window is not the installed program's ($(readlink -f "/proc/$APP_PID/exe"))"
e2e_wait_main_window
sleep 0.5

expect_rows "$TREE/été.jpg" "$TREE/album/b.jpg" "$TREE/album/inner/c.JPG" "$TREE/a photo.jpg"
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" && log "screen with the listed photos: $SHOT"

e2e_close_program
log "PASS"
exit 0
