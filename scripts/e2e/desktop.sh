#!/usr/bin/env bash
# End-to-end: the window as a desktop sees it. Its WM_CLASS is the one the desktop entry
# names in StartupWMClass (so docks group the window under the entry's icon), and the
# keyboard alone reaches and presses a button: Tab to "Load Sample/Example Files", Return.
#
#   scripts/e2e/desktop.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 8
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
SHOT=$BUILD/e2e/desktop.png
ENTRY=$(cd "$(dirname "$0")/../.." && pwd)/packaging/com.ardentine.Fennaway.desktop
e2e_require_built "$EXE"
e2e_require_tools xprop

e2e_begin
e2e_start_program
e2e_wait_main_window

wm_class=$(xprop -id "$MAIN" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = //p')
log "WM_CLASS: $wm_class"
class=$(sed -n 's/^StartupWMClass=//p' "$ENTRY")
[[ -n $class ]] || fail "the desktop entry names no StartupWMClass"
[[ $wm_class == *", \"$class\"" ]] || fail "WM_CLASS $wm_class does not end in the entry's class \"$class\""

# The list has the focus at the start; ten Tabs along the tab order reach the last button.
xdotool windowfocus --sync "$MAIN" 2>/dev/null
sleep 0.2
xdotool key --delay 50 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
sleep 0.3
log "press Return on the focused button"
xdotool key Return
next_window "$T_BOX" || fail "Return on \"Load Sample/Example Files\" showed no question"
[[ $NEW_NAME == Fennaway ]] || fail "expected the question box \"Fennaway\", got \"$NEW_NAME\""
dismiss "$NEW_ID" Escape "question box (answer No)"

log "PASS"
exit 0
