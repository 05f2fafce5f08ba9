#!/usr/bin/env bash
# Duplicate-search benchmark: the same generated tree on tmpfs (every thread
# reads) and on a spinning disk (one reader), timed against the peers
# (jdupes, fdupes, rdfind, rmlint) with a warm page cache, and everybody's
# memory per file (peak less the peak over an empty folder). With --cold the
# disk tree is also timed with only its own pages dropped from the cache.
#
# usage: bench/dupes.sh [--bin PROGRAM] [--files N] [--runs N]
#                       [--peers LIST] [--keep] [--cold] [--base PROGRAM]
# The trees come from bench/make-tree.py, the side-by-side runs from
# bench/compare-peers.py; peers that are not installed are left out.
#   --bin     program run as "PROGRAM --find TREE" (default: build/pallmoor,
#             else build/bench/bench_dupes_run)
#   --files   files per tree (default 20000, about 2 GB)
#   --runs    timed runs per command (default 3)
#   --peers   comma list handed to compare-peers.py (default: all four)
#   --keep    leave the trees in place (they are reused when present)
#   --cold    also time cold runs on the disk tree (ours, and --base)
#   --base    an earlier build of the program to time beside ours when cold
# The trees go to $BENCH_TMPFS (default /dev/shm) and $BENCH_DISK (default /tmp).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
bin=""
files=20000
runs=3
peers=jdupes,fdupes,rdfind,rmlint
keep=0
cold=0
base=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --peers) peers=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --cold) cold=1; shift ;;
    --base) base=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
if [ -z "$bin" ]; then
  if [ -x "$repo/build/pallmoor" ]; then bin=$repo/build/pallmoor; else bin=$repo/build/bench/bench_dupes_run; fi
fi
[ -x "$bin" ] || { echo "no program at $bin (build it, or use --bin)" >&2; exit 2; }
# compare-peers.py runs the commands from a folder of its own.
case "$bin" in */*) bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin") ;; esac

user=$(id -un)
tmpfs_dir=${BENCH_TMPFS:-/dev/shm}/pallmoor-bench-$user
disk_dir=${BENCH_DISK:-/tmp}/pallmoor-bench-$user
cleanup() { [ $keep -eq 1 ] || rm -rf "$tmpfs_dir" "$disk_dir"; }
trap cleanup EXIT

rotational() {
  local dev maj min
  dev=$(stat -c '%d' "$1")
  maj=$(( ((dev >> 8) & 0xfff) | ((dev >> 32) & ~0xfff) ))
  min=$(( (dev & 0xff) | ((dev >> 12) & ~0xff) ))
  cat "/sys/dev/block/$maj:$min/queue/rotational" 2>/dev/null || echo "0 (no block device)"
}

echo "program: $bin"
for dir in "$tmpfs_dir" "$disk_dir"; do
  tree=$dir/tree
  if [ ! -f "$dir/tree.manifest.json" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    python3 "$repo/bench/make-tree.py" "$tree" --files "$files"
  fi
  echo
  echo "== $tree (rotational: $(rotational "$dir"))"
  python3 "$repo/bench/compare-peers.py" "$tree" --ours "$bin" --runs "$runs" --peers "$peers"
  python3 "$repo/bench/peak-memory.py" "$tree" --ours "$bin" --peers "$peers"
  if [ $cold -eq 1 ] && [ "$dir" = "$disk_dir" ]; then
    cmds=(--cmd ours "$bin")
    [ -n "$base" ] && cmds+=(--cmd base "$base")
    python3 "$repo/bench/cold-runs.py" "$tree" "${cmds[@]}"
  fi
done
