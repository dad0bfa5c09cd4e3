#!/usr/bin/env python3
"""fennaway-extract of one build against another's, interleaved in one run.

    bench_two_builds.py cpu  BIN_DIR BASE_BIN_DIR [FILES [ROUNDS]]   defaults: 20000 9
    bench_two_builds.py cold BIN_DIR BASE_BIN_DIR [FILES [ROUNDS]]   defaults: 2800 9

cpu: CPU time (user + system, from wait4) of -j 1 over FILES hard links to the corpus photos,
warm in the page cache. cold: wall time of -j 8 over FILES distinct files (the first 8 KiB of
each photo, as bench_run_storage cold makes them), dropped from the page cache
(posix_fadvise) before every command. The two builds alternate, after one warm-up round each;
printed are the medians, their ranges and the ratio of the medians (BIN_DIR / BASE_BIN_DIR).
Set CORPUS to use another folder of photos than ../shared/corpus.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

mode, bin_dir, base_dir = sys.argv[1:4]
count = int(sys.argv[4]) if len(sys.argv) > 4 else (20000 if mode == "cpu" else 2800)
rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 9
corpus = os.environ.get("CORPUS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "corpus")
photos = sorted(os.path.join(corpus, n) for n in os.listdir(corpus)
                if n.lower().endswith((".jpg", ".jpeg")))
builds = {"this": bin_dir, "base": base_dir}
jobs = "1" if mode == "cpu" else "8"


def drop_from_cache(paths):
    for p in paths:
        fd = os.open(p, os.O_RDONLY)
        os.fdatasync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)


def run(cmd, cwd, paths):
    if mode == "cold":
        drop_from_cache(paths)
    start = time.monotonic()
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen(cmd, cwd=cwd, stdout=null, stderr=null)
        _, _, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    return usage.ru_utime + usage.ru_stime if mode == "cpu" else wall


with tempfile.TemporaryDirectory(dir=os.environ.get("TMPDIR", "/var/tmp")) as tree:
    names = []
    for i in range(count):
        name = f"{i:05d}.jpg"
        if mode == "cpu":
            os.link(photos[i % len(photos)], os.path.join(tree, name))
        else:
            with open(photos[i % len(photos)], "rb") as src, \
                    open(os.path.join(tree, name), "wb") as dst:
                dst.write(src.read(8192))
        names.append(name)
    os.sync()
    paths = [os.path.join(tree, n) for n in names]
    commands = {b: [os.path.join(os.path.abspath(d), "fennaway-extract"), "-j", jobs, "--"] + names
                for b, d in builds.items()}
    times = {b: [] for b in builds}
    for r in range(rounds + 1):
        for b, cmd in commands.items():
            t = run(cmd, tree, paths)
            if r > 0:
                times[b].append(t)
    what = "CPU s of -j 1, warm" if mode == "cpu" else "wall s of -j 8, cold"
    print(f"{what}: {count} files, {rounds} rounds, interleaved")
    for b in builds:
        print(f"  {b}: median {statistics.median(times[b]):.3f} "
              f"({min(times[b]):.3f} to {max(times[b]):.3f})")
    print(f"  this / base: {statistics.median(times['this']) / statistics.median(times['base']):.3f}")
