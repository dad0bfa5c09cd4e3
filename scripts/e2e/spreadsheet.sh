#!/usr/bin/env bash
# End to end: load the samples, extract, tick result rows with the mouse, press "Save Results
# As Excel File", and see LibreOffice Calc show them as a new untitled document; then close it.
#
#   scripts/e2e/spreadsheet.sh BUILD_DIR
#
# LibreOffice runs with the program's private HOME, so it has a profile of its own.
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 8
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
EXTRACT=$BUILD/bin/fennaway-extract
SHOT=$BUILD/e2e/spreadsheet.png
e2e_require_built "$EXE" "$EXTRACT"
e2e_require_samples
e2e_require_tools soffice unzip

T_CALC=180 # a first LibreOffice start with a fresh profile on a busy machine
e2e_begin

# The program keeps its workbooks under its own TMPDIR, so the LibreOffice processes it
# starts are exactly those whose command line names that folder.
mkdir -p "$WORK/tmp"
calc_pids() { pgrep -f -- "$WORK/tmp/fennaway-workbooks" 2>/dev/null; }
# shellcheck disable=SC2317 # runs from the trap
close_calc() {
    local pids
    pids=$(calc_pids) || return 0
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null
    for _ in $(seq 50); do
        calc_pids >/dev/null || return 0
        sleep 0.1
    done
    # shellcheck disable=SC2046
    kill -9 $(calc_pids) 2>/dev/null
    return 0
}
trap 'status=$?; close_calc; (exit $status); cleanup' EXIT

e2e_start_program TMPDIR="$WORK/tmp"
e2e_wait_main_window

# --- samples, extraction --------------------------------------------------------------------
e2e_load_samples_and_extract

# --- tick the first rows of the results with the mouse --------------------------------------
# The results list sits at (120, 4280) twips in the client area; its tick boxes are at the
# left edge of the first column, one per row below the header. Rows are the font's height
# plus 4 pixels (Liberation Sans Bold 9 pt: 19), the header 23 pixels.
main_origin
ROW_HEIGHT=19 HEADER_HEIGHT=23 BOX_X=12
for row in 0 1 2; do
    x=$((ORIGIN_X + 120 / 15 + BOX_X)) y=$((ORIGIN_Y + 4280 / 15 + HEADER_HEIGHT + row * ROW_HEIGHT + ROW_HEIGHT / 2))
    log "tick results row $((row + 1)) at ($x, $y)"
    timeout 5 xdotool mousemove --sync "$x" "$y"
    sleep 0.2
    xdotool click 1
    sleep 0.3
done

# --- the export -----------------------------------------------------------------------------
click_control "Save Results As Excel File" 4080 6900 3840 405
CALC=''
deadline=$(($(date +%s) + T_CALC))
while [[ -z $CALC ]]; do
    left=$((deadline - $(date +%s)))
    if ((left <= 0)) || ! next_window "$left"; then
        fail "no Calc window \"Untitled 1\" within ${T_CALC}s"
    fi
    case $NEW_NAME in
    "Untitled 1" | "Untitled 1 - LibreOffice Calc") CALC=$NEW_ID ;;
    "Application Error" | Fennaway) fail "the program showed \"$NEW_NAME\" instead of the workbook" ;;
    esac
done
sleep 2
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" && log "screen with the Calc window: $SHOT"
[[ -n $(calc_pids) ]] || fail "a Calc window, but no LibreOffice process started on our workbook"

# --- what Calc was given: the captions and the three ticked rows, as fennaway-extract gives them
books=("$WORK"/tmp/fennaway-workbooks-*/workbook-*.xlsx)
[[ ${#books[@]} -eq 1 && -f ${books[0]} ]] || fail "expected one workbook, found: ${books[*]}"
cells() {
    unzip -p "$1" xl/worksheets/sheet1.xml |
        grep -o '<c r="[A-Z]*[0-9]*"[^>]*><is><t[^>]*>[^<]*</t>' |
        sed -E 's/<c r="([A-Z]+[0-9]+)"[^>]*><is><t[^>]*>([^<]*)<\/t>/\1=\2/'
}
got=$(cells "${books[0]}")
photo=$(sed -n 's/^B2=//p' <<<"$got")
[[ -f $photo ]] || fail "the first ticked row does not name a photo: \"$photo\""
expected=$(
    printf 'A1=Tag\nB1=Value\n'
    "$EXTRACT" "$photo" | head -n 3 | awk -F '\t' '{ gsub("=", "", $2); printf "A%d=%s\nB%d=%s\n", NR + 1, $1, NR + 1, $2 }'
)
if [[ $got != "$expected" ]]; then
    log "workbook cells:"; sed 's/^/    /' <<<"$got"
    log "expected:"; sed 's/^/    /' <<<"$expected"
    fail "the workbook does not hold the ticked rows"
fi
log "the workbook holds the captions and the three ticked rows"

log "close Calc"
close_calc
calc_pids >/dev/null && fail "LibreOffice did not end"
visible "$MAIN" || fail "the main window is gone"
log "PASS"
exit 0
