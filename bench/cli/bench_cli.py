#!/usr/bin/env python3
"""fennaway-extract over many files: -j 1 and -j 2 against a bare read of the same files.

    bench_cli.py BIN_DIR [FILES [ROUNDS [CORPUS]]]     defaults: 100000 7 ../shared/corpus

Makes FILES hard links to the corpus photos in a temporary folder (names short enough for
one command line), then runs the four commands (the bare read, the safe bare read with the
reader's type check, -j 1, -j 2) interleaved ROUNDS times, warm cache, output to /dev/null,
and prints the median of each with its range and the ratios.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

bin_dir = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
corpus = sys.argv[4] if len(sys.argv) > 4 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
photos = sorted(os.path.join(corpus, n) for n in os.listdir(corpus))

with tempfile.TemporaryDirectory() as tree:
    names = []
    for i in range(count):
        name = f"{i:06d}.jpg"
        os.link(photos[i % len(photos)], os.path.join(tree, name))
        names.append(name)
    extract = os.path.abspath(os.path.join(bin_dir, "fennaway-extract"))
    bare = os.path.abspath(os.path.join(bin_dir, "bench_bare_read"))
    commands = {
        "bare read": [bare] + names,
        "safe bare": [bare, "--safe"] + names,
        "-j 1": [extract, "-j", "1", "--"] + names,
        "-j 2": [extract, "-j", "2", "--"] + names,
    }
    # The same programs with no file: what starting them costs.
    commands["start bare"] = [bare, "--safe"]
    commands["start -j 1"] = [extract, "-j", "1", "--files-from", "/dev/null"]
    times = {k: [] for k in commands}
    cpu = {k: [] for k in commands}
    for r in range(rounds + 1):
        for label, cmd in commands.items():
            start = time.perf_counter()
            with open(os.devnull, "wb") as null:
                p = subprocess.Popen(cmd, cwd=tree, stdout=null, stderr=null)
                _, _, usage = os.wait4(p.pid, 0)
            if r > 0:  # the first round warms the cache
                times[label].append(time.perf_counter() - start)
                cpu[label].append(usage.ru_utime + usage.ru_stime)

    def ratios(values, a, b):
        each = sorted(x / y for x, y in zip(values[a], values[b]))
        mid = statistics.median(values[a]) / statistics.median(values[b])
        return f"{mid:.2f} (per round {each[0]:.2f}-{each[-1]:.2f})"

    for name, series in (("wall", times), ("CPU", cpu)):
        print(f"{name} time, median (range) of {rounds} rounds over {count} files:")
        for label, values in series.items():
            print(f"  {label:10s} {statistics.median(values) * 1000:8.1f} ms"
                  f"  ({min(values) * 1000:.1f}-{max(values) * 1000:.1f})")
        print(f"  safe bare / bare read: {ratios(series, 'safe bare', 'bare read')}")
        print(f"  -j 1 / safe bare read: {ratios(series, '-j 1', 'safe bare')}  (goal <= 1.4)")
        print(f"  -j 2 / safe bare read: {ratios(series, '-j 2', 'safe bare')}")
        print(f"  -j 1 / bare read:      {ratios(series, '-j 1', 'bare read')}")
