#!/usr/bin/env python3
"""A folder tree for timing duplicate finders, the same for the same seed.

usage: make-tree.py DIR [--files N] [--seed S] [--big-mib M]

What a home folder holds, in small: folders up to seven levels deep with
names that have blanks and letters beyond ASCII; mostly small files, some of
a few hundred KB and a few of several MB (M MiB in all, default 256); a
quarter of the contents in 2 to 6 copies spread over the tree; files of one
size that differ only in their first, middle or last byte; empty files,
empty folders, hard links and symbolic links. With the default 20,000 files
the tree takes about 2 GB.

The answer goes beside the tree, as DIR/../<name>.manifest.json:
{"files": entries made, "bytes": bytes written, "groups": [[paths relative
to DIR], ...]}: every content held by two or more regular files, sorted.
Hard links to a file are not listed (they share its inode), nor symbolic
links (finders skip them), nor empty files: we leave them out, so fdupes,
which lists them as one more group, is shown to differ by that group.
"""
import argparse
import hashlib
import os
import random

import tree_manifest

STEMS = ["Urlaub", "scan", "IMG", "Rechnung", "notes", "Übersicht", "mix tape", "café", "фото", "資料",
         "copy of report", "draft"]
EXTS = ["", ".jpg", ".JPG", ".png", ".pdf", ".txt", ".mp3", ".odt", ".tar.xz", ".md"]
CHUNK = 1 << 20


def content(seed, serial, size):
    """The bytes of content number serial: SHAKE-256 output, one MiB at a
    time, so no two contents share a block and big files need no big buffer."""
    for at in range(0, size, CHUNK):
        yield hashlib.shake_256(f"{seed}/{serial}/{at}".encode()).digest(min(CHUNK, size - at))


class Tree:
    def __init__(self, root, rnd):
        self.root = root
        self.rnd = rnd
        self.folders = [root]
        self.taken = set()

    def add_folders(self, count):
        for i in range(count):
            parent = self.rnd.choice(self.folders)
            if os.path.relpath(parent, self.root).count(os.sep) >= 6:
                parent = self.root
            path = os.path.join(parent, f"{self.rnd.choice(STEMS)} {i}")
            os.makedirs(path, exist_ok=True)
            self.folders.append(path)

    def new_file_path(self):
        while True:
            name = f"{self.rnd.choice(STEMS)}-{self.rnd.randrange(10**6)}{self.rnd.choice(EXTS)}"
            path = os.path.join(self.rnd.choice(self.folders), name)
            if path not in self.taken:
                self.taken.add(path)
                return path


def pick_size(rnd, big_left):
    """A size in bytes and what is left of the big-file budget."""
    r = rnd.random()
    if r < 0.02:
        return 0, big_left
    if r < 0.70:
        return rnd.randint(1, 64 << 10), big_left
    if r < 0.97 or big_left <= 0:
        return rnd.randint(64 << 10, 256 << 10), big_left
    size = min(big_left, rnd.randint(1 << 20, 48 << 20))
    return size, big_left - size


def write(path, chunks):
    n = 0
    with open(path, "wb") as f:
        for c in chunks:
            f.write(c)
            n += len(c)
    return n


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("dir")
    ap.add_argument("--files", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--big-mib", type=int, default=256, help="MiB in files of 1 MiB and more, in all")
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    root = os.path.abspath(a.dir)
    os.makedirs(root, exist_ok=True)
    tree = Tree(root, rnd)
    tree.add_folders(max(8, a.files // 60))
    for i in range(max(2, a.files // 2000)):
        os.makedirs(os.path.join(rnd.choice(tree.folders), f"leer {i}"), exist_ok=True)

    by_content = {}  # serial -> paths of its regular files
    entries = written = serial = 0
    big_left = a.big_mib << 20
    while entries < a.files:
        size, big_left = pick_size(rnd, big_left)
        serial += 1
        r = rnd.random()
        copies = rnd.randint(2, 6) if r < 0.25 else 1
        paths = []
        for _ in range(copies):
            p = tree.new_file_path()
            written += write(p, content(a.seed, serial, size))
            paths.append(p)
        entries += copies
        if size > 0:
            by_content[serial] = paths
        if size > 0 and r > 0.90:
            # Same size, one byte changed where finders look first or last.
            where = rnd.choice([0, size // 2, size - 1])
            data = bytearray(b"".join(content(a.seed, serial, size)))
            data[where] ^= 0x5A
            serial += 1
            p = tree.new_file_path()
            written += write(p, [bytes(data)])
            by_content[serial] = [p]
            entries += 1
        if size > 0 and rnd.random() < 0.01:
            os.link(paths[0], tree.new_file_path())
            entries += 1
        if by_content and rnd.random() < 0.005:
            target = rnd.choice(list(by_content.values()))[0]
            os.symlink(target, tree.new_file_path())
            entries += 1

    tree_manifest.write(root, entries, written, [[os.path.relpath(p, root) for p in ps] for ps in by_content.values()])


if __name__ == "__main__":
    main()
