// The program's door to the file system for reading: directory entries with
// their stat data, folder listing, single stats, sequential reads, the
// spinning-disk test, and the text helpers for paths and names. Also the
// error codes every file-system operation reports. Paths are byte strings
// ("/" is the only separator, nothing is decoded). Nothing here logs or
// throws; every function may be called from any thread.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace fsops {

// One directory entry; a plain value. An entry that is neither folder, file
// nor link (device, pipe, socket) has all three type flags 0.
struct Entry {
  std::string name;     // last path component (as read from the folder)
  uint8_t is_dir = 0;   // a folder, never through a symbolic link
  uint8_t is_file = 0;  // a regular file
  uint8_t is_link = 0;  // a symbolic link (never followed)
  uint8_t hidden = 0;   // name starts with "."
  uint64_t size = 0;    // bytes of a regular file; 0 for everything else
  int64_t mtime = 0;    // seconds
  int64_t ctime = 0;    // status change, seconds
  uint32_t mtime_ns = 0;  // nanoseconds of mtime, for identity re-checks
  uint32_t ctime_ns = 0;  // nanoseconds of ctime
  int64_t btime = 0;    // birth, seconds; 0 when the system does not know it
  uint64_t dev = 0;
  uint64_t ino = 0;
  uint32_t nlink = 0;
};

// What a search saw of an entry, for the file actions' re-check: the same
// object (device, inode), unchanged since (size, both times to the
// nanosecond). ino 0: not known.
struct Identity {
  uint64_t dev = 0;
  uint64_t ino = 0;
  uint64_t size = 0;
  int64_t mtime = 0;
  int64_t ctime = 0;
  uint32_t mtime_ns = 0;
  uint32_t ctime_ns = 0;
};

inline Identity identity_of(const Entry& e) {
  return {e.dev, e.ino, e.size, e.mtime, e.ctime, e.mtime_ns, e.ctime_ns};
}

// Error code of every file-system operation; each has a translation key.
enum class Err : int32_t {
  ok = 0,           // "err.fs_ok"
  notfound = 1,     // "err.fs_notfound"      ENOENT, ENOTDIR
  exists = 2,       // "err.fs_exists"        EEXIST, ENOTEMPTY
  permission = 3,   // "err.fs_permission"    EPERM, EACCES
  crossdevice = 4,  // "err.fs_crossdevice"   EXDEV
  readonly = 5,     // "err.fs_readonly"      EROFS
  nospace = 6,      // "err.fs_nospace"       ENOSPC, EDQUOT
  busy = 7,         // "err.fs_busy"          EBUSY, ETXTBSY
  changed = 8,      // "err.fs_changed"       set by the file actions' re-checks
  other = 9,        // "err.fs_other"         every other error number
};

// The translation key of e (a static string, never null); "err.fs_other" for
// any value outside 0..8.
const char* err_key(Err e);

// The Err of a system error number by the table above (negative and unknown
// numbers give Err::other); sets *message to strerror(errnum) when message is
// given. For the changing operations of this namespace.
Err fail(int errnum, std::string* message);

// --- Path and name text (pure, no file-system access) ---

// name alone when folder is empty; folder + name when folder ends in "/";
// else folder + "/" + name.
std::string join(const std::string& folder, const std::string& name);

// Text before the last "/"; "" without a "/"; "/" when the last "/" is the
// first byte. A trailing "/" counts: parent("a/b/") is "a/b".
std::string parent(const std::string& path);

// Text after the last "/"; the whole text without one; "" for a path ending
// in "/".
std::string base(const std::string& path);

// Splits name at its last "." into *stem and *ext (without the dot). No split
// (stem = name, ext = "") when there is no ".", or it is the first or the
// last byte. Either pointer may be null.
void split_ext(const std::string& name, std::string* stem, std::string* ext);

// True when name is non-empty, not "." or "..", at most 255 bytes, and holds
// neither "/" nor a zero byte.
bool valid_name(const std::string& name);

// --- Stat and read ---

// Fills *out from lstat of path (links described, not followed); name is
// base(path), btime from birth_time. False, *out untouched, when lstat fails.
bool stat_path(const std::string& path, Entry* out);

// The same as stat_path; the identity the file actions re-check.
bool file_identity(const std::string& path, Entry* out);

// True when lstat succeeds (a dangling symbolic link exists).
bool exists(const std::string& path);

// True when stat (following links) succeeds and shows a folder.
bool is_dir(const std::string& path);

// Birth time in seconds of path relative to the folder descriptor dirfd
// (AT_FDCWD for the current folder), links not followed; 0 when unknown.
// After one ENOSYS from statx it is never asked again in this process.
int64_t birth_time(int dirfd, const char* path);

// Opens a regular file for sequential reading as a stdio stream ("rb").
// Never blocks and never follows a link at the path: a symbolic link, FIFO,
// device, socket or folder fails. Null on failure; the caller fcloses it.
std::FILE* open_read(const std::string& path);

// The same checks as open_read, as a raw descriptor (O_CLOEXEC, blocking
// reads) for read/pread; -1 on failure. The caller closes it. Sequential
// read-ahead is advised unless sequential is false (a few scattered reads);
// st, when given, receives the descriptor's stat data.
int open_read_fd(const std::string& path, struct stat* st = nullptr, bool sequential = true);

// Replaces *out with the folder's entries (without "." and ".."), in the
// order the folder delivers them. A link naming a folder is followed for the
// folder itself; entries are never followed, and entries that vanish (or
// cannot be stat-ed for another reason) are left out. True with *err = ok, or false with the mapped error (and *out
// empty) when the folder cannot be opened, reading it fails part way, or it
// can be read but not searched (its entries cannot be stat-ed: permission).
// err may be null.
// With ListStat::folders, regular files and links are taken from the
// folder's own type field without a stat: name, type and inode only (size,
// times and device 0); folders, entries of unknown type and the first entry
// (the search permission check) are stat-ed as always.
enum class ListStat { all, folders };
bool list_dir(const std::string& path, std::vector<Entry>* out, Err* err, ListStat what = ListStat::all);

// The names in the folder (without "." and ".."), in the order the folder
// delivers them, without a stat of any entry: one read of the folder where
// the caller only asks which names are taken. False with the mapped error
// (and *out empty) when the folder cannot be opened or reading it fails part
// way. err may be null.
bool list_names(const std::string& path, std::vector<std::string>* out, Err* err);

// True when the block device of device number dev is a rotational disk, by
// sysfs; false when it cannot be told (tmpfs, unknown devices). Cached per
// device for the life of the process. // guarded by the module mutex
bool rotational(uint64_t dev);

// From now on rotational(dev) answers rotating, whatever sysfs says: lets
// tests and benchmarks take the one-reader path of a spinning disk on any
// device.
void set_rotational(uint64_t dev, bool rotating);

}  // namespace fsops
