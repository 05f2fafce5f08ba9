#!/usr/bin/env python3
"""Memory per file of duplicate finders: peak resident memory on a tree less
the peak of a run over an empty folder, divided by the tree's files.

usage: peak-memory.py TREE [--ours 'CMD'] [--peers jdupes,fdupes,rdfind,rmlint] [--runs N]

Each command runs N times over the tree and N times over an empty folder,
turn about; the smallest peak of each is kept (other load on the machine only
ever adds). The peak is each run's own maximum resident size, by GNU time.
"""
import argparse, os, shutil, subprocess, tempfile

def peak_kib(argv, cwd):
    # Through GNU time: a child forked from this interpreter would count the
    # interpreter's pages up to its exec.
    with tempfile.NamedTemporaryFile(mode="r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd, check=False)
        return int(out.read().split()[-1])

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tree")
    ap.add_argument("--ours", default="")
    ap.add_argument("--peers", default="jdupes,fdupes,rdfind,rmlint")
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    tree = os.path.abspath(a.tree)
    tmp = tempfile.mkdtemp(prefix="peakmem-")
    empty = os.path.join(tmp, "empty")
    os.mkdir(empty)
    def cmds(root):
        c = {}
        if a.ours:
            c["ours"] = a.ours.split() + ["--find", root]
        peers = {
            "jdupes": ["jdupes", "-r", "-q", root],
            "fdupes": ["fdupes", "-r", "-q", root],
            "rdfind": ["rdfind", "-dryrun", "true", "-outputname", f"{tmp}/rd.txt", root],
            "rmlint": ["rmlint", "-T", "df", "-o", f"fdupes:{tmp}/rm.txt", "--no-with-color", root],
        }
        for name in a.peers.split(","):
            if name in peers and shutil.which(peers[name][0]):
                c[name] = peers[name]
        return c
    files = sum(len(f) for _, _, f in os.walk(tree))
    full, base = {}, {}
    for _ in range(a.runs):
        for name, argv in cmds(tree).items():
            full[name] = min(full.get(name, 1 << 62), peak_kib(argv, tmp))
        for name, argv in cmds(empty).items():
            base[name] = min(base.get(name, 1 << 62), peak_kib(argv, tmp))
    print(f"tree {tree}: {files} entries")
    print(f"{'command':8} {'empty KiB':>10} {'tree KiB':>10} {'bytes/file':>11}")
    for name in full:
        per = (full[name] - base[name]) * 1024 / max(files, 1)
        print(f"{name:8} {base[name]:10} {full[name]:10} {per:11.0f}")
    shutil.rmtree(tmp, ignore_errors=True)

if __name__ == "__main__":
    main()
