#!/usr/bin/env bash
# Builds the Debian package with debhelper (scripts/package.sh, from a copy of the tree),
# checks it with lintian and hardening-check, unpacks it into a temporary root and checks it:
# every file the programs look for beside themselves (through the program folder's links),
# the links in bin, the exif.ini conffile, the licence, the desktop entry and AppStream
# metainfo (validated), the man pages, the package relations; then runs the installed
# programs from that root, and the maintainer scripts with dpkg into a root of their own. The
# package build makes the two programs, as scripts/run.sh does, and the unit tests it runs;
# the check installs that build again with cmake --install --prefix.
#
#   scripts/package-check.sh BUILD_DIR
#
# BUILD_DIR is a finished build of this tree; the package is built in BUILD_DIR/package.
# Exit status: 0 passed, 1 failed, 2 usage error, 77 a needed tool is missing (skipped).
set -u -o pipefail

[[ $# -eq 1 && -d $1 ]] || { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
for tool in dpkg-buildpackage dh dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli \
    lintian hardening-check cmake; do
    command -v "$tool" >/dev/null || { echo "package-check: SKIPPED, $tool is not installed" >&2; exit 77; }
done

WORK=$(mktemp -d)
PACKAGE=$BUILD/package
APP_PID=''
cleanup() {
    [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null
    rm -rf "$WORK" "$PACKAGE/tree"
}
trap cleanup EXIT
failures=0
fail() { echo "package-check: FAIL: $*" >&2; failures=$((failures + 1)); }
log() { echo "package-check: $*"; }

# --- build and unpack ------------------------------------------------------------------------
STATUS_BEFORE=$(git -C "$SOURCE" status --porcelain 2>/dev/null)
if ! "$SOURCE/scripts/package.sh" --keep-tree "$PACKAGE" >"$WORK/build.log" 2>&1; then
    tail -n 60 "$WORK/build.log" >&2
    echo "package-check: FAIL: dpkg-buildpackage did not build the package" >&2
    exit 1
fi
DEB=$(ls "$PACKAGE"/fennaway_*.deb 2>/dev/null | head -n 1)
[[ -f $DEB ]] || { echo "package-check: FAIL: no .deb in $PACKAGE" >&2; exit 1; }
log "built $(basename "$DEB")"
[[ $(git -C "$SOURCE" status --porcelain 2>/dev/null) == "$STATUS_BEFORE" ]] ||
    fail "the package build changed the source tree: $(git -C "$SOURCE" status --porcelain)"
OBJ=$(ls -d "$PACKAGE"/tree/fennaway/obj-* 2>/dev/null | head -n 1)
[[ -d $OBJ/bin ]] || { echo "package-check: FAIL: no build folder obj-* in $PACKAGE/tree" >&2; exit 1; }
ROOT=$WORK/root
dpkg -x "$DEB" "$ROOT"
PROGRAM_DIR=$ROOT/usr/lib/fennaway

# --- Debian's own checks ---------------------------------------------------------------------
# A tag that cannot apply to a package built outside Debian's archive would be overridden in
# debian/fennaway.lintian-overrides, with its reason; none is needed today.
if ! lintian --fail-on error,warning --pedantic -I --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1; then
    cat "$WORK/lintian.log" >&2
    fail "lintian reports an error or a warning"
fi
grep -v 'running with root privileges' "$WORK/lintian.log" | sed 's/^/package-check: lintian: /'

# Control-flow protection (CET) is left out: Debian 12's toolchain cannot give it (dpkg's
# hardening=+all has no branch protection yet, and the C library's start files carry no
# IBT/SHSTK note, so even an empty program built with -fcf-protection lacks it).
# Fortification is judged on fennaway-extract: hardening-check counts checked calls, and the
# window's own code has none left whose size the compiler cannot prove (it then links the plain
# call), though both programs are compiled with the same flags in one build.
for program in fennaway fennaway-extract; do
    options=(--nocfprotection)
    [[ $program == fennaway ]] && options+=(--nofortify)
    hardening-check "${options[@]}" "$PROGRAM_DIR/$program" >"$WORK/hardening.log" 2>&1 ||
        { cat "$WORK/hardening.log" >&2; fail "hardening-check rejects $program"; }
done
version=$(dpkg-deb -f "$DEB" Version)
[[ $("$PROGRAM_DIR/fennaway-extract" --version) == "fennaway-extract $version" ]] ||
    fail "debian/changelog says $version, the program $("$PROGRAM_DIR/fennaway-extract" --version)"
# The README's install command, simulated: apt accepts the file and can meet its Depends.
if command -v apt-get >/dev/null; then
    apt-get install -s -y "$DEB" >"$WORK/apt.log" 2>&1 ||
        { cat "$WORK/apt.log" >&2; fail "apt-get install -y would not install the package"; }
fi

# --- relations ---------------------------------------------------------------------------------
depends=$(dpkg-deb -f "$DEB" Depends)
recommends=$(dpkg-deb -f "$DEB" Recommends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 fonts-liberation; do
    [[ $depends == *"$need"* ]] || fail "Depends lacks $need: $depends"
done
for want in libreoffice-calc xdg-utils qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme \
    qt6-translations-l10n wl-clipboard; do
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
# What the programs look for beside themselves; what is the same on every architecture lies in
# usr/share/fennaway, reached through relative links.
for file in HAND-M.CUR drag.ico fennaway.png x/o.cjs exif.ini.example; do
    [[ -f $PROGRAM_DIR/$file && -s $PROGRAM_DIR/$file ]] || fail "usr/lib/fennaway/$file is missing"
done
for name in Samples HAND-M.CUR drag.ico fennaway.png x exif.ini.example; do
    [[ -L $PROGRAM_DIR/$name && $(readlink "$PROGRAM_DIR/$name") == ../../share/fennaway/$name ]] ||
        fail "usr/lib/fennaway/$name is not a link to ../../share/fennaway/$name"
    [[ -e $ROOT/usr/share/fennaway/$name && ! -L $ROOT/usr/share/fennaway/$name ]] ||
        fail "usr/share/fennaway/$name is missing"
done
for sample in "$OBJ"/bin/Samples/*; do
    cmp -s "$sample" "$PROGRAM_DIR/Samples/$(basename "$sample")" ||
        fail "sample $(basename "$sample") is missing or differs"
done
shipped=$(find -H "$PROGRAM_DIR/Samples" -type f | wc -l)
built=$(find "$OBJ/bin/Samples" -type f | wc -l)
((shipped == built)) || fail "$shipped samples installed, $built built"
# exif.ini: an empty conffile in /etc, linked from the program folder (an absolute link, across
# top-level folders); empty, it changes no output.
CONFFILE=$ROOT/etc/fennaway/exif.ini
[[ -f $CONFFILE && ! -s $CONFFILE ]] || fail "etc/fennaway/exif.ini is missing or not empty"
dpkg-deb -I "$DEB" conffiles 2>/dev/null | grep -qx /etc/fennaway/exif.ini ||
    fail "etc/fennaway/exif.ini is not a conffile"
[[ $(readlink "$PROGRAM_DIR/exif.ini") == /etc/fennaway/exif.ini ]] ||
    fail "usr/lib/fennaway/exif.ini does not link to /etc/fennaway/exif.ini"
# The programs below read the unpacked conffile, not this machine's.
ln -sfn "$CONFFILE" "$PROGRAM_DIR/exif.ini"

# --- licence -----------------------------------------------------------------------------------
COPYRIGHT=$ROOT/usr/share/doc/fennaway/copyright
[[ $(sed -n '/^Files: \*$/,/^$/s/^License: //p' "$COPYRIGHT") == Expat ]] ||
    fail "debian/copyright does not give Files: * the Expat licence"
grep -qx 'License: Expat' "$COPYRIGHT" || fail "debian/copyright has no stand-alone Expat licence text"
! grep -qi proprietary "$COPYRIGHT" || fail "debian/copyright still names a proprietary licence"
grep -q '<project_license>MIT</project_license>' "$ROOT"/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo's project_license is not MIT"
grep -q '^Permission is hereby granted, free of charge' "$SOURCE/LICENSE" || fail "no MIT LICENSE at the top"

# --- desktop files -----------------------------------------------------------------------------
APPS=$ROOT/usr/share/applications
desktop=$(ls "$APPS"/*.desktop 2>/dev/null | head -n 1)
if [[ -f $desktop ]]; then
    id=$(basename "$desktop" .desktop)
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $(basename "$desktop")"
    grep -qx 'Exec=fennaway %F' "$desktop" || fail "the desktop entry does not run fennaway with the chosen files"
    # Offered for photos; never the handler of folders.
    grep -qx 'MimeType=image/jpeg;' "$desktop" || fail "the desktop entry does not take JPEG photos"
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
# Enabled as the README says: the example copied over the conffile, read through the link in
# the program folder.
cp "$PROGRAM_DIR/exif.ini.example" "$CONFFILE"
out=$("$EXTRACT" "$SAMPLE" 2>&1)
grep -qxF "ExposureProgram:	Aperture priority" <<<"$out" ||
    fail "etc/fennaway/exif.ini is not read through the program folder's link: $out"
: >"$CONFFILE"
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

# --- the maintainer scripts, run by dpkg into a root of its own ----------------------------------
# dpkg --root with chrootless scripts (they honour DPKG_ROOT), dependencies ignored: an
# exif.ini that a user put in the program folder by hand moves to /etc/fennaway; a reinstall
# keeps /etc's; one put there again beside an edited /etc one is kept aside; purge removes both.
if [[ $(id -u) -eq 0 ]]; then
    SIM=$WORK/dpkg-root
    mkdir -p "$SIM/var/lib/dpkg/info" "$SIM/var/lib/dpkg/updates" "$SIM/usr/lib/fennaway"
    touch "$SIM/var/lib/dpkg/status" "$SIM/var/lib/dpkg/available"
    sim_dpkg() {
        dpkg --root="$SIM" --force-script-chrootless --force-depends --log=/dev/null "$@" \
            >>"$WORK/dpkg.log" 2>&1 </dev/null || { cat "$WORK/dpkg.log" >&2; fail "dpkg $* failed"; }
    }
    sim_ini() { [[ $(cat "$SIM/etc/fennaway/$1" 2>/dev/null) == "$2" ]] || fail "$3: etc/fennaway/$1 is not '$2'"; }
    sim_link() {
        [[ $(readlink "$SIM/usr/lib/fennaway/exif.ini") == /etc/fennaway/exif.ini ]] ||
            fail "$1: usr/lib/fennaway/exif.ini is not the link to /etc/fennaway/exif.ini"
    }
    echo '[Make]' >"$SIM/usr/lib/fennaway/exif.ini"
    sim_dpkg --install "$DEB"
    sim_ini exif.ini '[Make]' "install over a user's exif.ini"
    sim_link "install over a user's exif.ini"
    sim_dpkg --install "$DEB"
    sim_ini exif.ini '[Make]' reinstall
    [[ ! -e $SIM/etc/fennaway/exif.ini.from-usr-lib ]] || fail "reinstall: a file was set aside"
    rm "$SIM/usr/lib/fennaway/exif.ini"
    echo '[Model]' >"$SIM/usr/lib/fennaway/exif.ini"
    sim_dpkg --install "$DEB"
    sim_ini exif.ini '[Make]' "reinstall over another user's exif.ini"
    sim_ini exif.ini.from-usr-lib '[Model]' "reinstall over another user's exif.ini"
    sim_link "reinstall over another user's exif.ini"
    sim_dpkg --purge fennaway
    [[ ! -e $SIM/etc/fennaway && ! -e $SIM/usr/lib/fennaway ]] ||
        fail "purge left $(cd "$SIM" && ls -d etc/fennaway usr/lib/fennaway 2>/dev/null)"
    log "maintainer scripts: a user's exif.ini moved to /etc/fennaway, kept on reinstall, purged"
else
    log "maintainer scripts not run: dpkg --root needs root"
fi

# --- cmake --install after building the two programs alone -------------------------------------
# The package's build made only fennaway and fennaway-extract, as scripts/run.sh does; the same
# build installs into any prefix with the layout of the package.
PREFIX=$WORK/prefix
if cmake --install "$OBJ" --prefix "$PREFIX" >"$WORK/install.log" 2>&1; then
    # The link to /etc/fennaway/exif.ini is the package's alone.
    (cd "$ROOT" && find usr -mindepth 1 -not -path 'usr/share/doc*' -not -path 'usr/share/lintian*' \
        -not -path usr/lib/fennaway/exif.ini |
        sed 's/\.1\.gz$/.1/; s|^usr/||' | sort) >"$WORK/package.list"
    (cd "$PREFIX" && find . -mindepth 1 | sed 's|^\./||' | sort) >"$WORK/prefix.list"
    diff "$WORK/package.list" "$WORK/prefix.list" >"$WORK/layout.diff" ||
        { cat "$WORK/layout.diff" >&2; fail "cmake --install --prefix differs from the package's layout"; }
    out=$("$PREFIX/bin/fennaway-extract" "$PREFIX/lib/fennaway/Samples/lake-at-dawn.jpg" 2>&1)
    grep -qxF "Make:	Kestrel" <<<"$out" || fail "fennaway-extract installed with --prefix does not read: $out"
else
    cat "$WORK/install.log" >&2
    fail "cmake --install --prefix failed after building the two programs"
fi

if ((failures > 0)); then
    echo "package-check: $failures check(s) failed" >&2
    exit 1
fi
log "PASS"
