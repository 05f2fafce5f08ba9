/*
 * Runs real scans over small temporary folders and checks how a job starts, pauses, is cancelled,
 * reports its progress and hands over its result. SLOWED_BY stretches a scan so that a test can
 * catch it in a certain state: the test starts the job, polls with wait_for until a snapshot shows
 * that state, acts, joins and then reads the result. The count of active runs is shared by the
 * whole process, so a job left running by one test would change the thread counts another one
 * expects.
 */
#include "search/job.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/slow_scans.h"
#include "support/temp_dir.h"

namespace {

namespace ts = testing_support;
using Clock = std::chrono::steady_clock;

// prefix followed by n (built by appending: GCC 12 warns wrongly on
// "literal" + std::string temporaries).
std::string numbered(const char* prefix, int n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The thread count stays at its default; tests that rely on a certain number of workers set it
// afterwards.
scan::Options dupes_in(const std::string& root) {
  scan::Options o;
  o.roots = {root};
  return o;
}

// Polls the job until pred holds for a snapshot; false after 10 s.
template <class Pred>
bool wait_for(const scan::Job& job, Pred pred) {
  // A state shorter than the 1 ms between two polls can be missed, so callers wait for something
  // that is slowed down or stays true once reached.
  auto t0 = Clock::now();
  while (since(t0) < 10) {
    if (pred(job.progress())) return true;
    nap(1);
  }
  return false;
}

// Group members are indices into found and are turned into relative paths here. Each group is
// sorted before the list of groups, because the outer sort compares the groups element by element;
// the outcome then no longer depends on the order in which the workers finished.
std::vector<std::vector<std::string>> groups_of(const scan::Result& r) {
  std::vector<std::vector<std::string>> out;
  for (const auto& g : r.groups) {
    out.emplace_back();
    for (uint32_t m : g.members) out.back().push_back(r.found[m].rel);
    std::sort(out.back().begin(), out.back().end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Job, NeverStartedReportsPhaseZeroAndIgnoresPause) {
  scan::Job job;
  scan::Progress p = job.progress();
  EXPECT_EQ(p.phase, 0);
  EXPECT_EQ(p.dirs + p.entries + p.hits + p.candidates + p.bytes_total + p.bytes_done + p.groups + p.errors, 0u);
  // With no run to hold, the pause must not be remembered, and join() below must return instead of
  // waiting.
  job.set_paused(true);
  EXPECT_FALSE(job.paused());
  EXPECT_FALSE(job.running());
  EXPECT_EQ(job.take_result(), nullptr);
  job.join();
}

TEST(Job, ResultIsHandedOverOnce) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("a"), "gleich");
  ts::write_file(tmp.at("b"), "gleich");
  scan::Job job;
  ASSERT_TRUE(job.start(dupes_in(tmp.path())));
  job.join();
  EXPECT_FALSE(job.running());
  EXPECT_EQ(job.progress().phase, scan::Phase::done);
  // result() leaves the result with the job, while take_result() gives it away. Comparing the
  // pointers shows that both calls mean the same object; after the take, both return null.
  auto kept = job.result();
  ASSERT_NE(kept, nullptr);
  auto taken = job.take_result();
  EXPECT_EQ(taken, kept);
  EXPECT_EQ(taken->groups.size(), 1u);
  EXPECT_EQ(job.take_result(), nullptr);
  EXPECT_EQ(job.result(), nullptr);
}

TEST(Job, BadConditionIsRefusedAndThePreviousResultStays) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("a"), "x");
  scan::Job job;
  ASSERT_TRUE(job.start(dupes_in(tmp.path())));
  job.join();
  scan::Options bad = dupes_in(tmp.path());
  criteria::Cond c;
  c.field = criteria::Field::name;
  c.op = criteria::Op::matches;
  c.kind = 1;
  // The unclosed group and bracket cannot compile. start() has to find this out before it drops
  // the earlier result, which the last check still expects.
  c.text = "([a-z";
  bad.conds.push_back(c);
  EXPECT_FALSE(job.start(bad));
  EXPECT_FALSE(job.running());
  EXPECT_NE(job.result(), nullptr);
}

TEST(Job, ModuleFunctionsDriveTheInterfaceJob) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("a"), "x");
  ts::write_file(tmp.at("b"), "x");
  // The free functions need no Job object, so they all have to reach the same job. Taking the
  // result at the end leaves none behind in it.
  ASSERT_TRUE(scan::start(dupes_in(tmp.path())));
  scan::join();
  EXPECT_FALSE(scan::running());
  EXPECT_FALSE(scan::paused());
  EXPECT_EQ(scan::progress().phase, scan::Phase::done);
  auto r = scan::take_result();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->groups.size(), 1u);
  EXPECT_EQ(scan::take_result(), nullptr);
}

TEST(Job, ThreadCount) {
  unsigned hw = std::thread::hardware_concurrency();
  int automatic = static_cast<int>(std::clamp(hw == 0 ? 4u : hw, 1u, 16u));
  struct Case {
    int threads;
    int want;
  };
  // A positive request is capped at 64, so 200 gives 64; zero and negative values mean the
  // automatic count. That count equals the clamped core count only while no run is active, because
  // active runs share the cores.
  const Case cases[] = {{200, 64}, {64, 64}, {3, 3}, {1, 1}, {0, automatic}, {-5, automatic}};
  for (const Case& c : cases) {
    scan::Options o;
    o.threads = c.threads;
    EXPECT_EQ(scan::thread_count(o), c.want) << c.threads;
  }
  EXPECT_GE(scan::cores(), 1u);
  EXPECT_EQ(scan::active_runs(), 0u);
}

TEST(Job, StartWhileRunningIsRefusedAndRunsAreCounted) {
  SLOWED_BY(300);
  ts::TempDir tmp;
  ts::make_dirs(tmp.at("d1"));
  ts::make_dirs(tmp.at("d2"));
  scan::Job one, two;
  ASSERT_TRUE(one.start(dupes_in(tmp.path())));
  EXPECT_FALSE(one.start(dupes_in(tmp.path())));
  ASSERT_TRUE(two.start(dupes_in(tmp.path())));
  // Both runs must be in their walk before the count is read, and the 300 ms per folder keep them
  // there long enough.
  ASSERT_TRUE(wait_for(one, [](const scan::Progress& p) { return p.phase == scan::Phase::walk; }));
  ASSERT_TRUE(wait_for(two, [](const scan::Progress& p) { return p.phase == scan::Phase::walk; }));
  EXPECT_EQ(scan::active_runs(), 2u);
  unsigned hw = std::thread::hardware_concurrency();
  scan::Options o;
  // Two active runs halve the cores: 8 cores give 4 threads, 64 give 32 and are capped at 16, and
  // a single core gives 0, which is raised to 1.
  EXPECT_EQ(scan::thread_count(o), static_cast<int>(std::clamp((hw == 0 ? 4u : hw) / 2, 1u, 16u)));
  EXPECT_TRUE(one.running());
  // Both are cancelled before either is joined, so the second winds down while the first is
  // awaited.
  one.cancel();
  two.cancel();
  one.join();
  two.join();
  EXPECT_EQ(scan::active_runs(), 0u);
}

TEST(Job, PauseHoldsTheScanAndItsClock) {
  SLOWED_BY(150);
  ts::TempDir tmp;
  for (int i = 0; i < 6; ++i) ts::write_file(tmp.at(numbered("d", i) + "/f"), "x");
  scan::Job job;
  auto t0 = Clock::now();
  ASSERT_TRUE(job.start(dupes_in(tmp.path())));
  // The pause has to land in the middle of the walk: the root and six subfolders make seven
  // folders, so some are still ahead.
  ASSERT_TRUE(wait_for(job, [](const scan::Progress& p) { return p.dirs >= 2; }));
  job.set_paused(true);
  EXPECT_TRUE(job.paused());
  nap(250);  // the folder being listed when the pause came is finished
  scan::Progress p1 = job.progress();
  nap(500);
  scan::Progress p2 = job.progress();
  EXPECT_EQ(p1.entries, p2.entries);
  EXPECT_EQ(p1.dirs, p2.dirs);
  // Both snapshots fall into the pause, so the run's clock must stand still exactly, not just run
  // slower.
  EXPECT_DOUBLE_EQ(p1.elapsed_s, p2.elapsed_s);
  EXPECT_TRUE(job.running());
  job.set_paused(false);
  EXPECT_FALSE(job.paused());
  job.join();
  scan::Progress end = job.progress();
  EXPECT_EQ(end.phase, scan::Phase::done);
  // The two naps alone hold the run for about 750 ms; asking for 600 ms leaves room for slow
  // scheduling.
  EXPECT_LT(end.elapsed_s, since(t0) - 0.6);  // the pauses are left out
  EXPECT_EQ(job.take_result()->files, 6u);
}

TEST(Job, CancellingAPausedJobEndsIt) {
  SLOWED_BY(200);
  ts::TempDir tmp;
  for (int i = 0; i < 10; ++i) ts::make_dirs(tmp.at(numbered("d", i)));
  scan::Job job;
  ASSERT_TRUE(job.start(dupes_in(tmp.path())));
  job.set_paused(true);
  auto t0 = Clock::now();
  job.cancel();
  // Cancelling has to lift the pause as well, or held workers would not get to see the cancel and
  // join() would hang.
  EXPECT_FALSE(job.paused());
  job.join();
  EXPECT_LT(since(t0), 1.0);
  EXPECT_EQ(job.progress().phase, scan::Phase::cancelled);
  auto r = job.take_result();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->cancelled);
  EXPECT_EQ(r->seconds, 0.0);
}

// The race is only a few instructions wide, so many short runs are tried;
// once the run has ended no pause may be left standing.
TEST(Job, APauseArrivingAsTheRunEndsDoesNotOutliveIt) {
  ts::TempDir tmp;
  scan::Job job;
  for (int run = 0; run < 300; ++run) {
    ASSERT_TRUE(job.start(dupes_in(tmp.path())));
    // Each pause is lifted again while the run goes on; the last one may
    // have come just as it ended.
    while (job.running()) {
      job.set_paused(true);
      // The pause is lifted only while the job still runs. If the run ended in between, the pause
      // stays for the job itself to clear, which is what the check after join() looks for.
      if (job.running()) job.set_paused(false);
    }
    job.join();
    ASSERT_FALSE(job.paused()) << "run " << run;
  }
}

TEST(Job, DestructorCancelsAndJoins) {
  SLOWED_BY(50);
  ts::TempDir tmp;
  for (int i = 0; i < 120; ++i) ts::make_dirs(tmp.at(numbered("d", i)));
  // Declared outside the block so that the time spent in the job's destructor can be measured
  // after it.
  Clock::time_point t0;
  {
    scan::Job job;
    ASSERT_TRUE(job.start(dupes_in(tmp.path())));
    ASSERT_TRUE(wait_for(job, [](const scan::Progress& p) { return p.dirs >= 1; }));
    t0 = Clock::now();
  }
  // Cancelled, the walk ends within one slowed folder (50 ms); left to run,
  // it would take at least 6 s.
  EXPECT_LT(since(t0), 2.0);
  EXPECT_EQ(scan::active_runs(), 0u);
}

// The largest number of threads of this process seen while body runs.
template <class Body>
size_t peak_threads(Body body) {
  auto count = [] {
    size_t n = 0;
    // The kernel lists one entry per thread here; the entries "." and ".." are skipped by their
    // first character.
    if (DIR* d = ::opendir("/proc/self/task")) {
      while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ++n;
      ::closedir(d);
    }
    return n;
  };
  // The watcher counts itself too, so the result is only good for comparing two measurements. Only
  // the watcher writes peak, so a separate load and store are enough.
  std::atomic<bool> stop{false};
  std::atomic<size_t> peak{0};
  std::thread watcher([&] {
    while (!stop) {
      peak = std::max(peak.load(), count());
      nap(5);
    }
  });
  body();
  stop = true;
  watcher.join();
  return peak;
}

TEST(Job, RunBlockingReportsAtOnceThenEvery250msAndNeverAfterReturn) {
  SLOWED_BY(300);
  ts::TempDir tmp;
  ts::write_file(tmp.at("a"), "gleich");
  ts::write_file(tmp.at("b"), "gleich");
  ts::make_dirs(tmp.at("c"));
  scan::Options o = dupes_in(tmp.path());
  // With one worker the slowed steps follow one another and the run takes about 1.2 s, long enough
  // for several reports.
  o.threads = 1;

  std::mutex m;
  std::vector<double> at;
  std::vector<int32_t> phases;
  auto t0 = Clock::now();
  std::atomic<int> calls{0};
  size_t with_reporter = peak_threads([&] {
    // The reports arrive on a thread of their own, so the lists are guarded by a mutex and the
    // counter is atomic.
    scan::Result r = scan::run_blocking(o, nullptr, [&](const scan::Progress& p) {
      std::lock_guard<std::mutex> lk(m);
      at.push_back(since(t0));
      phases.push_back(p.phase);
      ++calls;
    });
    EXPECT_EQ(r.groups.size(), 1u);
  });
  double returned = since(t0);
  int seen = calls;
  // The wait is longer than one reporting interval, so a reporter outliving the call would show up
  // in the counter.
  nap(400);
  EXPECT_EQ(calls.load(), seen);
  ASSERT_GE(at.size(), 3u);  // walk 2 x 300 ms, two digests of 300 ms
  EXPECT_LT(at[0], 0.1);
  EXPECT_LE(phases[0], scan::Phase::walk);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GT(at[i] - at[i - 1], 0.2) << i;
    EXPECT_LT(at[i] - at[i - 1], 0.4) << i;
  }
  EXPECT_LT(returned - at.back(), 0.3);

  // Without a callback no reporter thread is started, hence exactly one thread less at the peak.
  size_t without = peak_threads([&] { scan::run_blocking(o, nullptr, {}); });
  EXPECT_EQ(with_reporter, without + 1);
}

TEST(Job, RunBlockingFinalPhaseAndCancel) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("a"), "x");
  // The flag is set before the run begins, so the walk must not deliver a single hit.
  std::atomic<bool> cancel{true};
  scan::Result r = scan::run_blocking(dupes_in(tmp.path()), &cancel, {});
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(r.found.empty());
  // The preset text shows that a successful run leaves the failure string untouched.
  std::string failure = "unberuehrt";
  scan::Result ok = scan::run_blocking(dupes_in(tmp.path()), nullptr, {}, &failure);
  EXPECT_FALSE(ok.cancelled);
  EXPECT_EQ(failure, "unberuehrt");
}

// A file that changes after the walk has seen it drops out of its group and
// counts as unreadable, whatever changed.
TEST(Job, FileChangedBetweenWalkAndDigestLeavesItsGroup) {
  SLOWED_BY(300);
  ts::TempDir tmp("/dev/shm");
  // Three groups of three; the third member of each changes after the walk.
  const std::pair<const char*, size_t> groups[] = {{"grown", 100}, {"touched", 200}, {"shrunk", 300}};
  for (const auto& [name, size] : groups)
    for (int k = 1; k <= 3; ++k) ts::write_file(tmp.at(numbered(name, k)), std::string(size, 'q'));
  scan::Options o = dupes_in(tmp.path());
  o.threads = 8;
  scan::Job job;
  ASSERT_TRUE(job.start(o));
  // From this phase on the walk is over and the old sizes and times are recorded; changes made
  // earlier might be taken for the original state.
  ASSERT_TRUE(wait_for(job, [](const scan::Progress& p) { return p.phase >= scan::Phase::sizes; }));
  ts::write_file(tmp.at("grown3"), std::string(101, 'q'));
  struct stat st;
  ASSERT_EQ(::stat(tmp.at("touched3").c_str(), &st), 0);
  // Size and content stay the same here, so only the modification time, moved by 100 s, can give
  // the change away.
  struct timespec t[2] = {st.st_atim, {st.st_mtim.tv_sec + 100, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tmp.at("touched3").c_str(), t, 0), 0);
  ASSERT_EQ(::truncate(tmp.at("shrunk3").c_str(), 299), 0);
  EXPECT_EQ(job.progress().bytes_done, 0u);  // nothing was read yet
  job.join();
  auto r = job.take_result();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(groups_of(*r), (std::vector<std::vector<std::string>>{
                               {"grown1", "grown2"}, {"shrunk1", "shrunk2"}, {"touched1", "touched2"}}));
  EXPECT_EQ(r->unreadable, 3u);
  std::vector<std::string> named = r->unreadable_paths;
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{tmp.at("grown3"), tmp.at("shrunk3"), tmp.at("touched3")}));
}

// Cancelled right after the walk a run keeps its hits; cancelled while it
// digests it keeps nothing.
TEST(Job, CancelAfterTheWalkKeepsTheHitsLaterNothing) {
  SLOWED_BY(300);
  ts::TempDir tmp;
  for (const char* n : {"f1", "f2", "f3"}) ts::write_file(tmp.at(n), "gleich");
  // All hits lie in the root; this empty folder only adds another slowed step to the walk.
  ts::make_dirs(tmp.at("zz"));
  struct Case {
    const char* when;
    bool (*due)(const scan::Progress&);
    size_t found;
  };
  const Case cases[] = {
      {"walk", [](const scan::Progress& p) { return p.hits == 3; }, 3},
      {"digest", [](const scan::Progress& p) { return p.phase == scan::Phase::partial; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    scan::Options o = dupes_in(tmp.path());
    o.threads = 1;
    scan::Job job;
    ASSERT_TRUE(job.start(o));
    ASSERT_TRUE(wait_for(job, c.due));
    job.cancel();
    job.join();
    EXPECT_EQ(job.progress().phase, scan::Phase::cancelled);
    auto r = job.take_result();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->cancelled);
    EXPECT_EQ(r->found.size(), c.found);
    EXPECT_TRUE(r->groups.empty());
    EXPECT_EQ(r->unreadable, 0u);
    EXPECT_EQ(r->seconds, 0.0);
  }
}

}  // namespace
