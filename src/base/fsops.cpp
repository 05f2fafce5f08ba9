#include "base/fsops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace fsops {

namespace {

constexpr const char* kErrKey[] = {
    "err.fs_ok",          "err.fs_notfound", "err.fs_exists", "err.fs_permission",
    "err.fs_crossdevice", "err.fs_readonly", "err.fs_nospace", "err.fs_busy",
    "err.fs_changed",     "err.fs_other",
};

// Only ever goes from false to true; a racing reader at worst asks statx once
// more.
std::atomic<bool> g_no_btime{false};

std::mutex g_rot_mutex;
std::map<uint64_t, bool> g_rot_cache;  // guarded by g_rot_mutex

// The raw call, so that a kernel without statx shows up as ENOSYS instead of
// being emulated without birth times.
int sys_statx(int dirfd, const char* path, int flags, unsigned mask, struct statx* out) {
  return static_cast<int>(::syscall(SYS_statx, dirfd, path, flags, mask, out));
}

void fill_from_stat(const struct stat& st, Entry* e) {
  e->is_dir = S_ISDIR(st.st_mode) ? 1 : 0;
  e->is_file = S_ISREG(st.st_mode) ? 1 : 0;
  e->is_link = S_ISLNK(st.st_mode) ? 1 : 0;
  e->size = e->is_file ? static_cast<uint64_t>(st.st_size) : 0;
  e->mtime = st.st_mtim.tv_sec;
  e->ctime = st.st_ctim.tv_sec;
  e->mtime_ns = static_cast<uint32_t>(st.st_mtim.tv_nsec);
  e->ctime_ns = static_cast<uint32_t>(st.st_ctim.tv_nsec);
  e->dev = st.st_dev;
  e->ino = st.st_ino;
  e->nlink = static_cast<uint32_t>(st.st_nlink);
}

void fill_from_statx(const struct statx& sx, Entry* e) {
  e->is_dir = S_ISDIR(sx.stx_mode) ? 1 : 0;
  e->is_file = S_ISREG(sx.stx_mode) ? 1 : 0;
  e->is_link = S_ISLNK(sx.stx_mode) ? 1 : 0;
  e->size = e->is_file ? sx.stx_size : 0;
  e->mtime = sx.stx_mtime.tv_sec;
  e->ctime = sx.stx_ctime.tv_sec;
  e->mtime_ns = sx.stx_mtime.tv_nsec;
  e->ctime_ns = sx.stx_ctime.tv_nsec;
  e->btime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : 0;
  e->dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  e->ino = sx.stx_ino;
  e->nlink = sx.stx_nlink;
}

bool is_dot_or_dotdot(const char* n) {
  return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

bool read_flag(const char* file, bool* rotating) {
  int fd = ::open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char c = 0;
  ssize_t n;
  do {
    n = ::read(fd, &c, 1);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  *rotating = n == 1 && c == '1';
  return true;
}

}  // namespace

const char* err_key(Err e) {
  int v = static_cast<int>(e);
  return (v >= 0 && v <= 8) ? kErrKey[v] : kErrKey[9];
}

Err fail(int errnum, std::string* message) {
  if (message) {
    char buf[256];
    *message = ::strerror_r(errnum, buf, sizeof buf);
  }
  switch (errnum) {
    case 0: return Err::ok;
    case ENOENT:
    case ENOTDIR: return Err::notfound;
    case EEXIST:
    case ENOTEMPTY: return Err::exists;
    case EPERM:
    case EACCES: return Err::permission;
    case EXDEV: return Err::crossdevice;
    case EROFS: return Err::readonly;
    case ENOSPC:
    case EDQUOT: return Err::nospace;
    case EBUSY:
    case ETXTBSY: return Err::busy;
    default: return Err::other;
  }
}

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  std::string out;
  out.reserve(folder.size() + 1 + name.size());
  out += folder;
  out += '/';
  out += name;
  return out;
}

std::string parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void split_ext(const std::string& name, std::string* stem, std::string* ext) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
    if (stem) *stem = name;
    if (ext) ext->clear();
    return;
  }
  // Copy first: name may alias *stem or *ext.
  std::string s = name.substr(0, dot), x = name.substr(dot + 1);
  if (stem) *stem = std::move(s);
  if (ext) *ext = std::move(x);
}

bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

int64_t birth_time(int dirfd, const char* path) {
  if (g_no_btime.load(std::memory_order_relaxed)) return 0;
  struct statx sx;
  if (sys_statx(dirfd, path, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BTIME, &sx) != 0) {
    if (errno == ENOSYS) g_no_btime.store(true, std::memory_order_relaxed);
    return 0;
  }
  return (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : 0;
}

bool stat_path(const std::string& path, Entry* out) {
  // One statx where the kernel has it: the stat data and the birth time.
  if (!g_no_btime.load(std::memory_order_relaxed)) {
    struct statx sx;
    if (sys_statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BASIC_STATS | STATX_BTIME,
                  &sx) == 0) {
      out->name = base(path);
      out->hidden = !out->name.empty() && out->name[0] == '.';
      fill_from_statx(sx, out);
      return true;
    }
    if (errno != ENOSYS) return false;
    g_no_btime.store(true, std::memory_order_relaxed);
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  out->name = base(path);
  out->hidden = !out->name.empty() && out->name[0] == '.';
  fill_from_stat(st, out);
  out->btime = 0;
  return true;
}

bool file_identity(const std::string& path, Entry* out) { return stat_path(path, out); }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int open_read_fd(const std::string& path, struct stat* st, bool sequential) {
  // O_NONBLOCK so that a name swapped for a FIFO cannot hang the caller in
  // open(); only regular files get past the fstat.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat local;
  if (!st) st = &local;
  // O_NONBLOCK is the only status flag set, so clearing all of them clears it.
  if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return -1;
  }
  ::posix_fadvise(fd, 0, 0, sequential ? POSIX_FADV_SEQUENTIAL : POSIX_FADV_RANDOM);
  return fd;
}

std::FILE* open_read(const std::string& path) {
  int fd = open_read_fd(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

namespace {

// Calls each(entry, folder descriptor) for every entry of the folder but "."
// and ".."; each returns 0 to go on or the error number that ends the
// listing. False with *err mapped when the folder cannot be opened, reading
// it fails part way or each ends it.
template <class Each>
bool each_entry(const std::string& path, Err* err, Each each) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (err) *err = fail(errno, nullptr);
    return false;
  }
  DIR* d = ::fdopendir(fd);
  if (!d) {
    int e = errno;
    ::close(fd);
    if (err) *err = fail(e, nullptr);
    return false;
  }
  int failure = 0;
  for (;;) {
    errno = 0;
    struct dirent* de = ::readdir(d);
    if (!de) {
      failure = errno;
      break;
    }
    if (is_dot_or_dotdot(de->d_name)) continue;
    if ((failure = each(*de, fd)) != 0) break;
  }
  ::closedir(d);
  if (failure != 0) {
    if (err) *err = fail(failure, nullptr);
    return false;
  }
  if (err) *err = Err::ok;
  return true;
}

}  // namespace

bool list_dir(const std::string& path, std::vector<Entry>* out, Err* err, ListStat what) {
  out->clear();
  if (out->capacity() < 64) out->reserve(64);
  const bool ok = each_entry(path, err, [&](const struct dirent& de, int fd) {
    const char* n = de.d_name;
    if (what == ListStat::folders && !out->empty() && (de.d_type == DT_REG || de.d_type == DT_LNK)) {
      Entry& e = out->emplace_back();
      e.name.assign(n);
      e.hidden = n[0] == '.';
      e.is_file = de.d_type == DT_REG ? 1 : 0;
      e.is_link = de.d_type == DT_LNK ? 1 : 0;
      e.ino = de.d_ino;
      return 0;
    }
    // One statx gives both the stat data and the birth time; without statx
    // (ENOSYS, remembered process-wide) fstatat stands in with no birth time.
    struct statx sx;
    struct stat st;
    bool have_sx = false;
    if (!g_no_btime.load(std::memory_order_relaxed)) {
      if (sys_statx(fd, n, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
        have_sx = true;
      } else if (errno == ENOSYS) {
        g_no_btime.store(true, std::memory_order_relaxed);
      } else if (errno == EACCES) {
        return EACCES;  // readable but not searchable: it would pass for empty
      } else {
        return 0;  // vanished: left out
      }
    }
    if (!have_sx && ::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == EACCES ? EACCES : 0;
    Entry& e = out->emplace_back();
    e.name.assign(n);
    e.hidden = n[0] == '.';
    if (have_sx) {
      fill_from_statx(sx, &e);
    } else {
      fill_from_stat(st, &e);
      e.btime = 0;
    }
    return 0;
  });
  if (!ok) out->clear();
  return ok;
}

bool list_names(const std::string& path, std::vector<std::string>* out, Err* err) {
  out->clear();
  const bool ok = each_entry(path, err, [&](const struct dirent& de, int) {
    out->emplace_back(de.d_name);
    return 0;
  });
  if (!ok) out->clear();
  return ok;
}

bool rotational(uint64_t dev) {
  std::lock_guard<std::mutex> lock(g_rot_mutex);
  auto it = g_rot_cache.find(dev);
  if (it != g_rot_cache.end()) return it->second;

  char dir[128];
  std::snprintf(dir, sizeof dir, "/sys/dev/block/%u:%u", major(dev), minor(dev));
  bool rotating = false;
  std::string own = std::string(dir) + "/queue/rotational";
  // A partition has no queue of its own; its whole disk sits one level up.
  std::string whole = std::string(dir) + "/../queue/rotational";
  if (!read_flag(own.c_str(), &rotating)) read_flag(whole.c_str(), &rotating);
  g_rot_cache.emplace(dev, rotating);
  return rotating;
}

void set_rotational(uint64_t dev, bool rotating) {
  std::lock_guard<std::mutex> lock(g_rot_mutex);
  g_rot_cache[dev] = rotating;
}

}  // namespace fsops
