#!/usr/bin/env python3
"""Start-up cost of fennaway-extract: CPU time (user + system) of `fennaway-extract --version`
against a C++ program that only exits, linked the same way (bench_exit_only).

    bench_startup.py BIN_DIR [RUNS=200 [ROUNDS=9]]

Each round starts each program RUNS times, the two interleaved, and takes the mean CPU time
per process from the children's resource usage; the figures are the medians over the rounds.
"""
import os
import statistics
import subprocess
import sys


def needed(path):
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    return [line.split("[")[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


def loaded(path):
    out = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    return len([line for line in out.splitlines() if line.strip()])


def one_round(argv, runs):
    """Mean CPU seconds and minor page faults per process over `runs` starts."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0)]
    cpu = faults = 0.0
    for _ in range(runs):
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{argv[0]} failed")
        cpu += usage.ru_utime + usage.ru_stime
        faults += usage.ru_minflt
    return cpu / runs, faults / runs


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    extract = [os.path.join(bin_dir, "fennaway-extract"), "--version"]
    reference = [os.path.join(bin_dir, "bench_exit_only")]
    if not any(lib.startswith("libstdc++") for lib in needed(reference[0])):
        sys.exit("bench_exit_only does not load libstdc++: the reference is not linked the same way")

    one_round(extract, 10)  # warm the page cache
    one_round(reference, 10)
    results = {"extract": [], "reference": []}
    ratios = []
    for r in range(rounds):
        order = [("extract", extract), ("reference", reference)]
        if r % 2:
            order.reverse()
        this = {name: one_round(argv, runs) for name, argv in order}
        for name in results:
            results[name].append(this[name])
        ratios.append(this["extract"][0] / this["reference"][0])

    def report(name, argv):
        cpu = [c for c, _ in results[name]]
        faults = [f for _, f in results[name]]
        print(f"{name:10} {statistics.median(cpu) * 1e3:.3f} ms CPU "
              f"(range {min(cpu) * 1e3:.3f}-{max(cpu) * 1e3:.3f}), "
              f"{statistics.median(faults):.0f} page faults, {loaded(argv[0])} objects mapped "
              f"(NEEDED: {', '.join(needed(argv[0]))})")

    print(f"{rounds} rounds of {runs} starts each")
    report("extract", extract)
    report("reference", reference)
    print(f"fennaway-extract --version / exit-only: {statistics.median(ratios):.2f}x "
          f"(range {min(ratios):.2f}-{max(ratios):.2f}; goal at most 1.5x)")


if __name__ == "__main__":
    main()
