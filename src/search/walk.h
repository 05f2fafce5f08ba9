// The first phase of every scan: the cleaned roots walked depth-first in a
// fixed order (entries by name bytes, a folder's own hit after its contents),
// counting what is seen, collecting the hits and the topmost empty folders.
// Also the pause point every long loop of a scan calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "search/criteria.h"
#include "search/hits.h"
#include "search/pattern.h"
#include "search/scan.h"

namespace scan {

// Folders below a root that are still listed; deeper ones are not counted.
constexpr int kMaxDepth = 512;

struct WalkReadAhead;  // helper threads that list folders ahead of the walk

// The state of one run's walk; made by the run on its stack, filled by
// setup_walker. It owns the query, the skip filter, the visited set and the
// skip paths; everything behind its pointers must outlive it. Scan thread only.
struct Walker {
  const Options* options = nullptr;          // roots already cleaned
  criteria::Query query;                     // options conds with options any
  pattern::Filter skip;                      // options skip: globs, ignoring case
  const std::atomic<bool>* cancel = nullptr; // may be null
  Shared* shared = nullptr;
  Result* result = nullptr;                  // dirs, files, bytes, unreadable..., limit_hit
  std::vector<Found>* hits = nullptr;        // the run's hit list
  std::set<std::pair<uint64_t, uint64_t>> visited;  // (device, inode) entered this run
  uint64_t root_dev = 0;                     // device of the root being walked
  int64_t now = 0;                           // wall-clock seconds, one time for the run
  uint8_t stop = 0;                          // hit limit reached; only goes 0 -> 1
  std::vector<std::string> skip_paths;       // full folder paths never entered
  std::vector<Found>* empties = nullptr;     // topmost empty folders; may be null
  Hits* store = nullptr;                     // may be null; when set, file hits go here, not to hits
  // folders: a list run whose conditions read names alone stats only the
  // folders and its file hits, so result->bytes stays 0.
  fsops::ListStat list_stat = fsops::ListStat::all;

  // Lists path and descends into its subfolders; true when the folder counts
  // as empty (never a root). rel is "" for a root, depth 0 for a root.
  // Called directly (not through walk_roots) it lists every folder itself.
  bool walk(const std::string& path, const std::string& rel, int32_t root_index, int depth);

  // Internal to the walk. Reused per depth so a listing needs no fresh vector.
  std::vector<std::vector<fsops::Entry>> lists_;
  std::string rel_buf_;
  WalkReadAhead* read_ahead_ = nullptr;  // set by walk_roots while it runs
};

// Fills w for one run: the query compiled from options.conds and any (the
// caller has checked it compiles), the skip filter, now, stop 0, an empty
// visited set, skip_paths = $HOME/snap (when there is a home folder) and
// empties = &result.empty_dirs. options, shared, result and hits must outlive w.
void setup_walker(Walker& w, const Options& options, const std::atomic<bool>* cancel, Shared& shared,
                  Result& result, std::vector<Found>& hits);

// The root loop, run after shared.set_phase(Phase::walk): every root of
// options->roots in order (its position is the root index) until stop or
// cancel. A root that cannot be stat-ed or is no folder (a link to one
// included) counts as unreadable; a root already reached from an earlier
// root is not walked again. The walk itself stays on the calling thread;
// up to kReadAheadThreads helper threads list the next subfolders ahead of
// it (the outcome is the same as without them), all joined before return.
void walk_roots(Walker& w);

// Most helper threads that list folders ahead of the walk.
constexpr int kReadAheadThreads = 4;

// The pause flag of the scan job the current thread works for; null on every
// other thread and in runs without a job. Helper threads copy the scan
// thread's value.
extern thread_local constinit std::atomic<bool>* t_pause;

// Returns at once unless this thread's pause flag is set; then sleeps in
// 40 ms steps until it is clear or *cancel (when given) is set.
void pause_point(const std::atomic<bool>* cancel);

}  // namespace scan
