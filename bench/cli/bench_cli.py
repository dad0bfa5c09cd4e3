#!/usr/bin/env python3
"""fennaway-extract over many files: -j 1 and -j 2 against a bare read of the same files.

    bench_cli.py BIN_DIR [FILES [ROUNDS [CORPUS]]]     defaults: 100000 7 ../shared/corpus

Makes FILES hard links to the corpus photos in a temporary folder (names short enough for
one command line), then runs the three commands interleaved ROUNDS times, warm cache,
output to /dev/null, and prints the median of each and the ratios.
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
    commands = {
        "bare read": [os.path.abspath(os.path.join(bin_dir, "bench_bare_read"))] + names,
        "-j 1": [extract, "-j", "1", "--"] + names,
        "-j 2": [extract, "-j", "2", "--"] + names,
    }
    times = {k: [] for k in commands}
    for r in range(rounds + 1):
        for label, cmd in commands.items():
            start = time.perf_counter()
            subprocess.run(cmd, cwd=tree, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if r > 0:  # the first round warms the cache
                times[label].append(time.perf_counter() - start)
    med = {k: statistics.median(v) for k, v in times.items()}
    for label, values in times.items():
        print(f"{label:10s} median {med[label]:.3f} s  (range {min(values):.3f}-{max(values):.3f})")
    print(f"-j 1 / bare read: {med['-j 1'] / med['bare read']:.2f}")
    print(f"-j 2 / bare read: {med['-j 2'] / med['bare read']:.2f}")
    print(f"-j 1 / -j 2 (speed-up): {med['-j 1'] / med['-j 2']:.2f}")
