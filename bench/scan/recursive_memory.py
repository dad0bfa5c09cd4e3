#!/usr/bin/env python3
"""Peak memory of `fennaway-extract -r` over one folder of many files, against the same
files given with `--files-from` (the reference) and as arguments, run alternately in one run.

    recursive_memory.py BIN_DIR [files=100000] [repeats=7]

Peaks are read with GNU time (package `time`). The folder is made once in a temporary folder: files of 100 bytes named photo000000.jpg and
on, which read as files without EXIF data. Both runs start in that folder, so the argument list
holds short relative names (the stack limit is raised so that it fits).
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile

BIN = sys.argv[1]
FILES = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
REPEATS = int(sys.argv[3]) if len(sys.argv) > 3 else 7
EXE = os.path.abspath(os.path.join(BIN, "fennaway-extract"))


def peak_kib(args, cwd, stdin=None):
    """The child's peak resident set (KiB), as GNU time reports it. Read through a small
    exec'ing parent, since a child forked from Python counts Python's pages until it execs."""
    with tempfile.NamedTemporaryFile() as report, open(os.devnull, "wb") as null:
        code = subprocess.call(["/usr/bin/time", "-o", report.name, "-f", "%M", EXE, *args],
                               cwd=cwd, stdin=stdin, stdout=null, stderr=null)
        if code != 0:
            sys.exit(f"fennaway-extract {args[:2]} ended with {code}")
        return int(open(report.name).read().split()[-1])


def main():
    # The argument list of 100,000 names needs a larger stack than the default allows.
    resource.setrlimit(resource.RLIMIT_STACK, (256 << 20, resource.RLIM_INFINITY))
    with tempfile.TemporaryDirectory() as top:
        folder = os.path.join(top, "photos")
        os.mkdir(folder)
        names = [f"photo{i:06d}.jpg" for i in range(FILES)]
        for name in names:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x" * 100)
        listing = os.path.join(top, "list")
        with open(listing, "w") as f:
            f.writelines(name + "\n" for name in names)
        walked, listed, given = [], [], []
        for _ in range(REPEATS):
            walked.append(peak_kib(["-r", "."], folder))
            with open(listing, "rb") as names_in:
                listed.append(peak_kib(["--files-from", "-"], folder, names_in))
            given.append(peak_kib(names, folder))
        w, l, g = (statistics.median(walked), statistics.median(listed),
                   statistics.median(given))
        print(f"{FILES} files, {REPEATS} repeats, peak resident set in MiB")
        print(f"  -r FOLDER:        median {w / 1024:.1f} (range {min(walked) / 1024:.1f}"
              f" to {max(walked) / 1024:.1f})")
        print(f"  --files-from -:   median {l / 1024:.1f} (range {min(listed) / 1024:.1f}"
              f" to {max(listed) / 1024:.1f})")
        print(f"  files as args:    median {g / 1024:.1f} (range {min(given) / 1024:.1f}"
              f" to {max(given) / 1024:.1f})")
        print(f"  ratio -r / --files-from: {w / l:.2f}x")
        print(f"  ratio -r / args:  {w / g:.2f}x")


if __name__ == "__main__":
    main()
