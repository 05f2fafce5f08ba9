#!/usr/bin/env python3
"""Duplicate search with a cold page cache for the tree only: before every
run the tree's files are dropped from the page cache (posix_fadvise
DONTNEED on each of them; the rest of the machine's cache stays), then the
commands run turn about.

usage: cold-runs.py TREE --cmd NAME 'CMD' [--cmd NAME 'CMD' ...] [--runs N]
Each CMD is run as "CMD --find TREE" (jdupes and the like: give the whole
command line and end it with the tree yourself, marked by {}).
"""
import argparse, os, statistics, subprocess, time

def evict(tree):
    for d, _, files in os.walk(tree):
        for f in files:
            p = os.path.join(d, f)
            try:
                fd = os.open(p, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
            except OSError:
                continue
            try:
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
            finally:
                os.close(fd)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tree")
    ap.add_argument("--cmd", nargs=2, action="append", metavar=("NAME", "CMD"), required=True)
    ap.add_argument("--runs", type=int, default=2)
    a = ap.parse_args()
    tree = os.path.abspath(a.tree)
    times = {name: [] for name, _ in a.cmd}
    for _ in range(a.runs):
        for name, cmd in a.cmd:
            argv = [x.replace("{}", tree) for x in cmd.split()]
            if "{}" not in cmd:
                argv += ["--find", tree]
            evict(tree)
            t0 = time.monotonic()
            subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            times[name].append(time.monotonic() - t0)
    print(f"cold tree {tree}")
    print(f"{'command':10} {'median s':>9} {'min s':>7}  runs")
    for name, t in times.items():
        print(f"{name:10} {statistics.median(t):9.2f} {min(t):7.2f}  {' '.join(f'{x:.2f}' for x in t)}")

if __name__ == "__main__":
    main()
