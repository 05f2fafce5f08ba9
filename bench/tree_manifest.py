"""The answer beside a generated tree, which compare-peers.py checks the finders against.

DIR/../<name>.manifest.json holds {"files": entries made, "bytes": bytes
written, "groups": [[paths relative to DIR], ...]}: every content held by two
or more regular files, each group sorted and the groups sorted.
"""
import json
import os


def path(root):
    """Where the manifest of the tree at root lies."""
    root = os.path.abspath(root)
    return os.path.join(os.path.dirname(root), os.path.basename(root) + ".manifest.json")


def write(root, entries, written, contents):
    """Writes the manifest from the paths (relative to root) of each content,
    keeping those held more than once, and prints what the tree holds."""
    groups = sorted(sorted(ps) for ps in contents if len(ps) > 1)
    where = path(root)
    with open(where, "w") as f:
        json.dump({"files": entries, "bytes": written, "groups": groups}, f)
    print(f"{entries} entries, {written / 2**20:.0f} MiB, {len(groups)} duplicate groups; manifest {where}")
