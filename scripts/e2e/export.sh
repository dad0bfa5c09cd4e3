#!/usr/bin/env bash
# End-to-end run of the text report and the clipboard copy on a private X server, driven as a
# person would: load the samples, extract, tick rows with the mouse, then
#   (a) save the report through the real save dialog by typing a path: first over an existing
#       file, answering No to the replace question (the file must stay as it was), then to a
#       new file, which must equal fennaway-extract's rows padded as the report pads them;
#   (b) copy to the clipboard and compare what another program reads from it.
#
#   scripts/e2e/export.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

# shellcheck source=scripts/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
[[ $# -eq 1 && $1 != -h && $1 != --help ]] || e2e_usage 2 11
e2e_build_dir "$1"
EXE=$BUILD/bin/fennaway
EXTRACT=$BUILD/bin/fennaway-extract
SHOT=$BUILD/e2e/export.png
e2e_require_built "$EXE" "$EXTRACT"
e2e_require_samples
e2e_require_tools xclip perl
e2e_begin

# Result rows 0-based, as laid out in the results list: the first row's tick box is centred
# at (19, 318) of the client area, and rows are 18 pixels apart.
TICKED=(0 1 2 4)
tick_row() {
    local row=$1 x y
    main_origin
    x=$((ORIGIN_X + 19)) y=$((ORIGIN_Y + 318 + 18 * row))
    log "tick result row $row at ($x, $y)"
    timeout 5 xdotool mousemove --sync "$x" "$y"
    sleep 0.2
    xdotool click 1
    sleep 0.2
}

# Types a path into the save dialog's name field (it has the focus) and presses Return.
type_path() {
    local id=$1 path=$2
    xdotool windowfocus "$id" 2>/dev/null
    sleep 0.3
    log "type \"$path\" and press Return"
    xdotool type --delay 15 "$path"
    sleep 0.5
    xdotool key Return
}

no_new_window() {
    if next_window "$1"; then
        fail "unexpected window \"$NEW_NAME\" $2"
    fi
}

# The expected report and clipboard text, from fennaway-extract's rows of the same files in
# the file list's order (the samples, sorted by name) and the rows ticked above.
expected_texts() {
    local LC_ALL=C
    # Status 1: the damaged sample could not be read, as intended; its rows are still there.
    local status=0
    "$EXTRACT" "$BUILD"/bin/Samples/* >"$WORK/rows.tsv" 2>/dev/null || status=$?
    ((status <= 1)) || fail "fennaway-extract failed with status $status"
    perl -CSD -e '
        my ($reportPath, $clipPath, @ticked) = @ARGV;
        my %esc = ("\\" => "\\", "t" => "\t", "r" => "\r", "n" => "\n");
        my @rows;
        while (my $line = <STDIN>) {
            chomp $line;
            my @cells = map { (my $c = $_) =~ s/\\(.)/$esc{$1}/g; $c } split /\t/, $line, -1;
            push @rows, \@cells;
        }
        my %on = map { $_ => 1 } @ticked;
        my @caps = ("Tag", "Value");
        my @rw = map { length } @caps;   # report: captions count
        my @cw = (0, 0);                 # clipboard: they do not
        for my $r (@rows) {
            for my $c (0, 1) {
                my $n = length $r->[$c];
                $rw[$c] = $n if $n > $rw[$c];
                $cw[$c] = $n if $n > $cw[$c];
            }
        }
        my $pad = sub { my ($t, $w) = @_; $t . (" " x ($w > length $t ? $w - length $t : 0)) . "\t" };
        open my $rep, ">", $reportPath or die;
        open my $clip, ">", $clipPath or die;
        binmode $_, ":raw:encoding(UTF-8)" for $rep, $clip;
        print $rep $pad->($caps[0], $rw[0]), $pad->($caps[1], $rw[1]), "\r\n";
        for my $i (0 .. $#rows) {
            next unless $on{$i};
            my $r = $rows[$i];
            print $rep $pad->($r->[0], $rw[0]), $pad->($r->[1], $rw[1]), "\r\n";
            (my $last = $r->[1]) =~ s/ +$//;
            print $clip $pad->($r->[0], $cw[0]), $last, "\r\n";
        }
        print STDOUT scalar(@rows), "\n";
    ' "$WORK/expected-report.txt" "$WORK/expected-clip.txt" "${TICKED[@]}" <"$WORK/rows.tsv" >"$WORK/row-count" ||
        fail "could not build the expected texts"
    log "expected texts from $(cat "$WORK/row-count") rows of fennaway-extract, rows ${TICKED[*]} ticked"
}

e2e_start_program
e2e_wait_main_window

# --- load the samples, extract --------------------------------------------------------------
e2e_load_samples_and_extract

for row in "${TICKED[@]}"; do
    tick_row "$row"
done
expected_texts

OUT=$WORK/out
mkdir -p "$OUT"

# --- (a) replacing an existing file asks; No keeps it byte for byte --------------------------
EXISTING=$OUT/existing.txt
printf 'the user'"'"'s own notes\r\nline two\r\n' >"$EXISTING"
cp "$EXISTING" "$WORK/existing.copy"
click_control "Save Results As Text File" 120 6900 3840 405
next_window "$T_BOX" || fail "no save dialog within ${T_BOX}s"
[[ $NEW_NAME == Save ]] || fail "the save dialog is titled \"$NEW_NAME\", expected \"Save\""
DIALOG=$NEW_ID
type_path "$DIALOG" "$EXISTING"
next_window "$T_BOX" || fail "no question before replacing $EXISTING"
QUESTION=$NEW_ID
log "replace question: \"$NEW_NAME\""
dismiss "$QUESTION" Escape "replace question (answer No)"
visible "$DIALOG" || fail "answering No closed the save dialog; it should return to it"
dismiss "$DIALOG" Escape "save dialog (cancel)"
no_new_window 1 "after cancelling the save dialog"
cmp -s "$EXISTING" "$WORK/existing.copy" || fail "the existing file changed although the answer was No"
[[ $(ls -A "$OUT") == existing.txt ]] || fail "files left beside the kept file: $(ls -A "$OUT" | tr '\n' ' ')"
log "the existing file is unchanged, byte for byte"

# --- (a) the report of the ticked rows --------------------------------------------------------
REPORT=$OUT/ticked-rows # typed without an extension: used as it stands
click_control "Save Results As Text File" 120 6900 3840 405
next_window "$T_BOX" || fail "no save dialog within ${T_BOX}s"
[[ $NEW_NAME == Save ]] || fail "the save dialog is titled \"$NEW_NAME\", expected \"Save\""
DIALOG=$NEW_ID
type_path "$DIALOG" "$REPORT"
for _ in $(seq $((T_GONE * 10))); do
    visible "$DIALOG" || break
    sleep 0.1
done
visible "$DIALOG" && fail "the save dialog did not close"
no_new_window 2 "after saving (an error box?)"
[[ -f $REPORT ]] || fail "no report at $REPORT (folder holds: $(ls -A "$OUT" | tr '\n' ' '))"
[[ $(ls -A "$OUT" | sort | tr '\n' ' ') == "existing.txt ticked-rows " ]] ||
    fail "unexpected files beside the report: $(ls -A "$OUT" | tr '\n' ' ')"
if ! cmp "$REPORT" "$WORK/expected-report.txt"; then
    diff <(cat -A "$WORK/expected-report.txt") <(cat -A "$REPORT") | sed 's/^/    /'
    fail "the report differs from fennaway-extract's rows padded as the report does"
fi
log "report matches: $(wc -l <"$REPORT") lines, $(wc -c <"$REPORT") bytes"

# --- (b) the clipboard --------------------------------------------------------------------------
click_control "Copy Results To Clipboard" 120 7410 3840 405
next_window "$T_BOX" || fail "no confirmation within ${T_BOX}s of copying"
[[ $NEW_NAME == Fennaway ]] || fail "the confirmation is titled \"$NEW_NAME\", expected \"Fennaway\""
CONFIRM=$NEW_ID
timeout 5 xclip -o -selection clipboard >"$WORK/clip.txt" || fail "xclip could not read the clipboard"
mkdir -p "$(dirname "$SHOT")"
import -window root "$SHOT" 2>/dev/null && log "screen with the confirmation: $SHOT"
dismiss "$CONFIRM" Return "confirmation"
if ! cmp "$WORK/clip.txt" "$WORK/expected-clip.txt"; then
    diff <(cat -A "$WORK/expected-clip.txt") <(cat -A "$WORK/clip.txt") | sed 's/^/    /'
    fail "the clipboard text differs from the expected text"
fi
log "clipboard matches: $(wc -c <"$WORK/clip.txt") bytes"

# --- close ----------------------------------------------------------------------------------------
e2e_close_program
log "PASS"
exit 0
