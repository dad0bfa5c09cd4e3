#!/usr/bin/env python3
"""Photos on a modelled network share: slowfs (bench/support/slowfs.cpp) mirrors a generated
photo set and a folder tree with a delay on every request, and each case is timed against its
reference in the same repeat, the two run one after the other.

    bench/share/bench_share.py BUILD [--files 2000] [--repeats 7] [--delay 20] [--only ...]

Cases (--only takes a comma-separated list of these names):
  calibration  the safe bare read with 64 threads over FILES photos against 8 threads over
               --calibration-files of them, compared by photos a second
  requests     requests per photo by kind over --count-files photos one folder deep: the reader
               (fennaway-extract -j 1), a plain read (open, read, close), the safe bare read
  run          the window's run (bench_run_storage share) with its longest input gap against the
               idle probe and the peak memory
  command      fennaway-extract with its default -j and with -j 2
  scan         a tree of --folders x --per-folder files (half *.jpg): the window's folder scan
               (bench_scan folder), fennaway-extract -r --ext jpg, find -iname, fdfind, against
               bench_reference_walk TREE jpg 64 (skipped while that program is not built)
The photo cases are measured against the safe bare read with 64 threads over the same photos.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROUND_TRIPS = ("lookup", "getattr", "access", "open", "read", "flush", "release", "opendir",
               "readdir", "releasedir", "statfs", "other")


class Model:
    """slowfs in the foreground, so that its counts can be asked for by signal."""

    def __init__(self, slowfs, source, mount, delay, work):
        self.mount = mount
        self.counts_file = os.path.join(work, "counts")
        self.process = subprocess.Popen([slowfs, source, mount, str(delay), "--counts",
                                         self.counts_file, "-f"])
        deadline = time.time() + 10
        while not os.path.ismount(mount):
            if time.time() > deadline or self.process.poll() is not None:
                sys.exit("slowfs did not mount " + mount)
            time.sleep(0.05)

    def counts(self):
        """Requests by kind since the last call."""
        if os.path.exists(self.counts_file):
            os.remove(self.counts_file)
        self.process.send_signal(signal.SIGUSR1)
        deadline = time.time() + 5
        while not os.path.exists(self.counts_file):
            if time.time() > deadline:
                sys.exit("slowfs wrote no counts")
            time.sleep(0.01)
        with open(self.counts_file) as f:
            return {kind: int(n) for kind, n in (line.split() for line in f if line.strip())}

    def close(self):
        subprocess.run(["fusermount3", "-u", self.mount], stderr=subprocess.DEVNULL)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            self.process.wait()


def make_photos(corpus, folder, count):
    os.makedirs(folder)
    names = sorted(n for n in os.listdir(corpus) if n.lower().endswith((".jpg", ".jpeg")))
    paths = []
    for i in range(count):
        name = names[i % len(names)]
        path = os.path.join(folder, "%05d-%s" % (i, name))
        try:
            os.link(os.path.join(corpus, name), path)
        except OSError:
            os.symlink(os.path.join(corpus, name), path)
        paths.append(os.path.basename(path))
    return paths


def make_tree(root, folders, per_folder):
    """10 top folders, the rest spread under them; half the files *.jpg (one in ten *.JPG), the
    rest sidecars and raws the scan must skip."""
    tops = min(10, folders)
    made = 0
    for t in range(tops):
        for s in range(-1, (folders - tops) // tops + (t < (folders - tops) % tops)):
            folder = os.path.join(root, "y%02d" % t, *([] if s < 0 else ["m%03d" % s]))
            os.makedirs(folder, exist_ok=True)
            made += 1
            for i in range(per_folder):
                ext = ("JPG" if i % 20 == 0 else "jpg") if i % 2 == 0 else ("xmp" if i % 4 == 1
                                                                              else "cr2")
                open(os.path.join(folder, "img%04d.%s" % (i, ext)), "w").close()
    return made


def timed(argv, cwd=None):
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=cwd)
    seconds = time.perf_counter() - start
    if done.returncode not in (0, 1):
        sys.exit("failed (%d): %s" % (done.returncode, " ".join(argv[:6])))
    return seconds, done.stdout.decode(errors="replace")


def field(text, label):
    """The median printed by the C++ benchmarks on the line that starts with `label`."""
    for line in text.splitlines():
        if line.startswith(label):
            return float(line.split()[2] if label == "peak memory"
                         else line.split("median")[1].split()[0])
    sys.exit("no '%s' in:\n%s" % (label, text))


class Table:
    """One row per case: its values per repeat, and its ratio to the reference of the repeat."""

    def __init__(self, title):
        self.title = title
        self.rows = {}

    def add(self, name, value, reference=None, per=None):
        row = self.rows.setdefault(name, {"values": [], "ratios": [], "per": []})
        row["values"].append(value)
        if reference:
            row["ratios"].append(value / reference)
        if per is not None:
            row["per"].append(per)

    def print(self, unit="s"):
        print("\n" + self.title)
        for name, row in self.rows.items():
            v = row["values"]
            line = "  %-44s median %9.3f %s  range %.3f to %.3f" % (
                name, statistics.median(v), unit, min(v), max(v))
            if row["ratios"]:
                r = row["ratios"]
                line += "  | %.2fx (%.2f to %.2f)" % (statistics.median(r), min(r), max(r))
            if row["per"]:
                line += "  | %.2f requests/item" % statistics.median(row["per"])
            print(line, flush=True)


def per_item(counts, items):
    return sum(counts.get(k, 0) for k in ROUND_TRIPS) / max(1, items)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("build")
    ap.add_argument("--files", type=int, default=2000)
    ap.add_argument("--calibration-files", type=int, default=400,
                    help="photos the 8-thread read takes (by throughput; 2,000 take 50 s)")
    ap.add_argument("--count-files", type=int, default=100)
    ap.add_argument("--folders", type=int, default=200)
    ap.add_argument("--per-folder", type=int, default=50)
    ap.add_argument("--repeats", type=int, default=7)
    ap.add_argument("--delay", type=int, default=20)
    ap.add_argument("--only", default="calibration,requests,run,command,scan")
    ap.add_argument("--corpus", default=os.environ.get(
        "FENNAWAY_CORPUS_DIR", os.path.join(here, "..", "..", "..", "shared", "corpus")))
    args = ap.parse_args()
    only = set(args.only.split(","))
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    tool = lambda name: os.path.join(bin_dir, name)
    if not os.path.exists("/dev/fuse"):
        print("skipped: /dev/fuse is missing, so no FUSE file system can be mounted here")
        return 0
    for name in ("slowfs", "bench_bare_read", "fennaway-extract", "bench_run_storage",
                 "bench_scan"):
        if not os.path.exists(tool(name)):
            sys.exit("missing %s: build it first" % tool(name))

    if not os.path.isdir(args.corpus):
        sys.exit("no corpus at %s: give --corpus or FENNAWAY_CORPUS_DIR" % args.corpus)
    work = tempfile.mkdtemp(prefix="bench_share.")
    try:
        return measure(args, only, tool, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure(args, only, tool, work):
    source, mount = os.path.join(work, "src"), os.path.join(work, "mnt")
    os.makedirs(mount)
    photos = make_photos(os.path.abspath(args.corpus), os.path.join(source, "photos"),
                         max(args.files, args.count_files, args.calibration_files))
    folders = make_tree(os.path.join(source, "tree"), args.folders, args.per_folder) \
        if "scan" in only else 0
    model = Model(tool("slowfs"), source, mount, args.delay, work)
    load = os.getloadavg()
    print("share model: %d ms a request; %d photos, %d repeats; load average %.1f %.1f %.1f; %d "
          "cores" % (args.delay, args.files, args.repeats, *load, os.cpu_count()), flush=True)
    try:
        at = lambda names: [os.path.join(mount, "photos", n) for n in names]
        files = at(photos[:args.files])
        bare = [tool("bench_bare_read"), "--safe", "--threads"]

        if "requests" in only:
            counted = at(photos[:args.count_files])
            table = {}
            for name, argv in (
                    ("fennaway-extract -j 1", [tool("fennaway-extract"), "-j", "1", "--no-ini",
                                               "--"] + counted),
                    ("plain read (open, read, close)", [tool("bench_bare_read")] + counted),
                    ("safe bare read", [tool("bench_bare_read"), "--safe"] + counted)):
                model.counts()
                timed(argv)
                table[name] = model.counts()
            print("\nrequests per photo, %d photos one folder deep (exact: the same every pass)"
                  % len(counted))
            print("  %-32s" % "" + "".join("%11s" % k for k in ROUND_TRIPS[:10]) + "    total")
            for name, c in table.items():
                print("  %-32s" % name + "".join("%11.2f" % (c.get(k, 0) / len(counted))
                                                 for k in ROUND_TRIPS[:10])
                      + "  %7.2f" % per_item(c, len(counted)))
            plain = per_item(table["plain read (open, read, close)"], len(counted))
            print("  reader / plain read: %.2fx" % (per_item(table["fennaway-extract -j 1"],
                                                             len(counted)) / plain), flush=True)

        photo_cases = only & {"calibration", "run", "command"}
        if photo_cases:
            table = Table("photos: %d, each against the safe bare read with 64 threads" % len(files))
            memory, gaps = [], Table("run: longest input gap, ms")
            for _ in range(args.repeats):
                model.counts()
                ref, _ = timed(bare + ["64"] + files)
                table.add("safe bare read, 64 threads", ref, ref, per_item(model.counts(),
                                                                           len(files)))
                if "calibration" in only:
                    part = files[:args.calibration_files]
                    t8, _ = timed(bare + ["8"] + part)
                    # Throughput: 64 threads' photos a second over 8 threads'.
                    table.add("8 threads over %d photos (64-thread speed-up)" % len(part), t8)
                    table.rows["8 threads over %d photos (64-thread speed-up)" % len(part)][
                        "ratios"].append((len(files) / ref) / (len(part) / t8))
                    model.counts()
                if "run" in only:
                    model.counts()
                    _, out = timed([tool("bench_run_storage"), "share",
                                    os.path.join(mount, "photos"), "1"])
                    run = field(out, "run s")
                    table.add("window's run", run, ref, per_item(model.counts(), len(files)))
                    gaps.add("in the run / idle probe", field(out, "longest gap in the run"),
                             field(out, "longest gap, idle window"))
                    memory.append(field(out, "peak memory"))
                if "command" in only:
                    for name, jobs in (("fennaway-extract (default -j)", []),
                                       ("fennaway-extract -j 2", ["-j", "2"])):
                        model.counts()
                        t, _ = timed([tool("fennaway-extract"), "--no-ini"] + jobs + ["--"]
                                     + files)
                        table.add(name, t, ref, per_item(model.counts(), len(files)))
            table.print()
            if "run" in only:
                gaps.print("ms")
                print("  peak memory of the window's process: median %.1f MiB, range %.1f to %.1f"
                      % (statistics.median(memory), min(memory), max(memory)), flush=True)

        if "scan" in only:
            tree = os.path.join(mount, "tree")
            walk = tool("bench_reference_walk")
            fd = shutil.which("fdfind") or shutil.which("fd")
            table = Table("scan: %d folders x %d files (half *.jpg), against %s" % (
                folders, args.per_folder,
                "bench_reference_walk TREE jpg 64" if os.path.exists(walk)
                else "nothing (bench_reference_walk is not built)"))
            for _ in range(args.repeats):
                ref = None
                if os.path.exists(walk):
                    model.counts()
                    ref, _ = timed([walk, tree, "jpg", "64"])
                    table.add("reference walk, 64 threads", ref, ref,
                              per_item(model.counts(), folders))
                model.counts()
                _, out = timed([tool("bench_scan"), "folder", tree, "1"])
                table.add("window's folder scan", field(out, "scan s"), ref,
                          per_item(model.counts(), folders))
                for name, argv in (
                        ("fennaway-extract -r --ext jpg", [tool("fennaway-extract"), "--no-ini",
                                                           "-r", "--ext", "jpg", tree]),
                        ("find -iname '*.jpg'", ["find", tree, "-iname", "*.jpg"])) + (
                        (("fdfind -HI -t f -i -g '*.jpg' -j 64",
                          [fd, "-HI", "-t", "f", "-i", "-g", "*.jpg", "-j", "64", tree]),)
                        if fd else ()):
                    model.counts()
                    t, _ = timed(argv)
                    table.add(name, t, ref, per_item(model.counts(), folders))
            table.print()
            print("  (requests/item: per folder)")
    finally:
        model.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
