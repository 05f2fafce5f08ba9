/*
 * Wraps raw descriptor calls so that callers need not handle short transfers or EINTR themselves.
 * Reads at an offset share one loop, which can also be told to take only what the page cache
 * holds, asking the cache first and giving up rather than waiting for the disk. Folder syncing and
 * an uninterrupted sleep complete the set.
 */
#include "base/sysio.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sysio {

bool write_all(int fd, const void* p, std::size_t n) {
  const char* at = static_cast<const char*>(p);
  while (n > 0) {
    ssize_t w = ::write(fd, at, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    // A zero return sets no errno and would loop forever, so it becomes EIO.
    if (w == 0) {
      errno = EIO;
      return false;
    }
    at += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// A count below n means end of file; on -1, bytes already read have moved the descriptor's
// position.
ssize_t read_full(int fd, void* buf, std::size_t n) {
  char* at = static_cast<char*>(buf);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, at + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

ssize_t pread_full(int fd, void* buf, std::size_t n, uint64_t off) { return pread_some(fd, buf, n, n, off, false); }

namespace {

// cachestat(2), Linux 6.5, which the system headers may not know yet.
constexpr long kSysCachestat = 451;
struct CachestatRange {
  uint64_t off;
  uint64_t len;
};
struct Cachestat {
  uint64_t nr_cache, nr_dirty, nr_writeback, nr_evicted, nr_recently_evicted;
};

// True when the page cache holds every page of [off, off + len), len > 0.
// Asks without reading: a read with RWF_NOWAIT that misses may still start
// read-ahead on the disk. False where the system cannot tell.
bool all_cached(int fd, uint64_t off, uint64_t len) {
  static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  CachestatRange range{off, len};
  Cachestat cs{};
  if (::syscall(kSysCachestat, fd, &range, &cs, 0) != 0) return false;
  // Counts pages touched, not bytes: with 4096-byte pages, off 4000 and len 200 give 8295 / 4096 -
  // 0 = 2.
  const uint64_t pages = (off + len + page - 1) / page - off / page;
  return cs.nr_cache >= pages;
}

}  // namespace

ssize_t pread_some(int fd, void* buf, std::size_t n, std::size_t enough, uint64_t off, bool cached_only) {
  char* at = static_cast<char*>(buf);
  std::size_t got = 0;
  if (cached_only && enough > 0 && !all_cached(fd, off, std::min(enough, n))) return kNotCached;
  while (got < n) {
    ssize_t r;
    if (cached_only) {
      struct iovec v{at + got, n - got};
      r = ::preadv2(fd, &v, 1, static_cast<off_t>(off + got), RWF_NOWAIT);
      // Also reached after a partial read: got is dropped, so the caller must start again at off.
      if (r < 0 && (errno == EAGAIN || errno == EOPNOTSUPP)) return kNotCached;
    } else {
      r = ::pread(fd, at + got, n - got, static_cast<off_t>(off + got));
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
    // One read may pass enough, up to n; a smaller one loops on.
    if (got >= enough) break;
  }
  return static_cast<ssize_t>(got);
}

bool sync_dir(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void sleep_ms(unsigned ms) {
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep stores the remainder in left, so a signal does
  // not restart the full wait.
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000 * 1000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace sysio
