/*
 * Compares plan items with the identity their search stored and answers with a problem key, or an
 * empty string when the item may be touched. A run calls watch_links before an action and
 * note_links after it, or note_path for a kept file; these store the new status time in
 * OwnChanges, which same_as_seen reads when a later item or kept copy shares that inode.
 */
#include "ops/recheck.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ops/problems.h"

namespace ops {
namespace {

// realpath of the folder holding path, with the name appended; "" when the
// folder cannot be resolved.
std::string real_entry(const std::string& path) {
  std::string dir = fsops::parent(path);
  char* r = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (!r) return "";
  std::string out = fsops::join(r, fsops::base(path));
  ::free(r);
  return out;
}

// The kept copy must be a file of its own: another path to the same folder
// entry (through a linked folder) is the item itself. Another hard link of
// the same file is a name of its own and counts as kept.
bool keep_is_other(const Item& item, const fsops::Entry& st, const fsops::Entry& kst) {
  if (item.keep == item.path) return false;
  if (kst.dev != st.dev || kst.ino != st.ino) return true;
  std::string a = real_entry(item.path);
  std::string b = real_entry(item.keep);
  // With /a/link leading to /a/b, the paths /a/link/f and /a/b/f both resolve to /a/b/f and count
  // as one entry; a folder that cannot be resolved also gives false.
  return !a.empty() && !b.empty() && a != b;
}

bool same_folder(const fsops::Entry& now, const fsops::Identity& seen) {
  // Size and times are left out for folders, since they can shift when entries inside come and go;
  // inode 0 marks an unknown identity.
  return seen.ino != 0 && now.is_dir && !now.is_link && now.dev == seen.dev && now.ino == seen.ino;
}

void note(const struct stat& st, OwnChanges* own) {
  own->ctime[{st.st_dev, st.st_ino}] = {st.st_ctim.tv_sec, static_cast<uint32_t>(st.st_ctim.tv_nsec)};
}

}  // namespace

bool same_as_seen(const fsops::Entry& now, const fsops::Identity& seen, const OwnChanges& own) {
  if (seen.ino == 0 || now.dev != seen.dev || now.ino != seen.ino || now.size != seen.size ||
      now.mtime != seen.mtime || now.mtime_ns != seen.mtime_ns)
    return false;
  std::pair<int64_t, uint32_t> ctime{seen.ctime, seen.ctime_ns};
  auto it = own.ctime.find({now.dev, now.ino});
  // The noted time replaces the seen one instead of waiving the test, so a change after the run's
  // own still shows.
  if (it != own.ctime.end()) ctime = it->second;
  return now.ctime == ctime.first && now.ctime_ns == ctime.second;
}

const char* recheck_item(const Item& item, const OwnChanges& own, fsops::Entry* st) {
  if (!fsops::stat_path(item.path, st)) return "err.fs_notfound";
  if (item.is_dir) {
    if (!same_folder(*st, item.seen)) return "err.fs_changed";
    if (!item.tree && !still_empty_tree(item.path, 0)) return "err.fs_changed";
    return "";
  }
  if (!st->is_file || !same_as_seen(*st, item.seen, own)) return "err.fs_changed";
  if (!item.keep.empty()) {
    fsops::Entry kst;
    if (!fsops::stat_path(item.keep, &kst) || !kst.is_file || !keep_is_other(item, *st, kst)) return kKeepMissing;
    if (!same_as_seen(kst, item.keep_seen, own)) return kKeepChanged;
  }
  return "";
}

const char* recheck_rename(const Item& item, const OwnChanges& own, fsops::Entry* st) {
  if (!fsops::stat_path(item.path, st)) return "err.fs_notfound";
  bool same = item.is_dir ? same_folder(*st, item.seen)
                          : !st->is_dir && same_as_seen(*st, item.seen, own);
  return same ? "" : "err.fs_changed";
}

LinkWatch watch_links(const std::string& path, const fsops::Entry& st) {
  LinkWatch w;
  // The descriptor stays with the inode even after path is renamed or removed; if open fails, fd
  // is -1 and note_links does nothing.
  if (st.nlink > 1 && !st.is_dir) w.fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  return w;
}

void note_links(LinkWatch* watch, bool succeeded, OwnChanges* own) {
  if (watch->fd < 0) return;
  struct stat st {};
  // Say names a and b share an inode seen with status time 100, and removing a makes it 200:
  // noting 200 lets b pass. With no name left there is nothing to note.
  if (succeeded && ::fstat(watch->fd, &st) == 0 && st.st_nlink > 0) note(st, own);
  ::close(watch->fd);
  watch->fd = -1;
}

void note_path(const std::string& path, OwnChanges* own) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) note(st, own);
}

}  // namespace ops
