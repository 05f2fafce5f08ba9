#include "search/pool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>

#include "base/crash_handler.h"
#include "base/fsops.h"
#include "base/logger.h"
#include "search/walk.h"

namespace scan {
namespace {

void* thread_main(void* arg) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
  // A stack overflow on this thread still gets its crash report written.
  crash_handler::install_thread_stack();
  try {
    (*body)();
  } catch (const std::exception& e) {
    logger::error(std::string("Suche abgebrochen: ") + e.what());
  }
  return nullptr;
}

struct Dev {
  std::vector<uint32_t> items;  // inode order
  size_t next = 0;              // next item to hand out
  int active = 0;               // items of this device being read by fn
  int limit = 1;                // 1 on a spinning disk
  bool try_cached = false;      // items are offered to the cached try first
  // Items the cached try gave back, for the one reader: a heap, smallest
  // inode on top.
  std::vector<std::pair<uint64_t, uint32_t>> waiting;
};

struct Pool {
  std::mutex m;
  std::condition_variable cv;
  std::map<uint64_t, Dev> devs;  // guarded by m; ascending device number
  uint64_t remaining = 0;        // guarded by m
  int active = 0;                // guarded by m; items in progress over all devices
  std::exception_ptr failure;    // guarded by m; first exception of any thread
  const std::atomic<bool>* cancel = nullptr;
  const std::function<void(uint32_t)>* fn = nullptr;
  const std::function<bool(uint32_t)>* cached = nullptr;
  const Hits* hits = nullptr;
  const SideWork* side = nullptr;
  std::atomic<bool>* pause = nullptr;
};

bool cancelled(const Pool& p) { return p.cancel && p.cancel->load(std::memory_order_relaxed); }

// REQUIRES: p.m held. True when no item waits to be handed out, except
// items given back for a reader that is busy (it takes them itself).
bool nothing_to_hand_out(const Pool& p) {
  for (const auto& [dev, d] : p.devs)
    if (d.next < d.items.size() || (!d.waiting.empty() && d.active < d.limit)) return false;
  return true;
}

constexpr auto kInodeAbove = [](const std::pair<uint64_t, uint32_t>& a, const std::pair<uint64_t, uint32_t>& b) {
  return a > b;
};

// What a thread takes next, found under p.m.
struct Pick {
  Dev* dev = nullptr;
  uint32_t item = 0;
  bool is_try = false;
};

// REQUIRES: p.m held. A spinning disk's reader goes first on its device, so
// that the disk never idles while cached tries are handed out.
Pick pick(Pool& p) {
  for (auto& [num, d] : p.devs) {
    if (!d.waiting.empty() && d.active < d.limit) {
      std::pop_heap(d.waiting.begin(), d.waiting.end(), kInodeAbove);
      Pick got{&d, d.waiting.back().second, false};
      d.waiting.pop_back();
      return got;
    }
    if (d.next < d.items.size() && (d.try_cached || d.active < d.limit))
      return Pick{&d, d.items[d.next++], d.try_cached};
  }
  return Pick{};
}

// Runs one piece of side work; an exception becomes the pool's failure.
bool run_side(Pool& p, int wait_ms) {
  try {
    return p.side->run(wait_ms);
  } catch (...) {
    std::lock_guard<std::mutex> lk(p.m);
    if (!p.failure) p.failure = std::current_exception();
  }
  p.cv.notify_all();
  p.side->wake();
  return false;
}

void work(Pool& p) {
  t_pause = p.pause;
  std::unique_lock<std::mutex> lk(p.m);
  while (p.remaining > 0 && !p.failure && !cancelled(p)) {
    Pick got = pick(p);
    if (Dev* dev = got.dev) {
      if (!got.is_try) ++dev->active;
      ++p.active;
      lk.unlock();
      std::exception_ptr err;
      bool done = true;
      try {
        if (got.is_try)
          done = (*p.cached)(got.item);
        else
          (*p.fn)(got.item);
      } catch (...) {
        err = std::current_exception();
      }
      lk.lock();
      if (!got.is_try) --dev->active;
      --p.active;
      if (done) {
        --p.remaining;
      } else {
        dev->waiting.emplace_back((*p.hits)[got.item].ino, got.item);
        std::push_heap(dev->waiting.begin(), dev->waiting.end(), kInodeAbove);
      }
      if (err && !p.failure) p.failure = err;
      // The finishing thread takes the next item itself; the waiting ones
      // only need to hear when they may leave.
      bool wake = err || p.remaining == 0 || (p.active == 0 && nothing_to_hand_out(p));
      if (wake) {
        lk.unlock();
        p.cv.notify_all();
        if (p.side) p.side->wake();
        lk.lock();
      }
      continue;
    }
    // What is left is in other threads' hands. Without side work there is
    // nothing more to do here; with it, stay to hash what they still read.
    if (nothing_to_hand_out(p) && (!p.side || p.active == 0)) break;
    if (p.side) {
      lk.unlock();
      run_side(p, 50);
      lk.lock();
    } else {
      p.cv.wait_for(lk, std::chrono::milliseconds(50));
    }
  }
  lk.unlock();
  if (p.side)
    while (run_side(p, 0)) {
    }
}

}  // namespace

bool start_thread(Thread* t, std::function<void()> body, std::string* err) {
  auto* arg = new std::function<void()>(std::move(body));
  const int rc = pthread_create(&t->handle, nullptr, thread_main, arg);
  if (rc != 0) delete arg;
  t->joinable = rc == 0;
  if (rc != 0 && err) *err = std::strerror(rc);
  return rc == 0;
}

void join_thread(Thread* t) {
  if (!t->joinable) return;
  pthread_join(t->handle, nullptr);
  t->joinable = false;
}

void parallel_by_device(const std::vector<uint32_t>& items, const Hits& hits, int threads,
                        const std::atomic<bool>* cancel, const std::function<void(uint32_t)>& fn,
                        const SideWork* side, const std::function<bool(uint32_t)>* cached) {
  threads = std::max(threads, 1);
  Pool p;
  for (uint32_t i : items) p.devs[hits[i].dev].items.push_back(i);
  for (auto& [num, d] : p.devs) {
    const bool spinning = fsops::rotational(num);
    d.limit = spinning ? 1 : threads;
    d.try_cached = spinning && cached;
    std::stable_sort(d.items.begin(), d.items.end(), [&](uint32_t a, uint32_t b) { return hits[a].ino < hits[b].ino; });
  }
  p.remaining = items.size();
  p.cancel = cancel;
  p.fn = &fn;
  p.cached = cached;
  p.hits = &hits;
  p.side = side;
  p.pause = t_pause;

  // A thread the system refuses only makes the pool smaller.
  std::vector<Thread> extra(static_cast<size_t>(threads - 1));
  for (auto& t : extra) start_thread(&t, [&p] { work(p); }, nullptr);
  work(p);
  for (auto& t : extra) join_thread(&t);
  if (p.failure) std::rethrow_exception(p.failure);
}

}  // namespace scan
