#!/bin/sh
# The run over photos behind slowfs (the share model: a FUSE mirror that waits before every request)
# against fennaway-extract -j 8 on the same mount.
#
#   bench/run/slow-storage.sh BUILD [files=200] [delay_ms=20] [repeats=7]
set -eu
build=$1 files=${2:-200} delay=${3:-20} repeats=${4:-7}
corpus=$(cd "${FENNAWAY_CORPUS_DIR:-$(dirname "$0")/../../../shared/corpus}" && pwd)
if [ ! -c /dev/fuse ]; then
    echo "skipped: /dev/fuse is missing, so no FUSE file system can be mounted here"
    exit 0
fi
work=$(mktemp -d)
trap 'fusermount3 -u "$work/mnt" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/src" "$work/mnt"
# Links to the corpus photos, cycling: the mirror reads them through.
set -- "$corpus"/*.jpg "$corpus"/*.jpeg
i=0
while [ "$i" -lt "$files" ]; do
    for photo in "$@"; do
        [ "$i" -lt "$files" ] || break
        [ -f "$photo" ] || continue
        ln -s "$photo" "$work/src/$(printf %05d "$i")-$(basename "$photo")"
        i=$((i + 1))
    done
done
"$build/bin/slowfs" "$work/src" "$work/mnt" "$delay"
"$build/bin/bench_run_storage" slow "$work/mnt" "$repeats"
