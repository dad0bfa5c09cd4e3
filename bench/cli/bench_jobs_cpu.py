#!/usr/bin/env python3
"""CPU time of fennaway-extract -j 2 against -j 1 over the same files.

    bench_jobs_cpu.py [--distinct] BIN_DIR [FILES [ROUNDS [CORPUS]]]
                                                  defaults: 20000 7 ../shared/corpus

CPU time (user + system, of the process and its threads, from wait4), not wall time: the
machines share their cores, and the hand-over between threads costs CPU whether or not a
core is free. Makes FILES hard links to the corpus photos, runs -j 1 and -j 2 interleaved
ROUNDS times after one warm-up round, output to /dev/null, and prints the medians, their
ranges and the ratio of the medians, and the system part of each.

--distinct writes FILES distinct files instead (the first 8 KiB of each photo, as the cold
run's benchmark does): hard links make every thread open, read and close the same 72 inodes,
whose shared counters and locks the cores then pass back and forth in the kernel, which an
archive of distinct photos does not do.
"""
import os
import statistics
import subprocess
import sys
import tempfile

args = sys.argv[1:]
distinct = "--distinct" in args
args = [a for a in args if a != "--distinct"]
sys.argv[1:] = args
bin_dir = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
corpus = sys.argv[4] if len(sys.argv) > 4 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
photos = sorted(os.path.join(corpus, n) for n in os.listdir(corpus))
extract = os.path.abspath(os.path.join(bin_dir, "fennaway-extract"))


def cpu_seconds(cmd, cwd):
    with open(os.devnull, "wb") as null:
        p = subprocess.Popen(cmd, cwd=cwd, stdout=null, stderr=null)
        _, _, usage = os.wait4(p.pid, 0)
    return usage.ru_utime + usage.ru_stime, usage.ru_stime


with tempfile.TemporaryDirectory() as tree:
    names = []
    for i in range(count):
        name = f"{i:05d}.jpg"
        if distinct:
            with open(photos[i % len(photos)], "rb") as src, \
                    open(os.path.join(tree, name), "wb") as dst:
                dst.write(src.read(8192))
        else:
            os.link(photos[i % len(photos)], os.path.join(tree, name))
        names.append(name)
    commands = {j: [extract, "-j", j, "--"] + names for j in ("1", "2")}
    times = {j: [] for j in commands}
    system = {j: [] for j in commands}
    for r in range(rounds + 1):
        for j, cmd in commands.items():
            t, sys_t = cpu_seconds(cmd, tree)
            if r > 0:  # the first round warms the cache
                times[j].append(t)
                system[j].append(sys_t)
    med = {j: statistics.median(v) for j, v in times.items()}
    for j, values in times.items():
        print(f"-j {j}: CPU median {med[j]:.3f} s  (range {min(values):.3f}-{max(values):.3f}), "
              f"of it system {statistics.median(system[j]):.3f} s")
    ratios = sorted(b / a for a, b in zip(times["1"], times["2"]))
    print(f"-j 2 / -j 1 CPU: {med['2'] / med['1']:.3f} "
          f"(per-round ratios {ratios[0]:.3f}-{ratios[-1]:.3f})")
