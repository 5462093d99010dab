#!/usr/bin/env python3
"""Times the walks of two builds against each other on one core.

    bench/build-compare.py --old DIR [--new DIR] [--home DIR] [--rounds N] [--cpus LIST]
                           [--parallel]

DIR is a build's bench folder (build/release/bench of another checkout, say); --new defaults
to this checkout's. --home is a home made by bench/gen-home.py (bench/home-bench.py --keep
leaves one in its work folder). Both builds' binaries run pinned to the same cores
(taskset -c, one core by default), the new one with --workers 1 so that it walks on one
thread as the old one did; they alternate, which goes first changing every round, and the
medians of wall time and of user plus system time are printed with their ratio new / old.
--parallel compares two builds that both walk with helpers: neither gets --workers, each walks
with its default threads (give --cpus the cores to use, "0-14" say).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LARGE_BYTES = 20 * 1024 * 1024


def operations(home):
    return [
        ("full scan", ["engine", "all", home, "6"]),
        (".DS_Store search", ["engine", "dsstore", home]),
        ("allocated size", ["fs", "measure", home]),
        ("large files", ["scan", "large", home, home, str(LARGE_BYTES)]),
        ("build folders", ["scan", "projects", home, os.path.join(home, "Projects")]),
    ]


def timed(argv):
    started = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("failed: " + " ".join(argv))
    return time.perf_counter() - started, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", default=os.path.join(os.path.dirname(HERE), "build", "release",
                                                      "bench"))
    parser.add_argument("--home", required=True)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--cpus", default="0")
    parser.add_argument("--parallel", action="store_true")
    args = parser.parse_args()

    builds = {"old": (args.old, []), "new": (args.new, [] if args.parallel else ["--workers", "1"])}
    print("| walk | old | new | new / old (wall) | new / old (processor) |")
    print("|---|---|---|---|---|")
    for title, (tool, *arguments) in operations(args.home):
        wall = {"old": [], "new": []}
        busy = {"old": [], "new": []}
        # One warm-up round, then the measured ones.
        for round_ in range(args.rounds + 1):
            order = ["old", "new"] if round_ % 2 == 0 else ["new", "old"]
            for name in order:
                folder, extra = builds[name]
                argv = ["taskset", "-c", args.cpus,
                        os.path.join(folder, "brimvale-bench-" + tool)] + arguments + extra
                spent, processor = timed(argv)
                if round_ > 0:
                    wall[name].append(spent)
                    busy[name].append(processor)
        old, new = statistics.median(wall["old"]), statistics.median(wall["new"])
        ratio = statistics.median(busy["new"]) / statistics.median(busy["old"])
        print("| %s | %.3f s | %.3f s | %.2f | %.2f |" % (title, old, new, new / old, ratio),
              flush=True)


if __name__ == "__main__":
    main()
