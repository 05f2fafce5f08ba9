// Background jobs: saved searches that run as scans of their own, several at
// once, each on its own scan::Job. The module keeps the job list, collects
// finished runs once per frame into three result figures, and mirrors every
// change but a pause into Settings::jobs so that jobs survive a restart. A
// job never changes files.
//
// UI thread only: the list and the settings record take no lock; the scans
// are observed only through scan::Job's thread-safe operations.
//
// States (live shows a pause, state is what is stored):
//   add -> 0 ready;  0/3/4/5 --start--> 1 running (5 failed when it cannot)
//   1 --pause--> 2 (state stays 1) --resume--> 1
//   1/2 --run ended, collected by frame--> 3 done or 4 cancelled
//   3 --setup edited--> 0;  stored 1/2 --restart of the program--> 4
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "search/job.h"
#include "search/scan.h"
#include "store/settings_record.h"

namespace jobs {

enum State : int32_t {
  ready = 0,      // "jobs.st_ready"
  running = 1,    // "jobs.st_running"
  paused = 2,     // "jobs.st_paused"
  done = 3,       // "jobs.st_done"
  cancelled = 4,  // "jobs.st_cancelled"
  failed = 5,     // "jobs.st_failed"
};

// Most jobs kept; add refuses more.
inline constexpr std::size_t kMaxJobs = settings::kMaxJobs;

// One job: its JobRecord fields, then the live objects.
struct Entry {
  int64_t id = 0;
  SavedSearch cfg;
  int32_t state = ready;
  int64_t started = 0;
  double seconds = 0;
  uint64_t res_a = 0, res_b = 0, res_c = 0;
  std::shared_ptr<scan::Job> job;        // made on the first start, reused after
  std::shared_ptr<scan::Result> result;  // last collected run; never stored
  int32_t live = ready;                  // like state, but 2 while paused
};

// Binds the record (which must outlive the module's use) and rebuilds the
// list from s->jobs; stored running or paused jobs come back cancelled. The
// records are not rewritten. Releases the previous list's scans (joined).
void init(Settings* s);

// The job list in the order of Settings::jobs.
const std::vector<Entry>& all();

// The entry with id, or null; valid until the list next changes.
Entry* find(int64_t id);

// A new ready job for ss (not started), its name cut to settings::kMaxName
// bytes; its id (ms since 1970, raised above every id in use), or 0 when
// kMaxJobs exist or init was not called.
int64_t add(const SavedSearch& ss);

// Starts the job's scan with options_of(cfg). False for an unknown id or
// while its scan runs; when the scan cannot start (a condition does not
// compile) the job becomes failed and false is returned.
bool start(int64_t id);

// Pauses or resumes a running job's scan; nothing is mirrored.
void set_paused(int64_t id, bool paused);

// Asks the job's scan to stop; frame() records the end.
void cancel(int64_t id);

// Stops the job, waits for its scan thread, and deletes it from the list
// and from Settings::jobs. Blocks until the scan noticed the cancellation.
void remove(int64_t id);

// Replaces the job's setup and drops its result; a done job becomes ready.
// A run not yet collected goes on when only the name changed; a changed
// setup cancels it first (waiting for its scan) and the job is cancelled.
// The name is cut to settings::kMaxName bytes; an empty one keeps the old.
void update_cfg(int64_t id, const SavedSearch& ss);

// Collects every run that has ended: result, state, duration and figures,
// mirrored and logged. True when at least one job finished in this call.
// A rename job's figures need a rename preview here, on the calling thread.
bool frame();

// Jobs whose scan runs, paused ones included.
unsigned running_count();

// Cancels every job's scan, then waits for all of them.
void shutdown();

// The scan options a job runs with.
scan::Options options_of(const SavedSearch& ss);

}  // namespace jobs
