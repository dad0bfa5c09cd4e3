#!/usr/bin/env python3
"""Peak memory of fennaway-extract --files-from over a long list against a short one.

    bench_list_memory.py BIN_DIR [LONG [SHORT [ROUNDS [CORPUS]]]]
                                 defaults: 1000000 10000 7 ../shared/corpus

Writes two lists of the corpus photos, named over and over (LONG and SHORT names), and
runs `fennaway-extract --json --files-from LIST` on each, with -j 1 and -j 2, ROUNDS times
interleaved, output to /dev/null. Peak memory is the maximum resident set size as GNU time
(package `time`) reports it: a child forked from Python counts Python's own pages until it
execs, which would hide the program's own peak.
A list that streams gives a ratio near 1; one held whole grows with the list.
"""
import os
import statistics
import subprocess
import sys
import tempfile

bin_dir = sys.argv[1]
long_count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
short_count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7
corpus = sys.argv[5] if len(sys.argv) > 5 else os.path.join(
    os.path.dirname(__file__), "..", "..", "..", "shared", "corpus")
photos = sorted(os.path.abspath(os.path.join(corpus, n)) for n in os.listdir(corpus))
extract = os.path.abspath(os.path.join(bin_dir, "fennaway-extract"))


def peak_kib(cmd):
    with tempfile.NamedTemporaryFile() as report, open(os.devnull, "wb") as null:
        subprocess.call(["/usr/bin/time", "-o", report.name, "-f", "%M", *cmd],
                        stdout=null, stderr=null)
        return int(open(report.name).read().split()[-1])


with tempfile.TemporaryDirectory() as tmp:
    lists = {}
    for label, count in (("long", long_count), ("short", short_count)):
        lists[label] = os.path.join(tmp, label + ".txt")
        with open(lists[label], "w") as f:
            for i in range(count):
                f.write(photos[i % len(photos)] + "\n")
    print(f"list of {long_count} names: {os.path.getsize(lists['long']) / 2**20:.1f} MiB")
    for jobs in ("1", "2"):
        peaks = {label: [] for label in lists}
        for _ in range(rounds):
            for label, path in lists.items():
                peaks[label].append(peak_kib([extract, "--json", "-j", jobs, "--files-from", path]))
        med = {label: statistics.median(v) for label, v in peaks.items()}
        for label, values in peaks.items():
            print(f"-j {jobs} {label:5s}: peak RSS median {med[label] / 1024:.1f} MiB "
                  f"(range {min(values) / 1024:.1f}-{max(values) / 1024:.1f})")
        print(f"-j {jobs} {long_count} names / {short_count} names: {med['long'] / med['short']:.3f}")
