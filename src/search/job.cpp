/*
 * Runs the blocking call run() so that an interface can start, pause, cancel and poll it.
 * Job::start launches work() on a worker thread, work() carries out the scan and stores its
 * result, and progress(), running() and take_result() look in from other threads. They share the
 * atomic flags, which the scan gets by address, and a Shared object holding phase and clocks.
 * run_blocking swaps the roles: the scan stays on the calling thread and the reporter gets the
 * extra one.
 */
#include "search/job.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/logger.h"
#include "search/criteria.h"
#include "search/duplicates.h"
#include "search/pool.h"
#include "search/walk.h"

namespace scan {
namespace {

// thread_count divides the hardware threads by this, so jobs running side by side share the
// processor.
std::atomic<unsigned> g_active{0};  // job workers inside a run

// The final phase of a run that returned: done or cancelled.
void finish_phase(Shared& shared, const Result* result) {
  shared.set_phase(result && result->cancelled ? Phase::cancelled : Phase::done);
}

void fail_phase(Shared& shared, const char* what, std::string* failure) {
  logger::error(std::string("Suche abgebrochen: ") + what);
  shared.set_phase(Phase::failed);
  // Copied into the string, because the text from e.what() goes away with the exception.
  if (failure) *failure = what;
}

Job& ui_job() {
  static Job job;
  return job;
}

}  // namespace

struct Job::State {
  mutable std::mutex lock;                // guards starting, worker, shared and last_result;
                                          // pause_flag and running_flag change under it, read without
  Thread worker;                          // guarded by lock (join() by the owner alone)
  std::atomic<bool> cancel_flag{false};
  std::atomic<bool> pause_flag{false};
  std::atomic<bool> running_flag{false};
  std::shared_ptr<Shared> shared;         // guarded by lock
  std::shared_ptr<Result> last_result;    // guarded by lock
};

namespace {

void work(Job::State* s, const Options& options, const std::shared_ptr<Shared>& shared);

}  // namespace

// Shared exists from the start, so progress() and set_paused() can dereference it before any run.
Job::Job() : s_(std::make_unique<State>()) { s_->shared = std::make_shared<Shared>(); }

Job::~Job() {
  // Must precede the join, which would otherwise wait for the whole scan. The join keeps State
  // alive for the worker, which holds a raw pointer to it.
  cancel();
  join_thread(&s_->worker);
}

bool Job::start(const Options& options) {
  std::lock_guard<std::mutex> lk(s_->lock);
  if (s_->running_flag) return false;
  // Compiled only for the verdict, before anything changes, so bad conditions leave the earlier
  // result in place.
  criteria::Query probe;
  if (!probe.compile(options.conds, options.any, nullptr, nullptr)) return false;
  // The earlier worker cleared running_flag as its last step under this lock, so joining it with
  // the lock held cannot deadlock.
  join_thread(&s_->worker);
  s_->cancel_flag = false;
  s_->pause_flag = false;
  s_->last_result = nullptr;
  // A new object instead of a reset one: progress() may still be reading the old one outside the
  // lock.
  s_->shared = std::make_shared<Shared>();
  s_->running_flag = true;
  State* s = s_.get();
  std::shared_ptr<Shared> shared = s_->shared;
  if (!start_thread(&s_->worker, [s, options, shared] { work(s, options, shared); }, nullptr)) {
    s_->running_flag = false;
    return false;
  }
  return true;
}

bool Job::running() const { return s_->running_flag; }
bool Job::paused() const { return s_->pause_flag; }
void Job::join() { join_thread(&s_->worker); }

std::shared_ptr<Result> Job::result() const {
  std::lock_guard<std::mutex> lk(s_->lock);
  return s_->last_result;
}

std::shared_ptr<Result> Job::take_result() {
  std::lock_guard<std::mutex> lk(s_->lock);
  return std::move(s_->last_result);
}

Progress Job::progress() const {
  std::shared_ptr<Shared> shared;
  {
    // Held only to copy the pointer; the copy keeps Shared alive if start() replaces it meanwhile.
    std::lock_guard<std::mutex> lk(s_->lock);
    shared = s_->shared;
  }
  return snapshot(*shared);
}

void Job::set_paused(bool p) {
  // Under the lock the worker ends under, so a pause arriving as the run ends
  // cannot outlive it. Order: State::lock, then Shared::lock.
  std::lock_guard<std::mutex> state_lk(s_->lock);
  const bool now_paused = p && s_->running_flag;
  s_->pause_flag = now_paused;
  Shared* shared = s_->shared.get();
  std::lock_guard<std::mutex> lk(shared->lock);
  // A repeated pause would otherwise move pause_start and lose the time already paused.
  if (static_cast<bool>(shared->paused) == now_paused) return;
  shared->paused = now_paused ? 1 : 0;
  int64_t t = steady_ns();
  if (now_paused) {
    shared->pause_start = t;
  } else {
    // Moving the clocks forward hides the pause: started at 10 s and paused from 30 s to 50 s,
    // start becomes 30 s, so 20 s have elapsed on resuming.
    int64_t gap = t - shared->pause_start;
    shared->start.fetch_add(gap);
    shared->phase_start += gap;
  }
}

void Job::cancel() {
  // Set before resuming, so a scan leaving its pause finds the request already there.
  s_->cancel_flag = true;
  set_paused(false);
}

namespace {

void work(Job::State* s, const Options& options, const std::shared_ptr<Shared>& shared) {
  // Must be set before run(): parallel_by_device hands this thread's t_pause on to its pool
  // threads.
  t_pause = &s->pause_flag;
  ++g_active;
  std::shared_ptr<Result> result;
  try {
    result = std::make_shared<Result>();
    run(options, &s->cancel_flag, *shared, *result);
    finish_phase(*shared, result.get());
  } catch (const std::exception& e) {
    fail_phase(*shared, e.what(), nullptr);
  } catch (...) {
    fail_phase(*shared, "unbekannter Fehler", nullptr);
  }
  --g_active;
  std::lock_guard<std::mutex> lk(s->lock);
  // Stored before running_flag falls, so whoever sees running() false finds the result. After an
  // exception in run() it is the partly filled one.
  s->last_result = std::move(result);
  s->pause_flag = false;
  s->running_flag = false;
}

}  // namespace

bool start(const Options& options) { return ui_job().start(options); }
bool running() { return ui_job().running(); }
bool paused() { return ui_job().paused(); }
void set_paused(bool p) { ui_job().set_paused(p); }
void cancel() { ui_job().cancel(); }
std::shared_ptr<Result> take_result() { return ui_job().take_result(); }
Progress progress() { return ui_job().progress(); }
void join() { ui_job().join(); }

unsigned active_runs() { return g_active; }

unsigned cores() { return std::max(std::thread::hardware_concurrency(), 1u); }

int thread_count(const Options& options) {
  if (options.threads >= 1) return std::min(options.threads, 64);
  unsigned hw = std::thread::hardware_concurrency();
  if (hw == 0) hw = 4;
  // With 16 hardware threads and 3 jobs each gets 5; with 20 jobs the quotient is 0 and the clamp
  // makes it 1.
  unsigned n = hw / std::max(g_active.load(), 1u);
  return static_cast<int>(std::clamp(n, 1u, 16u));
}

Result run_blocking(const Options& options, const std::atomic<bool>* cancel,
                    const std::function<void(const Progress&)>& callback, std::string* failure) {
  Shared shared;
  Result result;
  std::mutex m;
  std::condition_variable cv;
  bool stop = false;  // guarded by m
  Thread reporter;
  if (callback) {
    // A wait that the end of the run cuts short: returning never waits out
    // a reporting interval.
    start_thread(
        &reporter,
        [&] {
          std::unique_lock<std::mutex> lk(m);
          while (!stop) {
            // Released during the callback, so a slow callback does not block the setting of stop.
            lk.unlock();
            callback(snapshot(shared));
            lk.lock();
            cv.wait_for(lk, std::chrono::milliseconds(250), [&] { return stop; });
          }
        },
        nullptr);
  }
  try {
    run(options, cancel, shared, result);
    finish_phase(shared, &result);
  } catch (const std::exception& e) {
    fail_phase(shared, e.what(), failure);
  } catch (...) {
    fail_phase(shared, "unbekannter Fehler", failure);
  }
  {
    std::lock_guard<std::mutex> lk(m);
    stop = true;
  }
  cv.notify_all();
  // The reporter uses locals of this function by reference, so it must end before they do.
  join_thread(&reporter);
  return result;
}

}  // namespace scan
