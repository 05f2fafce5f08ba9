/*
 * Checks how scan::parallel_by_device hands a list of hit indices to worker threads, and how a
 * scan::Thread is started and joined. A typical test fills Items with invented device and inode
 * pairs, passes the indices from all() and a callback, and then looks at what the callback
 * recorded. Gauge measures overlap, and nap() holds a call open long enough for others to overlap
 * with it. Devices count as spinning only after spinning_disk() has marked one, so the results
 * don't depend on the disks of the machine. Callbacks run on several threads at once, so what they
 * share is atomic or under a mutex, unless the test itself expects a single reader.
 */
#include "search/pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "base/fsops.h"
#include "base/logger.h"
#include "search/walk.h"
#include "support/temp_dir.h"

namespace {

// Concurrency seen by a counter: how many calls were inside at once.
struct Gauge {
  std::atomic<int> now{0};
  std::atomic<int> peak{0};
  // Raises peak to the count this call saw, unless another thread has already stored a higher one.
  // A failed exchange reloads p with the current peak, so the loop ends as soon as p is no longer
  // below n.
  void enter() {
    int n = ++now;
    int p = peak.load();
    while (n > p && !peak.compare_exchange_weak(p, n)) {
    }
  }
  void leave() { --now; }
};

// Work items on made-up devices: only the device and inode count here.
struct Items {
  scan::Hits hits;
  // Must stay declared below hits: members are initialised in order, and this one calls into hits.
  uint32_t folder = hits.add_folder("/", "", 0);
  void add(uint64_t dev, uint64_t ino) {
    fsops::Entry e;
    e.name = "f";
    e.dev = dev;
    e.ino = ino;
    hits.add(folder, e);
  }
  size_t size() const { return hits.size(); }
  const scan::Hit& operator[](uint32_t i) const { return hits[i]; }
};

uint64_t device_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_dev;
}

// Device numbers that sysfs does not know: never a spinning disk, unless
// set so (kSpinning), as on any machine whatever its disks.
const uint64_t kFakeDev = makedev(0, 4000);
// Has to be greater than kFakeDev, because the ordering test expects the items of kFakeDev first.
const uint64_t kFakeDev2 = makedev(0, 4001);
// Nothing here takes the mark back, so the disk has a number of its own, and kFakeDev and
// kFakeDev2 stay non-spinning in whatever order the tests run.
uint64_t spinning_disk() {
  const uint64_t dev = makedev(0, 4002);
  fsops::set_rotational(dev, true);
  return dev;
}

// The indices 0 to n-1 in the order the items were added, so any other order a callback sees comes
// from the pool.
std::vector<uint32_t> all(size_t n) {
  std::vector<uint32_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint32_t>(i);
  return v;
}

void nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Pool, EmptyListReturnsWithoutCallingTheItemFunction) {
  Items hits;
  int calls = 0;
  scan::parallel_by_device({}, hits.hits, 8, nullptr, [&](uint32_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// By index the items are 0 (dev2, 7), 1 (dev, 9), 2 (dev2, 2), 3 (dev, 1) and 4 (dev, 5). Sorted
// by device and then inode that gives 3, 4, 1 for kFakeDev and 2, 0 for kFakeDev2. With one thread
// the vector needs no lock.
TEST(Pool, OneThreadTakesDevicesAscendingAndInodesAscending) {
  Items hits;
  for (auto [dev, ino] : std::vector<std::pair<uint64_t, uint64_t>>{
           {kFakeDev2, 7}, {kFakeDev, 9}, {kFakeDev2, 2}, {kFakeDev, 1}, {kFakeDev, 5}})
    hits.add(dev, ino);
  std::vector<uint32_t> order;
  scan::parallel_by_device(all(hits.size()), hits.hits, 1, nullptr, [&](uint32_t i) { order.push_back(i); });
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 4, 1, 2, 0}));
}

TEST(Pool, SpinningDiskHasOneReaderWhileOtherDevicesHaveAll) {
  const uint64_t disk = spinning_disk();
  Items hits;
  for (uint64_t k = 0; k < 12; ++k) hits.add(disk, 100 + k);
  for (uint64_t k = 0; k < 12; ++k) hits.add(kFakeDev, 100 + k);
  for (uint64_t k = 0; k < 12; ++k) hits.add(kFakeDev2, 100 + k);

  std::map<uint64_t, Gauge> per_dev;
  // The entries are made before the threads start. The callback then only looks them up with at(),
  // because inserting into the map from several threads would be a data race.
  per_dev[disk];
  per_dev[kFakeDev];
  per_dev[kFakeDev2];
  Gauge overall;
  std::mutex m;
  std::multiset<uint32_t> seen;
  scan::parallel_by_device(all(hits.size()), hits.hits, 4, nullptr, [&](uint32_t i) {
    Gauge& g = per_dev.at(hits[i].dev);
    g.enter();
    overall.enter();
    nap(15);
    overall.leave();
    g.leave();
    // Locked only after both gauges are left, so the time spent waiting for the mutex doesn't
    // count as being inside.
    std::lock_guard<std::mutex> lk(m);
    seen.insert(i);
  });
  EXPECT_EQ(per_dev[disk].peak.load(), 1);
  // The lower bounds are loose because the scheduler decides how the four threads split over the
  // devices; the upper bounds are strict, since four threads can't be in more than four calls.
  EXPECT_GE(per_dev[kFakeDev].peak.load(), 2);
  EXPECT_LE(per_dev[kFakeDev].peak.load(), 4);
  EXPECT_GE(per_dev[kFakeDev2].peak.load(), 1);
  EXPECT_LE(overall.peak.load(), 4);
  // A multiset keeps repeats, so the right size together with a count of one per index rules out
  // both lost and doubled items.
  ASSERT_EQ(seen.size(), hits.size());
  for (uint32_t i = 0; i < hits.size(); ++i) EXPECT_EQ(seen.count(i), 1u) << i;
}

TEST(Pool, EightThreadsOnOneSpinningDiskReadOneAtATime) {
  const uint64_t disk = spinning_disk();
  Items hits;
  // Added from inode 50 down to 31, so the sorted check below fails if the pool keeps the order of
  // the list.
  for (uint64_t k = 0; k < 20; ++k) hits.add(disk, 50 - k);
  Gauge g;
  std::vector<uint64_t> inodes;
  scan::parallel_by_device(all(hits.size()), hits.hits, 8, nullptr, [&](uint32_t i) {
    g.enter();
    inodes.push_back(hits[i].ino);  // safe: never two at once
    nap(2);
    g.leave();
  });
  EXPECT_EQ(g.peak.load(), 1);
  EXPECT_TRUE(std::is_sorted(inodes.begin(), inodes.end()));
  EXPECT_EQ(inodes.size(), hits.size());
}

// Cached tries of a spinning disk run on every thread; what they give back
// reaches the one reader, one at a time and in inode order; other devices
// never see the try.
TEST(Pool, SpinningDiskTriesTheCacheOnEveryThreadAndReadsTheRestAlone) {
  const uint64_t disk = spinning_disk();
  Items hits;
  for (uint64_t k = 0; k < 40; ++k) hits.add(disk, 1000 - k);
  for (uint64_t k = 0; k < 8; ++k) hits.add(kFakeDev, k + 1);
  Gauge tries, reader;
  std::mutex m;
  std::vector<uint64_t> read_inodes;
  std::multiset<uint32_t> done;
  std::atomic<int> tried_elsewhere{0};
  // True means the item is finished here and must not reach the item function; false hands it on
  // to the single reader.
  const std::function<bool(uint32_t)> cached = [&](uint32_t i) {
    if (hits[i].dev != disk) ++tried_elsewhere;
    tries.enter();
    nap(5);
    tries.leave();
    if (hits[i].ino % 3 == 0) return false;  // would wait for the disk
    std::lock_guard<std::mutex> lk(m);
    done.insert(i);
    return true;
  };
  scan::parallel_by_device(
      all(hits.size()), hits.hits, 6, nullptr,
      [&](uint32_t i) {
        // Entered before the mutex is taken. Inside the lock the peak would be 1 however many
        // readers the pool let in, and the check would prove nothing.
        if (hits[i].dev == disk) reader.enter();
        nap(2);
        std::lock_guard<std::mutex> lk(m);
        if (hits[i].dev == disk) {
          read_inodes.push_back(hits[i].ino);
          reader.leave();
        }
        done.insert(i);
      },
      nullptr, &cached);
  EXPECT_EQ(tried_elsewhere.load(), 0);
  EXPECT_GE(tries.peak.load(), 2);
  EXPECT_EQ(reader.peak.load(), 1);
  EXPECT_EQ(read_inodes.size(), 13u);  // inodes 961..1000 divisible by 3
  for (uint64_t ino : read_inodes) EXPECT_EQ(ino % 3, 0u) << ino;
  // All 48 items end up in done exactly once, either through the try (27 of the disk's 40) or
  // through the item function (the other 13 and the 8 of kFakeDev).
  ASSERT_EQ(done.size(), hits.size());
  for (uint32_t i = 0; i < hits.size(); ++i) EXPECT_EQ(done.count(i), 1u) << i;
}

TEST(Pool, SolidStateAndTmpfsDevicesGetEveryThread) {
  testing_support::TempDir shm("/dev/shm");
  uint64_t dev = device_of(shm.path());
  // The expected peak only holds for a device that isn't rotational, so the test stops here if
  // /dev/shm is reported as one.
  ASSERT_FALSE(fsops::rotational(dev));
  Items hits;
  for (uint64_t k = 0; k < 16; ++k) hits.add(dev, k + 1);
  Gauge g;
  scan::parallel_by_device(all(hits.size()), hits.hits, 4, nullptr, [&](uint32_t) {
    g.enter();
    nap(40);
    g.leave();
  });
  EXPECT_GE(g.peak.load(), 3);
  EXPECT_LE(g.peak.load(), 4);
}

TEST(Pool, CancelStopsHandingOutItems) {
  const uint64_t disk = spinning_disk();
  struct Case {
    uint64_t dev;
    int threads;
  };
  // One reader at a time (one thread, or a spinning disk) makes the count exact.
  const std::vector<Case> cases = {{kFakeDev, 1}, {disk, 6}};
  for (const Case& c : cases) {
    Items hits;
    for (uint64_t k = 0; k < 10; ++k) hits.add(c.dev, k + 1);
    std::atomic<bool> cancel{false};
    std::atomic<int> calls{0};
    scan::parallel_by_device(all(hits.size()), hits.hits, c.threads, &cancel, [&](uint32_t) {
      // The increment is atomic, so exactly one call sees 3. A fourth call would mean the pool
      // handed out an item without looking at the flag first.
      if (++calls == 3) cancel = true;
    });
    EXPECT_EQ(calls.load(), 3) << "threads " << c.threads;
  }
}

TEST(Pool, ExtraThreadsShareTheCallersPauseFlag) {
  std::atomic<bool> flag{false};
  // Put back after the run, because flag is a local variable and the pointer would outlive it.
  std::atomic<bool>* saved = scan::t_pause;
  scan::t_pause = &flag;
  Items hits;
  for (uint64_t k = 0; k < 16; ++k) hits.add(kFakeDev, k + 1);
  std::atomic<int> wrong{0};
  std::mutex m;
  std::set<std::thread::id> threads;
  scan::parallel_by_device(all(hits.size()), hits.hits, 4, nullptr, [&](uint32_t) {
    if (scan::t_pause != &flag) ++wrong;
    nap(10);
    std::lock_guard<std::mutex> lk(m);
    threads.insert(std::this_thread::get_id());
  });
  scan::t_pause = saved;
  EXPECT_EQ(wrong.load(), 0);
  // Without a second thread the check on wrong would only have looked at the caller, which set the
  // pointer itself.
  EXPECT_GE(threads.size(), 2u);
}

TEST(Pool, ExceptionOfAnItemReachesTheCallerAfterAllThreadsEnded) {
  Items hits;
  for (uint64_t k = 0; k < 40; ++k) hits.add(kFakeDev, k + 1);
  std::atomic<int> inside{0};
  std::atomic<int> calls{0};
  auto body = [&](uint32_t i) {
    ++inside;
    ++calls;
    nap(5);
    // Lowered before the throw, so the count is balanced for the failing item too, and a value
    // above 0 after the call means a thread was still in the callback.
    --inside;
    if (i == 2) throw std::runtime_error("kaputt");
  };
  EXPECT_THROW(scan::parallel_by_device(all(hits.size()), hits.hits, 4, nullptr, body), std::runtime_error);
  EXPECT_EQ(inside.load(), 0);
  // Fewer than 40 calls shows that the remaining items were dropped after the exception.
  EXPECT_LT(calls.load(), 40);
}

// Side work queued by the items runs on the other threads and is all done
// when the call returns.
TEST(Pool, SideWorkRunsOnIdleThreadsAndIsDrained) {
  const uint64_t disk = spinning_disk();
  Items hits;
  for (uint64_t k = 0; k < 30; ++k) hits.add(disk, k + 1);

  std::mutex m;
  std::condition_variable cv;
  std::deque<std::thread::id> queue;  // the thread that queued each piece
  int wakes = 0;
  std::atomic<int> done{0};
  std::atomic<int> elsewhere{0};
  scan::SideWork side;
  // Does one queued piece and returns true, or returns false if there is none, after waiting up to
  // wait_ms for one. With wait_ms at 0 it doesn't wait at all.
  side.run = [&](int wait_ms) {
    std::unique_lock<std::mutex> lk(m);
    if (queue.empty() && wait_ms > 0) {
      // Remembering the count under the lock lets a wake() end the wait even though the queue is
      // still empty, while a spurious wakeup does not.
      int seen = wakes;
      cv.wait_for(lk, std::chrono::milliseconds(wait_ms), [&] { return !queue.empty() || wakes != seen; });
    }
    if (queue.empty()) return false;
    std::thread::id from = queue.front();
    queue.pop_front();
    // Released before the slow part, so that items can go on queueing and other threads can take
    // pieces meanwhile.
    lk.unlock();
    nap(3);
    if (from != std::this_thread::get_id()) ++elsewhere;
    ++done;
    return true;
  };
  side.wake = [&] {
    std::lock_guard<std::mutex> lk(m);
    ++wakes;
    cv.notify_all();
  };
  scan::parallel_by_device(
      all(hits.size()), hits.hits, 4, nullptr,
      [&](uint32_t) {
        std::lock_guard<std::mutex> lk(m);
        queue.push_back(std::this_thread::get_id());
        cv.notify_one();
      },
      &side);
  EXPECT_EQ(done.load(), 30);
  // The disk allows one reader, so the other threads are free to take pieces that the reader
  // queued.
  EXPECT_GT(elsewhere.load(), 0);
}

TEST(Thread, RunsAndLogsEscapingExceptions) {
  bool ran = false;
  scan::Thread t;
  ASSERT_TRUE(scan::start_thread(&t, [&] { ran = true; }, nullptr));
  EXPECT_TRUE(t.joinable);
  // Only after the join may the plain bool ran be read, since the join orders the thread's write
  // before it.
  scan::join_thread(&t);
  EXPECT_FALSE(t.joinable);
  EXPECT_TRUE(ran);

  scan::Thread bad;
  // An exception leaving a thread's function would normally end the process; here it has to turn
  // up as the last line of the log instead.
  ASSERT_TRUE(scan::start_thread(&bad, [] { throw std::runtime_error("zu wenig Speicher"); }, nullptr));
  scan::join_thread(&bad);
  auto lines = logger::tail(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("FEHLER Suche abgebrochen: zu wenig Speicher"), std::string::npos) << lines[0];
}

}  // namespace
