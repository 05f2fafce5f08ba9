// File operations on the user's files: a Plan of plain items, run on the one
// operations worker thread (start) or in the calling thread (run_blocking),
// with every item checked again just before it is touched. The interface
// polls running / progress / take_report every frame; pause and cancel are
// flags the run tests before each item.
//
// Run states:
//   idle --launch--> running <--set_paused--> paused
//   running|paused --cancel / last item--> report published --> idle
//
// Moves and renames are recorded as one batch in the undo journal
// (ops/journal.h). A move, link or rename that stops half way (error,
// cancel, crash) leaves every file whole at its old or its new place.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"

namespace ops {

enum class Kind : int32_t {
  trash = 0,     // to the desktop trash
  remove = 1,    // delete permanently
  move = 2,      // into Plan::dest; journalled
  hardlink = 3,  // replace by a hard link to Item::keep
  rename = 4,    // to Item::target; journalled
  undo = 5,      // only as Report::kind of an undo run
};

// One entry of a plan; what a kind reads is listed per field.
//
// Every builder fills seen (and keep_seen with keep) from the entries its
// search listed: just before an item is touched, a file must still be that
// object with that size and both times (a folder: that device and inode),
// and its kept copy likewise, else it is skipped ("err.fs_changed",
// "err.keep_missing", "err.keep_changed"). An item without a known identity
// is never touched.
// The run allows for its own changes: a link added to a kept file, or a
// name taken from a file with several, changes only the status time.
struct Item {
  std::string path;     // the file or folder to act on
  uint64_t size = 0;    // files of kinds 0-3: added to Report::bytes (seen.size is re-checked)
  int64_t mtime = 0;    // seconds, for display (seen is re-checked)
  uint8_t is_dir = 0;   // a folder
  uint8_t tree = 0;     // a folder handled with its contents; else it must hold only empty folders
  std::string keep;     // files: must still be a regular file other than path; link source of kind 3
  std::string rel;      // below its search root; kind 2 with keep_structure goes to dest/rel
  std::string target;   // kind 4: the new full path
  fsops::Identity seen;       // the item as its search saw it (every kind)
  fsops::Identity keep_seen;  // the kept copy as its search saw it (with keep)
};

// One operation of one kind; a value, copied by start().
struct Plan {
  Kind kind = Kind::trash;
  std::vector<Item> items;     // handled in order (kind 4 re-orders, see run_plan)
  std::string dest;            // kind 2: target folder
  uint8_t keep_structure = 0;  // kind 2: recreate rel below dest
};

// Reports list at most this many problems; later ones are only counted.
inline constexpr std::size_t kMaxProblems = 500;

// The outcome of one run; all zero and empty when new.
struct Report {
  Kind kind = Kind::trash;
  uint64_t ok = 0;       // items (undo: pairs) done
  uint64_t failed = 0;
  uint64_t skipped = 0;  // missing or changed since they were found
  uint64_t bytes = 0;    // sizes of the items done by kinds 0-3
  std::vector<uint32_t> done_items;  // plan indices of the items done (kinds 0-4), never capped
  // (path, problem text: a key, or key + "|" + detail)
  std::vector<std::pair<std::string, std::string>> problems;
  uint8_t cancelled = 0;
  int64_t batch = 0;  // journal batch written by this run; 0 for none
};

// A snapshot for the interface.
struct Progress {
  uint64_t done = 0;
  uint64_t total = 0;
  std::string current;
  uint8_t running = 0;
};

// What a run function gets from whoever runs it. The pointers outlive the run.
struct Ctx {
  std::atomic<bool>* cancel = nullptr;  // stop request
  std::atomic<uint64_t>* done = nullptr;  // +1 per item handled
  std::function<void(const std::string&)> status;  // path about to be handled; may be empty
};

using RunFn = std::function<void(Ctx&, Report&)>;

// --- The worker (any thread may poll; the interface thread starts) ---

// True while a run is active on the worker.
bool running();
// Asks the run to stop before its next item; wakes a paused run.
void cancel();
// Pauses or resumes the run; pausing while nothing runs leaves the flag clear.
void set_paused(bool on);
bool paused();
// done, total, current path and running, taken together under the module lock.
Progress progress();
// The report of the last finished worker run, once; null afterwards or when
// none finished since the last launch.
std::shared_ptr<Report> take_report();

// Stops the worker in order at program exit: asks a run to stop (waking a
// paused one), waits until it has finished its current item and published
// its report, and refuses every later launch. Call it before the logger and
// the other modules shut down. Interface thread; idempotent.
void shutdown();

// Starts fn on a new worker thread with total as the progress total. False,
// changing nothing, while a run is active or after shutdown. Drops a
// report nobody took.
bool launch(uint64_t total, RunFn fn);

// Waits while the module's pause flag is set and ctx's stop flag is not;
// then true when the run must stop (the caller sets Report::cancelled).
// Called by run functions before every item.
bool pause_point(const Ctx& ctx);

// Appends (path, text) while the report lists fewer than kMaxProblems.
void add_problem(Report& report, const std::string& path, const std::string& text);

// --- Running a plan ---

// Runs a copy of plan on the worker (run_plan) with total = item count.
// False, changing nothing, while a run is active.
bool start(const Plan& plan);

// Runs plan in the calling thread with a private stop flag and counter and
// returns the report. Touches no worker state and logs no summary; still
// honours the module's pause flag and writes the journal batch.
Report run_blocking(const Plan& plan);

// The run function behind both: re-checks, acts, counts and lists problems,
// and journals moves and renames. Sets report.kind first.
void run_plan(const Plan& plan, Ctx& ctx, Report& report);

// A name not yet taken in folder: name itself, else "stem (N).ext" for the
// first free N in 2..99999, else name + "." + the Unix time (not tested).
std::string free_name(const std::string& folder, const std::string& name);

}  // namespace ops
