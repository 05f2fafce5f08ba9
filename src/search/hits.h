// The file hits of a duplicate search, kept compactly from the walk until the
// result is built: one string-free record per file, the names packed into
// shared blocks and one path per folder. A hit costs about 100 bytes here
// against some 350 as a Found; only the files that end in a group become
// Found entries (make_found).
//
// Written by the scan thread during the walk; read-only while the digest and
// compare threads use it; release_below is the scan thread's again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fsops.h"
#include "search/scan.h"

namespace scan {

// One regular file as listed, without its strings.
struct Hit {
  uint64_t size = 0;
  int64_t mtime = 0;
  uint64_t dev = 0;
  uint64_t ino = 0;
  int64_t ctime = 0;
  int64_t btime = 0;
  uint32_t mtime_ns = 0;
  uint32_t ctime_ns = 0;
  uint32_t nlink = 0;
  uint32_t folder = 0;    // index of its folder (add_folder)
  uint32_t name = 0;      // offset of its name in the name blocks
  uint16_t name_len = 0;  // a name is at most 255 bytes
  uint8_t hidden = 0;
};

class Hits {
 public:
  Hits() = default;
  Hits(const Hits&) = delete;
  Hits& operator=(const Hits&) = delete;

  // Registers the folder of the hits that follow: its full path, its path
  // relative to its root (a suffix of path; "" for a root) and the root's
  // index. Returns the folder's number for add.
  uint32_t add_folder(const std::string& path, const std::string& rel, int32_t root_index);

  // Appends the regular file e, listed in folder (a number from add_folder).
  // Throws std::length_error beyond 2^32 hits or 4 GiB of names.
  void add(uint32_t folder, const fsops::Entry& e);

  size_t size() const { return count_; }
  const Hit& operator[](uint32_t i) const { return blocks_[i >> kBlockBits][i & kBlockMask]; }
  std::string_view name(uint32_t i) const;

  // Full path of hit i (its folder joined with its name by fsops::join)
  // into *out, whose buffer is reused.
  void path(uint32_t i, std::string* out) const;
  std::string path(uint32_t i) const;

  // The Found of hit i: path, rel, the entry with its name, root index.
  Found make_found(uint32_t i) const;

  // Frees the records and names of every hit below i (everything when i is
  // size()); only hits from i on may be read afterwards. For building the
  // result in hit order.
  void release_below(uint32_t i);

 private:
  static constexpr unsigned kBlockBits = 10;
  static constexpr uint32_t kBlockMask = (1u << kBlockBits) - 1;
  static constexpr size_t kNameBlock = size_t{64} << 10;
  struct Folder {
    std::string path;
    uint32_t rel_from = 0;  // rel = path.substr(rel_from)
    int32_t root_index = 0;
    // Its last hit so far: a folder's hits may come before and after those
    // of its subfolders.
    uint32_t last_hit = 0;
  };

  std::vector<std::unique_ptr<Hit[]>> blocks_;
  std::vector<std::unique_ptr<char[]>> names_;
  size_t names_used_ = 0;  // bytes taken in the last name block
  size_t count_ = 0;
  std::vector<Folder> folders_;
  // Released below these: record blocks, name blocks, folders.
  size_t freed_blocks_ = 0, freed_names_ = 0, freed_folders_ = 0;
};

}  // namespace scan
