// Scan runs off the calling thread: a Job runs one scan at a time on a worker
// thread of its own and is polled for progress and its result; the module
// functions drive the one job the interface uses. run_blocking runs a scan on
// the calling thread with a progress reporter beside it. Also the thread
// count of the digest and compare phases.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "search/scan.h"

namespace scan {

// One scan at a time on a worker thread. Not copyable; every operation may be
// called from the owning thread while the worker runs. The destructor
// cancels a run still going and joins the worker.
class Job {
 public:
  Job();
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Starts a run with a copy of options. False, changing nothing, while a run
  // is in progress or when the conditions do not compile; false also when no
  // thread can be started. Drops an earlier result that was not taken.
  bool start(const Options& options);
  bool running() const;
  bool paused() const;
  // Waits for the worker of the last start, if any.
  void join();
  // The finished run's result, shared with the job; null while running or
  // after take_result.
  std::shared_ptr<Result> result() const;
  // Hands the finished run's result over once; null afterwards.
  std::shared_ptr<Result> take_result();
  // A snapshot of the current or last run; phase 0 before the first start.
  Progress progress() const;
  // Pauses or resumes all threads of a running scan at their next pause
  // point; ignored while idle. The pause is left out of elapsed time and rate.
  void set_paused(bool p);
  // Asks a running scan to stop (resuming it when paused); it ends with
  // cancelled 1 and phase cancelled.
  void cancel();

  struct State;  // defined in job.cpp

 private:
  std::unique_ptr<State> s_;
};

// The interface's job (made on first use, cancelled and joined at exit):
// each does what the Job operation of that name does.
bool start(const Options& options);
bool running();
bool paused();
void set_paused(bool p);
void cancel();
std::shared_ptr<Result> take_result();
Progress progress();
void join();

// Job workers currently inside a run (run_blocking is not counted).
unsigned active_runs();

// Hardware threads, 1 when the system reports none.
unsigned cores();

// Threads for a digest or compare phase: options.threads cut to 64 when it is
// 1 or more, else the hardware threads (4 when unknown) divided by the
// running jobs (at least 1), clamped to 1..16.
int thread_count(const Options& options);

// Runs one scan on the calling thread (not pausable, not counted as a job)
// and returns its result. cancel may be null. A non-empty callback is called
// from a reporter thread at once and then every 250 ms, never after return.
// A standard exception in the run is logged ("Suche abgebrochen: ...") and
// ends it in phase failed; then *failure (when given) gets its text and the
// partly filled result is returned.
Result run_blocking(const Options& options, const std::atomic<bool>* cancel,
                    const std::function<void(const Progress&)>& callback, std::string* failure = nullptr);

}  // namespace scan
