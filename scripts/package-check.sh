#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a temporary root and
# checks it: every file the programs look for beside themselves, the links in bin, the
# desktop entry and AppStream metainfo (validated), the man pages, the package relations;
# then runs the installed programs from that root.
#
#   scripts/package-check.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

[[ $# -eq 1 && -d $1 ]] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
BUILD=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "package-check: SKIPPED, $tool is not installed" >&2; exit 77; }
done

WORK=$(mktemp -d)
APP_PID=''
cleanup() {
    [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "package-check: FAIL: $*" >&2; failures=$((failures + 1)); }
log() { echo "package-check: $*"; }

# --- build and unpack ------------------------------------------------------------------------
if ! (cd "$WORK" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1); then
    cat "$WORK/cpack.log" >&2
    echo "package-check: FAIL: cpack did not build the package" >&2
    exit 1
fi
DEB=$(ls "$WORK"/out/*.deb 2>/dev/null | head -n 1)
[[ -f $DEB ]] || { echo "package-check: FAIL: no .deb in $WORK/out" >&2; exit 1; }
log "built $(basename "$DEB")"
ROOT=$WORK/root
dpkg -x "$DEB" "$ROOT"
PROGRAM_DIR=$ROOT/usr/lib/fennaway

# --- relations ---------------------------------------------------------------------------------
depends=$(dpkg-deb -f "$DEB" Depends)
recommends=$(dpkg-deb -f "$DEB" Recommends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-liberation; do
    [[ $depends == *"$need"* ]] || fail "Depends lacks $need: $depends"
done
for want in libreoffice-calc xdg-utils qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme \
    qt6-translations-l10n; do
    [[ $recommends == *"$want"* ]] || fail "Recommends lacks $want: $recommends"
done

# --- the program folder ----------------------------------------------------------------------
for file in fennaway fennaway-extract; do
    [[ -x $PROGRAM_DIR/$file && ! -L $PROGRAM_DIR/$file ]] || fail "no program $file in usr/lib/fennaway"
    link=$ROOT/usr/bin/$file
    [[ -L $link ]] || { fail "usr/bin/$file is not a link"; continue; }
    [[ $(readlink -f "$link") == "$(readlink -f "$PROGRAM_DIR/$file")" ]] ||
        fail "usr/bin/$file points to $(readlink "$link"), not to the program folder"
    [[ $(readlink "$link") != /* ]] || fail "usr/bin/$file is an absolute link: $(readlink "$link")"
done
# What the programs look for beside themselves.
for file in HAND-M.CUR drag.ico fennaway.png x/o.cjs exif.ini.example; do
    [[ -f $PROGRAM_DIR/$file && -s $PROGRAM_DIR/$file ]] || fail "usr/lib/fennaway/$file is missing"
done
[[ ! -e $PROGRAM_DIR/exif.ini ]] || fail "an exif.ini is installed: it would change the default output"
for sample in "$BUILD"/bin/Samples/*; do
    cmp -s "$sample" "$PROGRAM_DIR/Samples/$(basename "$sample")" ||
        fail "sample $(basename "$sample") is missing or differs"
done
shipped=$(find "$PROGRAM_DIR/Samples" -type f | wc -l)
built=$(find "$BUILD/bin/Samples" -type f | wc -l)
((shipped == built)) || fail "$shipped samples installed, $built built"

# --- desktop files -----------------------------------------------------------------------------
APPS=$ROOT/usr/share/applications
desktop=$(ls "$APPS"/*.desktop 2>/dev/null | head -n 1)
if [[ -f $desktop ]]; then
    id=$(basename "$desktop" .desktop)
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $(basename "$desktop")"
    grep -qx 'Exec=fennaway' "$desktop" || fail "the desktop entry does not run fennaway"
    grep -qx 'StartupWMClass=Fennaway' "$desktop" || fail "StartupWMClass is not Fennaway"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ -f $ROOT/usr/share/icons/hicolor/128x128/apps/$icon.png ]] || fail "no icon $icon in the hicolor theme"
    metainfo=$ROOT/usr/share/metainfo/$id.metainfo.xml
    if [[ -f $metainfo ]]; then
        appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 ||
            { cat "$WORK/appstream.log" >&2; fail "appstreamcli rejects $(basename "$metainfo")"; }
        grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
            fail "the metainfo does not launch $id.desktop"
    else
        fail "no metainfo $id.metainfo.xml"
    fi
else
    fail "no desktop entry in usr/share/applications"
fi
for page in fennaway fennaway-extract; do
    man=$ROOT/usr/share/man/man1/$page.1.gz
    if [[ -f $man ]] && gzip -t "$man"; then
        ! zgrep -q '@[A-Z_]*@' "$man" || fail "man page $page has an unfilled placeholder"
    else
        fail "no man page $page.1.gz"
    fi
done

# --- run the installed programs ---------------------------------------------------------------
EXTRACT=$ROOT/usr/bin/fennaway-extract
SAMPLE=$PROGRAM_DIR/Samples/lake-at-dawn.jpg
out=$("$EXTRACT" "$SAMPLE" 2>&1) || fail "installed fennaway-extract failed: $out"
grep -qxF "FILE	$SAMPLE" <<<"$out" || fail "no FILE row for the sample: $out"
grep -qxF "Make:	Kestrel" <<<"$out" || fail "the installed sample does not read: $out"
grep -qxF "ExposureProgram:	3" <<<"$out" || fail "the default output is not the plain code: $out"
out=$("$EXTRACT" --ini "$PROGRAM_DIR/exif.ini.example" "$SAMPLE" 2>&1)
grep -qxF "ExposureProgram:	Aperture priority" <<<"$out" ||
    fail "exif.ini.example does not turn the code into words: $out"
# Enabled as the README says, beside the program; found through the link in bin.
cp "$PROGRAM_DIR/exif.ini.example" "$PROGRAM_DIR/exif.ini"
out=$("$EXTRACT" "$SAMPLE" 2>&1)
grep -qxF "ExposureProgram:	Aperture priority" <<<"$out" ||
    fail "exif.ini beside the installed program is not read when run through usr/bin: $out"
rm "$PROGRAM_DIR/exif.ini"
log "installed fennaway-extract read $(basename "$SAMPLE")"

# The window program, started through its link, finds the Samples of its folder: the sample
# list it records at the first start is not empty.
CONFIG=$WORK/config
mkdir -p "$CONFIG"
XDG_CONFIG_HOME=$CONFIG QT_QPA_PLATFORM=offscreen "$ROOT/usr/bin/fennaway" >"$WORK/app.log" 2>&1 &
APP_PID=$!
recorded=''
for _ in $(seq 200); do
    if grep -qs '^Snapshot=.' "$CONFIG/Ardentine.conf"; then
        recorded=yes
        break
    fi
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.1
done
kill "$APP_PID" 2>/dev/null
wait "$APP_PID" 2>/dev/null
APP_PID=''
[[ -n $recorded ]] || { cat "$WORK/app.log" >&2; fail "the installed fennaway recorded no sample list"; }

if ((failures > 0)); then
    echo "package-check: $failures check(s) failed" >&2
    exit 1
fi
log "PASS"
