#!/usr/bin/env python3
"""A tree of many small files for the memory benchmark of the duplicate search.

usage: make-many-files.py DIR [--files N] [--seed S] [--max-size B]

Shaped like bench/make-tree.py (folders of about 60 files, up to 7
levels, 2-6 copies for a quarter of the contents, same-size variants, hard
links, symbolic links, empty files and folders, the same names), but every
file holds at most --max-size bytes (default 2048), so that a million files
fit on tmpfs. Writes the same manifest (DIR/../<name>.manifest.json).
"""
import argparse, hashlib, os, random

import tree_manifest

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--files", type=int, default=20000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-size", type=int, default=2048)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    root = os.path.abspath(a.dir)
    os.makedirs(root, exist_ok=True)
    names = ["photo", "Bericht", "résumé", "notes", "IMG", "track", "été", "данные", "写真", "backup copy", "draft"]
    exts = [".jpg", ".txt", ".pdf", ".mp3", ".png", ".docx", ".tar.gz", "", ".JPG", ".md"]
    folders = [root]
    for i in range(max(8, a.files // 60)):
        parent = rnd.choice(folders)
        if parent.count(os.sep) - root.count(os.sep) > 6:
            parent = root
        d = os.path.join(parent, f"{rnd.choice(names)} {i}")
        os.makedirs(d, exist_ok=True)
        folders.append(d)
    for i in range(max(2, a.files // 2000)):
        os.makedirs(os.path.join(rnd.choice(folders), f"empty {i}"), exist_ok=True)

    pool = os.urandom(1 << 20)
    def blob(size):
        at = rnd.randrange(0, len(pool) - size)
        return pool[at:at + size]

    used = set()
    def new_path():
        while True:
            p = os.path.join(rnd.choice(folders), f"{rnd.choice(names)}_{rnd.randint(0, 10**7)}{rnd.choice(exts)}")
            if p not in used:
                used.add(p)
                return p

    groups = {}
    firsts = []  # one path per content, for the symbolic links
    n = 0
    written = 0
    while n < a.files:
        size = 0 if rnd.random() < 0.02 else rnd.randint(1, a.max_size)
        content = blob(size)
        r = rnd.random()
        copies = rnd.randint(2, 6) if r < 0.25 else 1
        variants = [content] * copies
        if size > 0 and r > 0.90:
            alt = bytearray(content)
            alt[rnd.choice([0, size // 2, size - 1])] ^= 0xFF
            variants.append(bytes(alt))
        for data in variants:
            p = new_path()
            with open(p, "wb") as f:
                f.write(data)
            written += len(data)
            n += 1
            if data:
                g = groups.setdefault(hashlib.blake2b(data).hexdigest(), [])
                if not g:
                    firsts.append(os.path.relpath(p, root))
                g.append(os.path.relpath(p, root))
        if rnd.random() < 0.01 and size > 0:
            os.link(os.path.join(root, groups[hashlib.blake2b(content).hexdigest()][0]), new_path())
            n += 1
        if rnd.random() < 0.005:
            os.symlink(os.path.join(root, rnd.choice(firsts)), new_path())
            n += 1
    tree_manifest.write(root, n, written, groups.values())

if __name__ == "__main__":
    main()
