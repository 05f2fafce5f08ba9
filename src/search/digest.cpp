#include "search/digest.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "base/fsops.h"
#include "search/duplicates.h"
#include "search/pool.h"
#include "search/walk.h"

namespace scan {
namespace {

// Read size of the digest and compare phases. Small enough for the chunk
// just read to be hashed from the cache; a spinning disk compares with kDiskChunk
// so that two files read in turn cost few seeks.
constexpr size_t kChunk = size_t{256} << 10;
constexpr size_t kDiskChunk = size_t{1} << 20;
constexpr size_t kEdge = 16384;  // head and tail of a large file

std::mutex g_fail_m;  // guards the unreadable fields of every run's Result while digesting

int slow_ms() {
  static const int ms = [] {
    const char* v = std::getenv("QORB_SLOW_MS");
    long n = v ? std::strtol(v, nullptr, 10) : 0;
    return n > 0 ? static_cast<int>(std::min(n, 3600000L)) : 0;
  }();
  return ms;
}

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

Buffer make_buffer(size_t n) {
  void* p = std::aligned_alloc(4096, n);
  if (!p) throw std::bad_alloc();
  std::memset(p, 0, n);
  return Buffer(static_cast<uint8_t*>(p));
}

// Per thread, for the life of the thread: the digest buffer and the two
// compare buffers (grown to kDiskChunk only where a spinning disk needs it).
struct ThreadBuffers {
  Buffer hash;
  Buffer a, b;
  size_t ab = 0;
};
thread_local ThreadBuffers t_buf;

uint8_t* hash_buffer() {
  if (!t_buf.hash) t_buf.hash = make_buffer(kChunk);
  return t_buf.hash.get();
}

// Reads up to n bytes, fewer only at the end of the file; -1 on error.
ssize_t read_full(int fd, uint8_t* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, buf + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

ssize_t pread_full(int fd, uint8_t* buf, size_t n, uint64_t off) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, buf + got, n - got, static_cast<off_t>(off + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Opens the hit for reading; -1 when it cannot be opened or no longer has
// the size and modification time the walk saw.
int open_unchanged(const Found& f) {
  int fd = fsops::open_read_fd(f.path);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != f.entry.size ||
      static_cast<int64_t>(st.st_mtim.tv_sec) != f.entry.mtime) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool is_cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

void hash_start(crypto_generichash_state* st, uint64_t size) {
  uint8_t le[8];
  for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(size >> (8 * i));
  crypto_generichash_init(st, nullptr, 0, 32);
  crypto_generichash_update(st, le, sizeof le);
}

// The steps before a file is opened, on the thread that reads it.
void begin_item(const DigestCtx& c, const Found& f) {
  pause_point(c.cancel);
  c.shared->set_current(f.path);
  if (int ms = slow_ms()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void end_item(const DigestCtx& c, uint32_t i, bool good) {
  (*c.ok)[i] = good ? 1 : 0;
  if (!good && !is_cancelled(c.cancel)) record_unreadable(c.shared, c.result, (*c.hits)[i].path);
}

// Reads the hit's bytes chunk by chunk and passes each to feed(data, n);
// next() supplies the buffer for the next chunk (at least kChunk bytes) and
// drop(buf) takes back one that was not fed. True when everything the
// digest needs was read and the file is still the one the walk saw.
template <class Next, class Feed, class Drop>
bool read_item(const DigestCtx& c, const Found& f, Next next, Feed feed, Drop drop) {
  int fd = open_unchanged(f);
  if (fd < 0) return false;
  const uint64_t size = f.entry.size;
  bool good = true;
  if (c.head_tail && size > kSmallFile) {
    uint8_t* buf = next();
    ssize_t head = pread_full(fd, buf, kEdge, 0);
    ssize_t tail = head == static_cast<ssize_t>(kEdge) ? pread_full(fd, buf + kEdge, kEdge, size - kEdge) : -1;
    uint64_t got = static_cast<uint64_t>(std::max<ssize_t>(head, 0)) + static_cast<uint64_t>(std::max<ssize_t>(tail, 0));
    c.shared->bytes_done.fetch_add(got, std::memory_order_relaxed);
    good = tail == static_cast<ssize_t>(kEdge);
    if (good)
      feed(buf, 2 * kEdge);
    else
      drop(buf);
  } else {
    uint64_t total = 0;
    for (;;) {
      pause_point(c.cancel);
      if (is_cancelled(c.cancel)) {
        good = false;
        break;
      }
      // One byte more than the rest shows a file that grew, without an
      // extra read at the end of every file.
      uint64_t rest = size - std::min(total, size);
      size_t want = rest < kChunk ? static_cast<size_t>(rest) + 1 : kChunk;
      uint8_t* buf = next();
      ssize_t n = read_full(fd, buf, want);
      if (n <= 0) {
        drop(buf);
        good = n == 0;
        break;
      }
      c.shared->bytes_done.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
      total += static_cast<uint64_t>(n);
      feed(buf, static_cast<size_t>(n));
      if (static_cast<size_t>(n) < want || total > size) break;
    }
    good = good && total == size;
  }
  ::close(fd);
  return good;
}

// Digest of one hit by the thread that reads it.
void hash_inline(const DigestCtx& c, uint32_t i) {
  const Found& f = (*c.hits)[i];
  begin_item(c, f);
  crypto_generichash_state st;
  hash_start(&st, f.entry.size);
  uint8_t* buf = hash_buffer();
  bool good = read_item(
      c, f, [&] { return buf; }, [&](const uint8_t* p, size_t n) { crypto_generichash_update(&st, p, n); },
      [](uint8_t*) {});
  crypto_generichash_final(&st, (*c.digests)[i].data(), 32);
  end_item(c, i, good);
}

// Hand-over from the one reader of a spinning disk to the threads that hash.
//
// A lane is one file in flight: the reader appends chunks to it, and at most
// one thread at a time (busy) feeds them into its digest, in order. A lane
// with chunks that nobody is feeding waits in the ready ring. Whoever sees a
// lane ended, idle and empty finishes it. The fixed numbers of chunks and
// lanes bound the memory; a reader that runs out hashes instead of waiting.
class Pipe {
 public:
  Pipe(const DigestCtx& c, int threads) : c_(c) {
    size_t nchunks = 2 * static_cast<size_t>(threads) + 2;
    size_t nlanes = nchunks + static_cast<size_t>(threads);
    mem_ = make_buffer(nchunks * kChunk);
    chunks_.resize(nchunks);
    for (size_t k = 0; k < nchunks; ++k) {
      chunks_[k].data = mem_.get() + k * kChunk;
      chunks_[k].next = k + 1 < nchunks ? &chunks_[k + 1] : nullptr;
    }
    free_chunks_ = &chunks_[0];
    lanes_.reset(new Lane[nlanes]);
    for (size_t k = 0; k < nlanes; ++k) lanes_[k].next = k + 1 < nlanes ? &lanes_[k + 1] : nullptr;
    free_lanes_ = &lanes_[0];
    ring_.assign(nlanes, nullptr);
  }

  // The reader's side of one hit.
  void read(uint32_t i) {
    const Found& f = (*c_.hits)[i];
    begin_item(c_, f);
    Lane* l = take_lane();
    l->hit = i;
    hash_start(&l->st, f.entry.size);
    Chunk* pending = nullptr;
    bool good = read_item(
        c_, f,
        [&] {
          pending = take_chunk();
          return pending->data;
        },
        [&](uint8_t*, size_t n) {
          pending->len = n;
          push(l, pending);
        },
        [&](uint8_t*) { give_back(pending); });
    end(l, good);
  }

  // Side work: feeds one ready lane; see SideWork::run.
  bool hash_one(int wait_ms) {
    std::unique_lock<std::mutex> lk(m_);
    if (ready_ == 0) {
      if (wait_ms <= 0) return false;
      uint64_t seen = wakes_;
      work_cv_.wait_for(lk, std::chrono::milliseconds(wait_ms), [&] { return ready_ > 0 || wakes_ != seen; });
      if (ready_ == 0) return false;
    }
    Lane* l = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --ready_;
    l->queued = false;
    l->busy = true;
    while (Chunk* ch = l->first) {
      l->first = ch->next;
      if (!l->first) l->last = nullptr;
      lk.unlock();
      crypto_generichash_update(&l->st, ch->data, ch->len);
      lk.lock();
      ch->next = free_chunks_;
      free_chunks_ = ch;
      free_cv_.notify_all();
    }
    l->busy = false;
    bool done = l->ended;
    lk.unlock();
    if (done) finish(l);
    return true;
  }

  void wake() {
    {
      std::lock_guard<std::mutex> lk(m_);
      ++wakes_;
    }
    work_cv_.notify_all();
  }

 private:
  struct Chunk {
    Chunk* next = nullptr;
    uint8_t* data = nullptr;
    size_t len = 0;
  };
  struct Lane {
    crypto_generichash_state st;
    uint32_t hit = 0;
    Chunk* first = nullptr;  // chunks read but not yet fed, oldest first
    Chunk* last = nullptr;
    Lane* next = nullptr;  // free list
    bool busy = false;     // a thread is feeding it
    bool queued = false;   // in the ready ring
    bool ended = false;    // the reader is done with it
    bool good = false;
  };

  // Waits for a free chunk or lane, hashing what is ready in the meantime.
  template <class Take>
  auto take_free(Take take) {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      if (auto* got = take()) return got;
      if (ready_ > 0) {
        lk.unlock();
        hash_one(0);
        lk.lock();
        continue;
      }
      // Everything is in the hands of threads that are feeding lanes; each
      // chunk they free wakes us.
      free_cv_.wait(lk);
    }
  }

  Chunk* take_chunk() {
    return take_free([this]() -> Chunk* {
      Chunk* ch = free_chunks_;
      if (ch) free_chunks_ = ch->next;
      return ch;
    });
  }

  Lane* take_lane() {
    Lane* l = take_free([this]() -> Lane* {
      Lane* got = free_lanes_;
      if (got) free_lanes_ = got->next;
      return got;
    });
    l->first = l->last = nullptr;
    l->busy = l->queued = l->ended = l->good = false;
    return l;
  }

  void give_back(Chunk* ch) {
    std::lock_guard<std::mutex> lk(m_);
    ch->next = free_chunks_;
    free_chunks_ = ch;
    free_cv_.notify_all();
  }

  void push(Lane* l, Chunk* ch) {
    bool queued = false;
    {
      std::lock_guard<std::mutex> lk(m_);
      ch->next = nullptr;
      if (l->last)
        l->last->next = ch;
      else
        l->first = ch;
      l->last = ch;
      if (!l->busy && !l->queued) {
        l->queued = true;
        ring_[(head_ + ready_) % ring_.size()] = l;
        ++ready_;
        queued = true;
      }
    }
    if (queued) work_cv_.notify_one();
  }

  void end(Lane* l, bool good) {
    bool mine;
    {
      std::lock_guard<std::mutex> lk(m_);
      l->ended = true;
      l->good = good;
      mine = !l->busy && !l->queued && !l->first;
    }
    if (mine) finish(l);
  }

  // The lane is ended, idle and empty: only the caller touches it.
  void finish(Lane* l) {
    crypto_generichash_final(&l->st, (*c_.digests)[l->hit].data(), 32);
    end_item(c_, l->hit, l->good);
    std::lock_guard<std::mutex> lk(m_);
    l->next = free_lanes_;
    free_lanes_ = l;
    free_cv_.notify_all();
  }

  const DigestCtx& c_;
  std::mutex m_;
  std::condition_variable work_cv_;  // a lane became ready, or wake()
  std::condition_variable free_cv_;  // a chunk or a lane came free
  Buffer mem_;
  std::vector<Chunk> chunks_;
  std::unique_ptr<Lane[]> lanes_;
  Chunk* free_chunks_ = nullptr;  // guarded by m_
  Lane* free_lanes_ = nullptr;    // guarded by m_
  std::vector<Lane*> ring_;       // guarded by m_; ready lanes from head_
  size_t head_ = 0;               // guarded by m_
  size_t ready_ = 0;              // guarded by m_
  uint64_t wakes_ = 0;            // guarded by m_
};

// The devices among the items that are spinning disks.
std::vector<uint64_t> spinning_devices(const std::vector<uint32_t>& items, const std::vector<Found>& hits) {
  std::vector<uint64_t> devs;
  for (uint32_t i : items) devs.push_back(hits[i].entry.dev);
  std::sort(devs.begin(), devs.end());
  devs.erase(std::unique(devs.begin(), devs.end()), devs.end());
  std::erase_if(devs, [](uint64_t d) { return !fsops::rotational(d); });
  return devs;
}

// Compares two open files chunk by chunk; before each chunk, before() is
// called and may end the compare as different by returning false. Adds the
// first file's bytes to *done when given.
template <class Before>
bool same_content(int a, int b, uint8_t* ba, uint8_t* bb, size_t chunk, Before before,
                  std::atomic<uint64_t>* done) {
  for (;;) {
    if (!before()) return false;
    ssize_t na = read_full(a, ba, chunk);
    ssize_t nb = read_full(b, bb, chunk);
    if (na > 0 && done) done->fetch_add(static_cast<uint64_t>(na), std::memory_order_relaxed);
    if (na < 0 || na != nb || std::memcmp(ba, bb, static_cast<size_t>(na)) != 0) return false;
    if (static_cast<size_t>(na) < chunk) return true;
  }
}

// Opens a and then b; false, with nothing left open, when either fails.
bool open_pair(const std::string& a, const std::string& b, int* fa, int* fb) {
  *fa = fsops::open_read_fd(a);
  if (*fa < 0) return false;
  *fb = fsops::open_read_fd(b);
  if (*fb < 0) {
    ::close(*fa);
    return false;
  }
  return true;
}

// Compare of one member with its reference; true when the bytes are equal.
bool same_as(const Found& ref, const Found& f, bool disk, Shared* shared, const std::atomic<bool>* cancel) {
  int a, b;
  if (!open_pair(ref.path, f.path, &a, &b)) return false;
  size_t chunk = disk ? kDiskChunk : kChunk;
  if (t_buf.ab < chunk) {
    t_buf.a = make_buffer(chunk);
    t_buf.b = make_buffer(chunk);
    t_buf.ab = chunk;
  }
  auto before = [cancel] {
    pause_point(cancel);
    return !is_cancelled(cancel);
  };
  bool same = same_content(a, b, t_buf.a.get(), t_buf.b.get(), chunk, before, &shared->bytes_done);
  ::close(a);
  ::close(b);
  return same;
}

}  // namespace

bool same_bytes(const std::string& a, const std::string& b) {
  int fa, fb;
  if (!open_pair(a, b, &fa, &fb)) return false;
  std::vector<uint8_t> ba(kDiskChunk), bb(kDiskChunk);
  auto before = [] {
    pause_point(nullptr);
    return true;
  };
  bool same = same_content(fa, fb, ba.data(), bb.data(), kDiskChunk, before, nullptr);
  ::close(fa);
  ::close(fb);
  return same;
}

void record_unreadable(Shared* shared, Result* result, const std::string& path) {
  std::lock_guard<std::mutex> lk(g_fail_m);
  shared->errors.fetch_add(1, std::memory_order_relaxed);
  result->unreadable += 1;
  if (result->unreadable_paths.size() < kMaxUnreadablePaths) result->unreadable_paths.push_back(path);
}

void digest_items(const std::vector<uint32_t>& items, int threads, const DigestCtx& ctx) {
  static const bool fast = sodium_init() >= 0;  // picks the vector code paths of BLAKE2b
  (void)fast;
  std::vector<uint64_t> spinning = threads > 1 ? spinning_devices(items, *ctx.hits) : std::vector<uint64_t>{};
  if (spinning.empty()) {
    parallel_by_device(items, *ctx.hits, threads, ctx.cancel, [&](uint32_t i) { hash_inline(ctx, i); });
    return;
  }
  Pipe pipe(ctx, threads);
  SideWork side{[&](int ms) { return pipe.hash_one(ms); }, [&] { pipe.wake(); }};
  parallel_by_device(
      items, *ctx.hits, threads, ctx.cancel,
      [&](uint32_t i) {
        uint64_t dev = (*ctx.hits)[i].entry.dev;
        if (std::binary_search(spinning.begin(), spinning.end(), dev))
          pipe.read(i);
        else
          hash_inline(ctx, i);
      },
      &side);
}

void compare_items(const std::vector<uint32_t>& items, const std::vector<uint32_t>& reference, int threads,
                   const std::vector<Found>& hits, std::vector<uint8_t>* same, Shared* shared,
                   const std::atomic<bool>* cancel) {
  std::vector<uint64_t> spinning = spinning_devices(items, hits);
  parallel_by_device(items, hits, threads, cancel, [&](uint32_t i) {
    const Found& f = hits[i];
    pause_point(cancel);
    shared->set_current(f.path);
    bool disk = std::binary_search(spinning.begin(), spinning.end(), f.entry.dev);
    (*same)[i] = same_as(hits[reference[i]], f, disk, shared, cancel) ? 1 : 0;
  });
}

}  // namespace scan
