#!/usr/bin/env python3
"""Our duplicate search and its peers on one tree, timed side by side.

usage: compare-peers.py TREE [--ours 'CMD'] [--runs N] [--peers jdupes,fdupes,rdfind,rmlint]

CMD runs as "CMD --find TREE". Every command first runs once untimed (it
warms the page cache, and its groups are the ones checked), then the
commands take turns for N timed rounds, so a change in the machine's speed
hits all of them alike. Groups are compared as sets of inodes, so member
order and hard links make no difference, against the manifest beside the
tree (make-tree.py writes it) or, without one, against the first command.
Peers that are not installed are named and left out.
Prints one row per command: median and fastest wall seconds, the median
against ours, and the verdict on its groups.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

import tree_manifest


def as_inode_groups(groups):
    """A set of frozensets of (device, inode); groups of one inode dropped."""
    out = set()
    for paths in groups:
        inodes = set()
        for p in paths:
            try:
                st = os.lstat(p)
            except OSError:
                continue
            inodes.add((st.st_dev, st.st_ino))
        if len(inodes) > 1:
            out.add(frozenset(inodes))
    return out


def ours_groups(text):
    """Groups from --find: a "── " header, then members indented by three
    blanks; the blank line before the summary ends them."""
    groups = []
    for line in text.split("\n"):
        if line.startswith("\u2500\u2500 "):
            groups.append([])
        elif line.startswith("   ") and groups:
            groups[-1].append(line[3:])
        elif line == "":
            break
    return groups


def paragraphs(text):
    """Groups as blocks of lines between blank lines (fdupes' format)."""
    groups, current = [], []
    for line in text.split("\n"):
        if line.strip():
            current.append(line)
        elif current:
            groups.append(current)
            current = []
    if current:
        groups.append(current)
    return groups


def rdfind_groups(path):
    """rdfind's results file: "duptype id depth size device inode priority name"."""
    by_id = {}
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split(" ", 7)
            if len(fields) == 8:
                by_id.setdefault(abs(int(fields[1])), []).append(fields[7])
    return [g for g in by_id.values() if len(g) > 1]


def read_text(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def commands(tree, ours, peers, scratch):
    """name -> (argv, groups from (stdout text))."""
    cmds = {}
    if ours:
        argv = ours.split()
        # The runs start in the scratch folder: a path given relative to here
        # would not be found from there.
        if os.sep in argv[0]:
            argv[0] = os.path.abspath(argv[0])
        cmds["ours"] = (argv + ["--find", tree], ours_groups)
    rd_out, rm_out = os.path.join(scratch, "rdfind.txt"), os.path.join(scratch, "rmlint.txt")
    known = {
        "jdupes": (["jdupes", "-r", "-q", tree], paragraphs),
        "fdupes": (["fdupes", "-r", "-q", tree], paragraphs),
        "rdfind": (["rdfind", "-dryrun", "true", "-outputname", rd_out, tree], lambda _: rdfind_groups(rd_out)),
        "rmlint": (["rmlint", "-T", "df", "-o", "fdupes:" + rm_out, "--no-with-color", tree],
                   lambda _: paragraphs(read_text(rm_out))),
    }
    missing = []
    for name in filter(None, peers.split(",")):
        if name not in known:
            raise SystemExit(f"unknown peer: {name}")
        if shutil.which(known[name][0][0]):
            cmds[name] = known[name]
        else:
            missing.append(name)
    if missing:
        print("not installed, left out: " + ", ".join(missing))
    return cmds


def run_once(argv, cwd):
    """Wall seconds and standard output of one run."""
    t0 = time.monotonic()
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=cwd, check=False)
    return time.monotonic() - t0, done.stdout.decode("utf-8", "surrogateescape")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tree")
    ap.add_argument("--ours", default="")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--peers", default="jdupes,fdupes,rdfind,rmlint")
    a = ap.parse_args()
    tree = os.path.abspath(a.tree)
    with tempfile.TemporaryDirectory(prefix="compare-peers-") as scratch:
        cmds = commands(tree, a.ours, a.peers, scratch)
        if not cmds:
            raise SystemExit("nothing to run")
        found = {}
        for name, (argv, parse) in cmds.items():
            _, out = run_once(argv, scratch)
            found[name] = as_inode_groups(parse(out))
        times = {name: [] for name in cmds}
        for _ in range(a.runs):
            for name, (argv, _) in cmds.items():
                seconds, _ = run_once(argv, scratch)
                times[name].append(seconds)

    manifest = tree_manifest.path(tree)
    if os.path.exists(manifest):
        with open(manifest) as f:
            rel_groups = json.load(f)["groups"]
        truth, source = as_inode_groups([[os.path.join(tree, p) for p in g] for g in rel_groups]), "manifest"
    else:
        first = next(iter(cmds))
        truth, source = found[first], first
    print(f"tree {tree}: {len(truth)} groups expected (from {source}), {a.runs} timed runs each")
    print(f"{'command':8} {'median s':>9} {'min s':>7} {'x ours':>7}  groups")
    base = statistics.median(times["ours"]) if "ours" in times else None
    for name in cmds:
        median = statistics.median(times[name]) if times[name] else float("nan")
        fastest = min(times[name]) if times[name] else float("nan")
        ratio = f"{median / base:7.2f}" if base else "      -"
        g = found[name]
        verdict = "match" if g == truth else f"DIFFER (+{len(g - truth)} -{len(truth - g)})"
        print(f"{name:8} {median:9.3f} {fastest:7.3f} {ratio}  {len(g)} {verdict}")


if __name__ == "__main__":
    main()
