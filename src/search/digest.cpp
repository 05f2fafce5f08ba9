#include "search/digest.h"

#include <errno.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "base/fsops.h"
#include "base/sysio.h"
#include "search/duplicates.h"
#include "search/pool.h"
#include "search/walk.h"

namespace scan {
namespace {

// Read size of the digest and compare phases. Small enough for the chunk
// just read to be hashed from the cache; a spinning disk compares with kDiskChunk
// so that two files read in turn cost few seeks.
constexpr size_t kChunk = size_t{64} << 10;
constexpr size_t kDiskChunk = size_t{1} << 20;
// Read size of a spinning disk's one reader: fewer, larger reads.
constexpr size_t kPipeChunk = size_t{256} << 10;
constexpr size_t kEdge = 16384;  // head and tail of a large file
constexpr size_t kPipeChunks = 8;
constexpr size_t kLeaf = kLeafBytes;
static_assert(kLeaf % kChunk == 0 && kLeaf % kPipeChunk == 0, "reads must end on leaf boundaries");
// Idle hashers that spin before they sleep, and for how long.
constexpr int kSpinners = 2;
constexpr auto kSpin = std::chrono::microseconds(200);

std::mutex g_fail_m;  // guards the unreadable fields of every run's Result while digesting

// Read buffers are mapped on their own: zero-filled by the system, their
// pages taken only once read into, and returned whole when freed (a heap
// block would stay with the thread's arena).
struct Unmap {
  size_t n = 0;
  void operator()(uint8_t* p) const { ::munmap(p, n); }
};
using Buffer = std::unique_ptr<uint8_t, Unmap>;

Buffer make_buffer(size_t n) {
  void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return Buffer(static_cast<uint8_t*>(p), Unmap{n});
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

// Opens the hit for reading as fsops::open_read_fd does (a regular file,
// not followed through a link, blocking reads), with one fstat that also
// checks the size and modification time the walk saw; -1 when it cannot be
// opened or has changed. Sequential access is announced only for whole-file
// reads. Done here because open_read_fd plus a second fstat cost three more
// system calls per file, which the one reader of a spinning disk pays alone.
int open_unchanged(const Hit& f, const std::string& path, bool whole) {
  struct stat st;
  // Head and tail are two small reads: read-ahead would only fetch bytes
  // nobody looks at.
  int fd = fsops::open_read_fd(path, &st, whole);
  if (fd < 0) return -1;
  if (static_cast<uint64_t>(st.st_size) != f.size || static_cast<int64_t>(st.st_mtim.tv_sec) != f.mtime) {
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

// The path of the item a thread works on, built once per item.
thread_local std::string t_path;

// The steps before a file is opened, on the thread that reads it; leaves
// the hit's path in t_path.
void begin_item(const DigestCtx& c, uint32_t i) {
  pause_point(c.cancel);
  c.hits->path(i, &t_path);
  c.shared->set_current(t_path);
  if (const long ms = slow_ms()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void end_item(const DigestCtx& c, uint32_t i, bool good) {
  (*c.ok)[i] = good ? 1 : 0;
  if (!good && !is_cancelled(c.cancel)) record_unreadable(c.shared, c.result, c.hits->path(i));
}

enum class Outcome { good, bad, not_cached };

// Reads the hit's bytes chunk by chunk and passes each to feed(data, n);
// next() supplies the buffer for the next chunk (at least chunk bytes) and
// drop(buf) takes back one that was not fed. Good when everything the
// digest needs was read and the file is still the one the walk saw. With
// cached_only nothing waits for the disk: not_cached as soon as it would,
// and bytes_done counts only an item that is good.
template <class Next, class Feed, class Drop>
Outcome read_item(const DigestCtx& c, uint32_t i, bool cached_only, size_t chunk, Next next, Feed feed, Drop drop) {
  const Hit& f = (*c.hits)[i];
  const uint64_t size = f.size;
  const bool edges = c.head_tail && size > kSmallFile;
  int fd = open_unchanged(f, t_path, !edges && !cached_only);
  if (fd < 0) return Outcome::bad;
  bool good = true;
  bool cached = true;
  uint64_t done = 0;
  if (edges) {
    uint8_t* buf = next();
    ssize_t head = sysio::pread_some(fd, buf, kEdge, kEdge, 0, cached_only);
    ssize_t tail = head == static_cast<ssize_t>(kEdge)
                       ? sysio::pread_some(fd, buf + kEdge, kEdge, kEdge, size - kEdge, cached_only)
                       : -1;
    cached = head != sysio::kNotCached && tail != sysio::kNotCached;
    done = static_cast<uint64_t>(std::max<ssize_t>(head, 0)) + static_cast<uint64_t>(std::max<ssize_t>(tail, 0));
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
      size_t want = rest < chunk ? static_cast<size_t>(rest) + 1 : chunk;
      uint8_t* buf = next();
      // The byte past the expected end is asked for but not waited for,
      // which spares a second read at every file's end.
      ssize_t n = sysio::pread_some(fd, buf, want, static_cast<size_t>(std::min<uint64_t>(rest, chunk)), total,
                                    cached_only);
      if (n <= 0) {
        drop(buf);
        cached = n != sysio::kNotCached;
        good = n == 0;
        break;
      }
      if (cached_only)
        done += static_cast<uint64_t>(n);
      else
        c.shared->bytes_done.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
      total += static_cast<uint64_t>(n);
      feed(buf, static_cast<size_t>(n));
      if (static_cast<size_t>(n) < want || total > size) break;
    }
    good = good && total == size;
  }
  ::close(fd);
  if (!cached) return Outcome::not_cached;
  if (done != 0) c.shared->bytes_done.fetch_add(done, std::memory_order_relaxed);
  return good ? Outcome::good : Outcome::bad;
}

// Whole files above kLeaf are digested leaf by leaf (see digest.h), so that
// the leaves of one large file can be hashed on several threads at once.
bool by_leaves(const DigestCtx& c, const Hit& f) { return !(c.head_tail && f.size > kSmallFile) && f.size > kLeaf; }

// Digest of one hit by the thread that reads it. With cached_only false
// when the page cache does not hold the file: then nothing is recorded.
bool hash_inline(const DigestCtx& c, uint32_t i, bool cached_only) {
  const Hit& f = (*c.hits)[i];
  begin_item(c, i);
  crypto_generichash_state st, leaf;
  hash_start(&st, f.size);
  const bool leaves = by_leaves(c, f);
  bool open = false;  // a leaf has been fed but not finished
  size_t in_leaf = 0;
  auto close_leaf = [&] {
    Digest d;
    crypto_generichash_final(&leaf, d.data(), d.size());
    crypto_generichash_update(&st, d.data(), d.size());
    open = false;
    in_leaf = 0;
  };
  auto feed = [&](const uint8_t* p, size_t n) {
    if (!leaves) {
      crypto_generichash_update(&st, p, n);
      return;
    }
    if (!open) crypto_generichash_init(&leaf, nullptr, 0, 32);
    open = true;
    crypto_generichash_update(&leaf, p, n);
    in_leaf += n;
    if (in_leaf >= kLeaf) close_leaf();
  };
  uint8_t* buf = hash_buffer();
  Outcome got = read_item(c, i, cached_only, kChunk, [&] { return buf; }, feed, [](uint8_t*) {});
  if (got == Outcome::not_cached) return false;
  if (open) close_leaf();
  crypto_generichash_final(&st, (*c.digests)[i].data(), 32);
  end_item(c, i, got == Outcome::good);
  return true;
}

// Hand-over from the one reader of a spinning disk to the threads that hash.
//
// A lane is one run of bytes that must be hashed in order: a whole small
// file, the head and tail of a large one, or one leaf of a file digested by
// leaves. The reader appends chunks to its lane, and at most one thread at a
// time (busy) feeds them into the lane's state. A lane with chunks that nobody
// is feeding waits in the ready ring; whoever sees a lane ended, idle and
// empty finishes it, and whoever finishes the last lane of a file whose
// reading is over completes the file. Chunks, lanes and file records come
// from fixed pools, which bound the memory; a reader that runs out hashes
// instead of waiting.
class Pipe {
 public:
  Pipe(const DigestCtx& c, int threads) : c_(c) {
    // Reads from the disk come slower than a thread hashes them: a few
    // chunks in flight keep every hasher fed.
    size_t nchunks = std::min<size_t>(2 * static_cast<size_t>(threads) + 2, kPipeChunks);
    size_t nlanes = nchunks + static_cast<size_t>(threads);
    mem_ = make_buffer(nchunks * kPipeChunk);
    chunks_.resize(nchunks);
    for (size_t k = 0; k < nchunks; ++k) {
      chunks_[k].data = mem_.get() + k * kPipeChunk;
      chunks_[k].next = k + 1 < nchunks ? &chunks_[k + 1] : nullptr;
    }
    free_chunks_ = &chunks_[0];
    lanes_.reset(new Lane[nlanes]);
    for (size_t k = 0; k < nlanes; ++k) lanes_[k].next = k + 1 < nlanes ? &lanes_[k + 1] : nullptr;
    free_lanes_ = &lanes_[0];
    ring_.assign(nlanes, nullptr);
    files_.resize(nlanes + static_cast<size_t>(threads));
    for (size_t k = 0; k < files_.size(); ++k) files_[k].next = k + 1 < files_.size() ? &files_[k + 1] : nullptr;
    free_files_ = &files_[0];
  }

  // The reader's side of one hit.
  void read(uint32_t i) {
    const Hit& f = (*c_.hits)[i];
    begin_item(c_, i);
    File* file = take_file();
    file->hit = i;
    file->by_leaves = by_leaves(c_, f);
    if (file->by_leaves) file->leaf.resize((f.size + 1 + kLeaf - 1) / kLeaf);
    Lane* l = nullptr;
    size_t in_leaf = 0;
    Chunk* pending = nullptr;
    auto next = [&] {
      pending = take_chunk();
      return pending->data;
    };
    auto feed = [&](uint8_t*, size_t n) {
      if (!l) l = open_lane(file, f.size);
      pending->len = n;
      push(l, pending);
      in_leaf += n;
      if (file->by_leaves && in_leaf >= kLeaf) {
        end_lane(l);
        l = nullptr;
        in_leaf = 0;
      }
    };
    bool good =
        read_item(c_, i, false, kPipeChunk, next, feed, [&](uint8_t*) { give_back(pending); }) == Outcome::good;
    if (l) end_lane(l);
    end_file(file, good);
  }

  // Side work: feeds one ready lane; see SideWork::run.
  bool hash_one(int wait_ms) { return feed(wait_ms, false); }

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
  struct File {
    uint32_t hit = 0;
    bool by_leaves = false;
    bool good = false;       // guarded by m_
    bool read_done = false;  // guarded by m_
    uint32_t lanes = 0;      // guarded by m_; lanes opened (leaves, or the one lane)
    uint32_t finished = 0;   // guarded by m_; lanes finished
    std::vector<Digest> leaf;  // by_leaves: each slot written by the lane's finisher
    File* next = nullptr;      // free list
  };
  struct Lane {
    crypto_generichash_state st;
    File* file = nullptr;
    uint32_t index = 0;      // leaf number
    Chunk* first = nullptr;  // chunks read but not yet fed, oldest first
    Chunk* last = nullptr;
    Lane* next = nullptr;  // free list
    bool busy = false;     // a thread is feeding it
    bool queued = false;   // in the ready ring
    bool ended = false;    // the reader is done with it
  };

  // Feeds one ready lane. Waking a sleeping thread costs the reader more
  // than reading a small file, so a few idle threads first spin a moment
  // for work, and push() wakes a sleeper only when the ready lanes outnumber
  // the threads that will come back for them.
  bool feed(int wait_ms, bool by_reader) {
    std::unique_lock<std::mutex> lk(m_);
    if (ready_ == 0) {
      if (wait_ms <= 0) return false;
      if (spinners_ < kSpinners) {
        ++spinners_;
        lk.unlock();
        auto until = std::chrono::steady_clock::now() + kSpin;
        while (ready_.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < until) relax();
        lk.lock();
        --spinners_;
      }
      if (ready_ == 0) {
        uint64_t seen = wakes_;
        ++sleepers_;
        work_cv_.wait_for(lk, std::chrono::milliseconds(wait_ms), [&] { return ready_ > 0 || wakes_ != seen; });
        --sleepers_;
        if (ready_ == 0) return false;
      }
    }
    Lane* l = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --ready_;
    l->queued = false;
    l->busy = true;
    if (!by_reader) ++hashing_;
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
    if (!by_reader) --hashing_;
    l->busy = false;
    bool done = l->ended;
    lk.unlock();
    if (done) finish(l);
    return true;
  }

  static void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
  }

  // Waits for a free chunk, lane or file record, hashing what is ready in
  // the meantime.
  template <class Take>
  auto take_free(Take take) {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      if (auto* got = take()) return got;
      if (ready_ > 0) {
        lk.unlock();
        feed(0, true);
        lk.lock();
        continue;
      }
      // Everything is in the hands of threads that are feeding lanes; each
      // one they free wakes us.
      free_cv_.wait(lk);
    }
  }

  template <class T>
  static T* pop(T*& list) {
    T* got = list;
    if (got) list = got->next;
    return got;
  }

  Chunk* take_chunk() {
    return take_free([this] { return pop(free_chunks_); });
  }

  File* take_file() {
    File* f = take_free([this] { return pop(free_files_); });
    f->good = f->read_done = false;
    f->lanes = f->finished = 0;
    f->leaf.clear();
    return f;
  }

  // A new lane of file: its next leaf, or the one lane of a file digested whole.
  Lane* open_lane(File* file, uint64_t size) {
    Lane* l = take_free([this] { return pop(free_lanes_); });
    {
      std::lock_guard<std::mutex> lk(m_);
      l->index = file->lanes++;
    }
    l->file = file;
    l->first = l->last = nullptr;
    l->busy = l->queued = l->ended = false;
    if (file->by_leaves)
      crypto_generichash_init(&l->st, nullptr, 0, 32);
    else
      hash_start(&l->st, size);
    return l;
  }

  void give_back(Chunk* ch) {
    std::lock_guard<std::mutex> lk(m_);
    ch->next = free_chunks_;
    free_chunks_ = ch;
    free_cv_.notify_all();
  }

  void push(Lane* l, Chunk* ch) {
    bool wake = false;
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
        wake = sleepers_ > 0 && ready_ > static_cast<size_t>(hashing_ + spinners_);
      }
    }
    if (wake) work_cv_.notify_one();
  }

  void end_lane(Lane* l) {
    bool mine;
    {
      std::lock_guard<std::mutex> lk(m_);
      l->ended = true;
      mine = !l->busy && !l->queued && !l->first;
    }
    if (mine) finish(l);
  }

  // The lane is ended, idle and empty: only the caller touches it.
  void finish(Lane* l) {
    File* file = l->file;
    Digest* out = file->by_leaves ? &file->leaf[l->index] : &(*c_.digests)[file->hit];
    crypto_generichash_final(&l->st, out->data(), out->size());
    bool complete;
    {
      std::lock_guard<std::mutex> lk(m_);
      ++file->finished;
      complete = file->read_done && file->finished == file->lanes;
      l->next = free_lanes_;
      free_lanes_ = l;
      free_cv_.notify_all();
    }
    if (complete) complete_file(file);
  }

  void end_file(File* file, bool good) {
    bool complete;
    {
      std::lock_guard<std::mutex> lk(m_);
      file->good = good;
      file->read_done = true;
      complete = file->finished == file->lanes;
    }
    if (complete) complete_file(file);
  }

  // Every lane of the file is finished and its reading is over.
  void complete_file(File* file) {
    if (file->by_leaves && file->good) {
      crypto_generichash_state st;
      hash_start(&st, (*c_.hits)[file->hit].size);
      for (uint32_t k = 0; k < file->lanes; ++k) crypto_generichash_update(&st, file->leaf[k].data(), 32);
      crypto_generichash_final(&st, (*c_.digests)[file->hit].data(), 32);
    }
    end_item(c_, file->hit, file->good);
    std::lock_guard<std::mutex> lk(m_);
    file->next = free_files_;
    free_files_ = file;
    free_cv_.notify_all();
  }

  const DigestCtx& c_;
  std::mutex m_;
  std::condition_variable work_cv_;  // a lane became ready, or wake()
  std::condition_variable free_cv_;  // a chunk, lane or file record came free
  Buffer mem_;
  std::vector<Chunk> chunks_;
  std::unique_ptr<Lane[]> lanes_;
  std::vector<File> files_;
  Chunk* free_chunks_ = nullptr;  // guarded by m_
  Lane* free_lanes_ = nullptr;    // guarded by m_
  File* free_files_ = nullptr;    // guarded by m_
  std::vector<Lane*> ring_;       // guarded by m_; ready lanes from head_
  size_t head_ = 0;               // guarded by m_
  std::atomic<size_t> ready_{0};  // written under m_; spinners read it without
  int hashing_ = 0;               // guarded by m_; pool threads feeding a lane
  int spinners_ = 0;              // guarded by m_; idle threads spinning for work
  int sleepers_ = 0;              // guarded by m_; idle threads waiting on work_cv_
  uint64_t wakes_ = 0;            // guarded by m_
};

// The devices among the items that are spinning disks.
std::vector<uint64_t> spinning_devices(const std::vector<uint32_t>& items, const Hits& hits) {
  std::vector<uint64_t> devs;
  for (uint32_t i : items)
    if (devs.empty() || devs.back() != hits[i].dev) devs.push_back(hits[i].dev);
  std::sort(devs.begin(), devs.end());
  devs.erase(std::unique(devs.begin(), devs.end()), devs.end());
  std::erase_if(devs, [](uint64_t d) { return !fsops::rotational(d); });
  return devs;
}

enum class Same { yes, no, not_cached };

// Compares two open files chunk by chunk; before each chunk, before() is
// called and may end the compare as different by returning false. Adds the
// first file's bytes to *done when given (with cached_only only once the
// compare is through, as it may be given back and done again).
template <class Before>
Same same_content(int a, int b, uint8_t* ba, uint8_t* bb, size_t chunk, bool cached_only, Before before,
                  std::atomic<uint64_t>* done) {
  uint64_t off = 0;
  for (;;) {
    if (!before()) return Same::no;
    ssize_t na = sysio::pread_some(a, ba, chunk, chunk, off, cached_only);
    ssize_t nb = na < 0 ? na : sysio::pread_some(b, bb, chunk, chunk, off, cached_only);
    if (na == sysio::kNotCached || nb == sysio::kNotCached) return Same::not_cached;
    if (na > 0) off += static_cast<uint64_t>(na);
    if (na > 0 && done && !cached_only) done->fetch_add(static_cast<uint64_t>(na), std::memory_order_relaxed);
    bool equal = na >= 0 && na == nb && std::memcmp(ba, bb, static_cast<size_t>(na)) == 0;
    if (!equal || static_cast<size_t>(na) < chunk) {
      if (done && cached_only) done->fetch_add(off, std::memory_order_relaxed);
      return equal ? Same::yes : Same::no;
    }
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

// Compare of one member with its reference. With cached_only not_cached
// as soon as either file would need the disk.
Same same_as(const std::string& ref, const std::string& f, bool disk, bool cached_only, Shared* shared,
             const std::atomic<bool>* cancel) {
  int a, b;
  if (!open_pair(ref, f, &a, &b)) return Same::no;
  size_t chunk = disk && !cached_only ? kDiskChunk : kChunk;
  if (t_buf.ab < chunk) {
    t_buf.a = make_buffer(chunk);
    t_buf.b = make_buffer(chunk);
    t_buf.ab = chunk;
  }
  auto before = [cancel] {
    pause_point(cancel);
    return !is_cancelled(cancel);
  };
  Same same = same_content(a, b, t_buf.a.get(), t_buf.b.get(), chunk, cached_only, before, &shared->bytes_done);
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
  bool same = same_content(fa, fb, ba.data(), bb.data(), kDiskChunk, false, before, nullptr) == Same::yes;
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
  std::vector<uint64_t> spinning = spinning_devices(items, *ctx.hits);
  if (spinning.empty()) {
    parallel_by_device(items, *ctx.hits, threads, ctx.cancel, [&](uint32_t i) { hash_inline(ctx, i, false); });
    return;
  }
  Pipe pipe(ctx, threads);
  SideWork side{[&](int ms) { return pipe.hash_one(ms); }, [&] { pipe.wake(); }};
  // Only a spinning disk's items are tried from the cache first (pool.h).
  const std::function<bool(uint32_t)> cached = [&](uint32_t i) { return hash_inline(ctx, i, true); };
  parallel_by_device(
      items, *ctx.hits, threads, ctx.cancel,
      [&](uint32_t i) {
        uint64_t dev = (*ctx.hits)[i].dev;
        if (threads > 1 && std::binary_search(spinning.begin(), spinning.end(), dev))
          pipe.read(i);
        else
          hash_inline(ctx, i, false);
      },
      &side, ctx.try_cache ? &cached : nullptr);
}

void compare_items(const std::vector<uint32_t>& items, const std::vector<uint32_t>& reference, int threads,
                   const Hits& hits, std::vector<uint8_t>* same, Shared* shared,
                   const std::atomic<bool>* cancel) {
  std::vector<uint64_t> spinning = spinning_devices(items, hits);
  // False, with nothing stored, when cached_only and the disk is needed.
  auto compare = [&](uint32_t i, bool cached_only) {
    pause_point(cancel);
    hits.path(i, &t_path);
    shared->set_current(t_path);
    bool disk = std::binary_search(spinning.begin(), spinning.end(), hits[i].dev);
    Same got = same_as(hits.path(reference[i]), t_path, disk, cached_only, shared, cancel);
    if (got == Same::not_cached) return false;
    (*same)[i] = got == Same::yes ? 1 : 0;
    return true;
  };
  const std::function<bool(uint32_t)> cached = [&](uint32_t i) { return compare(i, true); };
  parallel_by_device(
      items, hits, threads, cancel, [&](uint32_t i) { compare(i, false); }, nullptr, &cached);
}

}  // namespace scan
