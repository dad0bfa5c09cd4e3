#!/usr/bin/env python3
"""Peak memory of `fennaway-extract -r` over one folder of many files, against the same
files given as arguments (the reference), run alternately in one run.

    recursive_memory.py BIN_DIR [files=100000] [repeats=7]

The folder is made once in a temporary folder: files of 100 bytes named photo000000.jpg and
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


def raise_stack():
    resource.setrlimit(resource.RLIMIT_STACK, (256 << 20, resource.RLIM_INFINITY))


def peak_kib(args, cwd):
    """The child's peak resident set (KiB), from wait4."""
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen([EXE, *args], cwd=cwd, stdout=null, stderr=null,
                                preexec_fn=raise_stack)
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit(f"fennaway-extract {args[:2]} ended with {proc.returncode}")
    return usage.ru_maxrss


def main():
    with tempfile.TemporaryDirectory() as top:
        folder = os.path.join(top, "photos")
        os.mkdir(folder)
        names = [f"photo{i:06d}.jpg" for i in range(FILES)]
        for name in names:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(b"x" * 100)
        walked, given = [], []
        for _ in range(REPEATS):
            walked.append(peak_kib(["-r", "."], folder))
            given.append(peak_kib(names, folder))
        w, g = statistics.median(walked), statistics.median(given)
        print(f"{FILES} files, {REPEATS} repeats, peak resident set in MiB")
        print(f"  -r FOLDER:        median {w / 1024:.1f} (range {min(walked) / 1024:.1f}"
              f" to {max(walked) / 1024:.1f})")
        print(f"  files as args:    median {g / 1024:.1f} (range {min(given) / 1024:.1f}"
              f" to {max(given) / 1024:.1f})")
        print(f"  ratio -r / args:  {w / g:.2f}x")


if __name__ == "__main__":
    main()
