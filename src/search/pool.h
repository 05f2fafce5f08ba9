// The per-device work pool of the digest and compare phases, and the thread
// helper every scan thread is started with.
//
// Work items are hit indices. They are queued per device (ascending device
// number), each queue in inode order; a spinning disk is read by one thread
// at a time, every other device by up to all of the pool's threads. On a
// spinning disk an item may first be tried from the page cache alone on any
// thread; only what would wait for the disk goes to its one reader. What a
// sole reader leaves behind for others (hashing what it has read) runs as
// side work on the threads that have nothing to read.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/hits.h"

namespace scan {

// A thread started by start_thread; joinable until join_thread.
struct Thread {
  pthread_t handle{};
  bool joinable = false;
};

// Starts body on a new thread. False, with *err set
// when given, when the system refuses (then body never runs). A standard
// exception escaping body is logged as "Suche abgebrochen: " + its text.
bool start_thread(Thread* t, std::function<void()> body, std::string* err);

// Waits for the thread when it is joinable; afterwards it is not.
void join_thread(Thread* t);

// Work that item functions leave for the pool's other threads.
struct SideWork {
  // Runs one queued piece; when none is queued, waits up to wait_ms for one
  // or for wake(). True when a piece ran. Called without the pool's lock.
  std::function<bool(int wait_ms)> run;
  // Wakes the threads waiting inside run.
  std::function<void()> wake;
};

// Calls fn(item) once for every item (indices into hits), from up to
// max(threads, 1) threads: the calling thread and threads - 1 extra ones,
// which copy the caller's t_pause. Returns when every item is done, or when
// *cancel is set and no item is in progress (the rest are never handed out).
// With side given, idle threads run side work and all of it is done before
// the call returns. With cached given, every item of a spinning disk is
// first handed to cached(item), on any thread and several at once; cached
// returns false when the item would have to wait for the disk, and only
// then does the disk's one reader run fn(item), in inode order. An exception
// from fn, cached or side stops the handing out and is rethrown here once
// every thread has ended.
void parallel_by_device(const std::vector<uint32_t>& items, const Hits& hits, int threads,
                        const std::atomic<bool>* cancel, const std::function<void(uint32_t)>& fn,
                        const SideWork* side = nullptr, const std::function<bool(uint32_t)>* cached = nullptr);

}  // namespace scan
