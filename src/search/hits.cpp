/*
 * Hit records go into blocks of 1024 and names into 64 KiB blocks, so growth never moves a stored
 * record or name, and a view from name() stays valid until its block is released. Paths are not
 * stored per hit but joined on demand from the folder's path and the name. Because record index
 * and name offset both rise in the order of add, release_below can free from the front while later
 * hits stay readable.
 */
#include "search/hits.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace scan {

uint32_t Hits::add_folder(const std::string& path, const std::string& rel, int32_t root_index) {
  if (folders_.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many folders");
  Folder& f = folders_.emplace_back();
  f.path = path;
  // rel must be a suffix of path: "/a/b/c" with "b/c" gives 6 - 3 = 3. An empty rel gives
  // path.size().
  f.rel_from = static_cast<uint32_t>(path.size() - rel.size());
  f.root_index = root_index;
  return static_cast<uint32_t>(folders_.size() - 1);
}

void Hits::add(uint32_t folder, const fsops::Entry& e) {
  if (count_ >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many hits");
  const size_t len = e.name.size();
  // A name never straddles two blocks, so name() can return one contiguous view; the unused tail
  // of the old block is given up.
  if (names_.empty() || names_used_ + len > kNameBlock) {
    if (names_.size() >= (size_t{1} << 32) / kNameBlock) throw std::length_error("too many names");
    names_.emplace_back(new char[kNameBlock]);
    names_used_ = 0;
  }
  if ((count_ & kBlockMask) == 0) blocks_.emplace_back(new Hit[size_t{1} << kBlockBits]);
  Hit& h = blocks_.back()[count_ & kBlockMask];
  h.size = e.size;
  h.mtime = e.mtime;
  h.dev = e.dev;
  h.ino = e.ino;
  h.ctime = e.ctime;
  h.btime = e.btime;
  h.mtime_ns = e.mtime_ns;
  h.ctime_ns = e.ctime_ns;
  h.nlink = e.nlink;
  h.folder = folder;
  folders_[folder].last_hit = static_cast<uint32_t>(count_);
  // With 100 bytes used in the third block this is 2 * 65536 + 100 = 131172, which name() splits
  // again by division and remainder.
  h.name = static_cast<uint32_t>((names_.size() - 1) * kNameBlock + names_used_);
  h.name_len = static_cast<uint16_t>(len);
  h.hidden = e.hidden;
  std::memcpy(names_.back().get() + names_used_, e.name.data(), len);
  names_used_ += len;
  ++count_;
}

std::string_view Hits::name(uint32_t i) const {
  const Hit& h = (*this)[i];
  return {names_[h.name / kNameBlock].get() + h.name % kNameBlock, h.name_len};
}

void Hits::path(uint32_t i, std::string* out) const {
  const std::string& dir = folders_[(*this)[i].folder].path;
  const std::string_view n = name(i);
  out->assign(dir);
  if (!dir.empty() && dir.back() != '/') out->push_back('/');
  out->append(n);
}

std::string Hits::path(uint32_t i) const {
  std::string p;
  const Folder& f = folders_[(*this)[i].folder];
  p.reserve(f.path.size() + 1 + (*this)[i].name_len);
  path(i, &p);
  return p;
}

Found Hits::make_found(uint32_t i) const {
  const Hit& h = (*this)[i];
  const Folder& f = folders_[h.folder];
  const std::string_view n = name(i);
  Found out;
  out.path = path(i);
  const size_t rel_len = f.path.size() - f.rel_from;
  out.rel.reserve(rel_len + 1 + n.size());
  out.rel.assign(f.path, f.rel_from, rel_len);
  if (rel_len != 0) out.rel.push_back('/');
  out.rel.append(n);
  fsops::Entry& e = out.entry;
  e.name.assign(n);
  e.is_file = 1;
  e.hidden = h.hidden;
  e.size = h.size;
  e.mtime = h.mtime;
  e.ctime = h.ctime;
  e.mtime_ns = h.mtime_ns;
  e.ctime_ns = h.ctime_ns;
  e.btime = h.btime;
  e.dev = h.dev;
  e.ino = h.ino;
  e.nlink = h.nlink;
  out.root_index = f.root_index;
  return out;
}

void Hits::release_below(uint32_t i) {
  // Must come first, since i == size() has no record to read below.
  if (i >= count_) {
    std::vector<std::unique_ptr<Hit[]>>().swap(blocks_);
    std::vector<std::unique_ptr<char[]>>().swap(names_);
    std::vector<Folder>().swap(folders_);
    return;
  }
  const Hit& h = (*this)[i];
  // Only whole blocks go: i = 2500 frees record blocks 0 and 1, while hits 2048 to 2499 stay.
  for (; freed_blocks_ < (i >> kBlockBits); ++freed_blocks_) blocks_[freed_blocks_].reset();
  for (; freed_names_ < h.name / kNameBlock; ++freed_names_) names_[freed_names_].reset();
  // Stops at the first folder still needed, so later ones may wait for a subsequent call. The
  // Folder entries remain, keeping folder numbers valid.
  for (; freed_folders_ < folders_.size() && folders_[freed_folders_].last_hit < i; ++freed_folders_)
    std::string().swap(folders_[freed_folders_].path);
}

}  // namespace scan
