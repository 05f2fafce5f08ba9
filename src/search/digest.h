// Content digests and byte compares of the duplicate search, spread over the
// per-device pool. A file is read in large sequential chunks; on a device
// with several readers each thread hashes what it reads, while the one reader
// of a spinning disk hands its chunks to the idle threads, so reading and
// hashing overlap there too.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "search/hits.h"
#include "search/scan.h"

namespace scan {

// A 32-byte unkeyed BLAKE2b digest; compared as bytes.
using Digest = std::array<uint8_t, 32>;

// Files of at most this many bytes are always digested whole.
constexpr uint64_t kSmallFile = 65536;

// Whole files above this size are digested by leaves of this size.
constexpr size_t kLeafBytes = size_t{1} << 20;

// What one digest phase works on. The vectors are indexed by hit and sized
// for all hits; each item writes only its own slots.
struct DigestCtx {
  const Hits* hits = nullptr;
  std::vector<Digest>* digests = nullptr;
  std::vector<uint8_t>* ok = nullptr;
  Shared* shared = nullptr;
  Result* result = nullptr;
  const std::atomic<bool>* cancel = nullptr;  // may be null
  bool head_tail = false;  // files above kSmallFile: first and last 16 KiB only
  // Spinning disks: any thread digests what the page cache holds. Tests
  // switch it off to send every file through the one reader.
  bool try_cache = true;
};

// Digests every item with up to `threads` threads: BLAKE2b-256 over the
// walk's size (8 bytes, least significant first) and then the whole file, or
// its first and last 16 KiB when head_tail and it is larger than kSmallFile.
// A whole file above kLeafBytes is fed as the BLAKE2b-256 digests of its
// kLeafBytes leaves (the last one shorter) in place of its bytes, so that one
// large file can be hashed on several threads.
// An item fails when the file cannot be opened or read, or when its size or
// mtime no longer match the walk; failures are counted as unreadable (not
// when cancelled) and leave ok 0. Adds to bytes_done as it reads. On a
// spinning disk any thread digests what the page cache holds; only files
// that need the disk wait for its one reader.
void digest_items(const std::vector<uint32_t>& items, int threads, const DigestCtx& ctx);

// Compares every item byte by byte with hit reference[item], with up to
// `threads` threads, and clears same[item] when they differ, either cannot be
// read, or the run is cancelled. Adds the reference's bytes to bytes_done.
// On a spinning disk pairs the page cache holds are compared on any thread.
void compare_items(const std::vector<uint32_t>& items, const std::vector<uint32_t>& reference,
                   int threads, const Hits& hits, std::vector<uint8_t>* same, Shared* shared,
                   const std::atomic<bool>* cancel);

// Counts path as unreadable in shared and result (the first
// kMaxUnreadablePaths paths are kept), under one mutex shared by every run of
// the process.
void record_unreadable(Shared* shared, Result* result, const std::string& path);

}  // namespace scan
