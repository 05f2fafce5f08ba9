// What one scan run is asked to do (Options), what it found (Result with
// Found entries and duplicate Groups), and its live progress: a Shared record
// written by the scan threads and read as Progress snapshots by whoever shows
// progress. Also the cleaning of the root list that every run applies first.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "search/criteria.h"

namespace scan {

// What one run is asked to do; a plain copyable value. Callers set what they
// need over these defaults.
struct Options {
  std::vector<std::string> roots;   // cleaned by normalize_roots in the run
  std::vector<criteria::Cond> conds;
  uint8_t any = 0;                  // 1: one condition is enough
  std::string skip;                 // ";" globs of folders not entered (name or rel, no case)
  uint8_t hidden = 0;               // also entries whose name starts with "."
  uint8_t recursive = 1;            // descend into subfolders
  uint8_t one_device = 0;           // stay on each root's device
  uint64_t max_hits = 0;            // stop after this many hits over all roots; 0 no limit
  int32_t mode = 0;                 // 0 duplicate search, 1 list of hits
  int32_t compare = 0;              // duplicates: 0 content, 1 name and size, 2 name
  uint8_t verify = 0;               // content compare: byte-compare every digest group
  uint8_t name_fold = 1;            // name compares ignore case (pattern::fold)
  uint8_t empty_dirs = 1;           // duplicates: report the topmost empty folders
  uint8_t include_folders = 0;      // list mode: folders may be hits
  int32_t threads = 0;              // digest/compare threads; < 1 automatic, > 64 cut to 64
};

// One found file or folder. Moving leaves the source's strings empty.
struct Found {
  std::string path;      // root joined with rel by fsops::join
  std::string rel;       // relative to its root, "/"-joined; the name at the first level
  fsops::Entry entry;    // as listed
  int32_t root_index = 0;  // index in the cleaned root list
  uint8_t empty_dir = 0;   // a folder holding nothing, or nothing but such folders
};

// One group of duplicates. Its waste is total - size.
struct Group {
  std::vector<uint32_t> members;  // indices into Result::found, newest mtime first, ties by path
  uint64_t size = 0;              // largest member size
  uint64_t total = 0;             // sum of member sizes
  uint8_t same_size = 1;          // 0 when compared by name only
};

// The outcome of one run. Filled only by the run's threads and never changed
// after it is handed over, so several holders may read it at once.
struct Result {
  Options options;                 // with roots replaced by the cleaned list
  std::vector<Found> found;        // list mode: hits in walk order; else group members
  std::vector<Group> groups;
  std::vector<Found> empty_dirs;   // topmost empty folders, by path bytes
  uint64_t files = 0;              // regular files met, hits or not
  uint64_t bytes = 0;              // their sizes; 0 in a list run by names alone
  uint64_t dirs = 0;               // folders listed
  uint64_t hardlinks = 0;          // content compare: further names of one inode left out
  uint64_t unreadable = 0;         // roots, folders and files that could not be read
  std::vector<std::string> unreadable_paths;  // the first kMaxUnreadablePaths of them
  uint8_t limit_hit = 0;           // max_hits stopped the walk
  uint8_t cancelled = 0;           // stopped on request
  double seconds = 0;              // duration; 0 when cancelled
};

// Result::unreadable_paths keeps this many paths; later ones are only counted.
constexpr size_t kMaxUnreadablePaths = 200;

// Phases of a run (an i32; 0 means no phase entered yet).
enum Phase : int32_t {
  walk = 1,       // walking the folders
  sizes = 2,      // grouping by size or name
  partial = 3,    // digests of head and tail (small files whole)
  full = 4,       // digests of whole files above 64 KiB
  verify = 5,     // byte-by-byte compare
  done = 6,
  cancelled = 7,
  failed = 8,     // ended by an exception
};

// A snapshot of a running scan.
struct Progress {
  int32_t phase = 0;
  uint64_t dirs = 0;
  uint64_t entries = 0;
  uint64_t hits = 0;
  uint64_t candidates = 0;
  uint64_t bytes_total = 0;   // bytes to read in the current phase
  uint64_t bytes_done = 0;
  uint64_t groups = 0;
  uint64_t errors = 0;
  double elapsed_s = 0;       // since the record was made, pauses left out
  double rate = 0;            // bytes_done per second of the phase; 0 for its first 0.2 s
  std::string current;        // folder being listed or file being read
};

// Steady-clock time in nanoseconds: the clock of every Shared time field.
int64_t steady_ns();

// The live progress state of one run. Counters are lock-free atomics that
// any thread of the run bumps; the string and the clocks sit under `lock`.
struct Shared {
  std::atomic<int32_t> phase{0};
  std::atomic<uint64_t> dirs{0};
  std::atomic<uint64_t> entries{0};
  std::atomic<uint64_t> hits{0};
  std::atomic<uint64_t> candidates{0};
  std::atomic<uint64_t> bytes_total{0};
  std::atomic<uint64_t> bytes_done{0};
  std::atomic<uint64_t> groups{0};
  std::atomic<uint64_t> errors{0};

  mutable std::mutex lock;       // guards current, phase_start and the pause fields
  std::string current;           // guarded by lock
  // Written under lock (made, and moved on resume); atomic so that
  // set_current can read it without taking the lock.
  std::atomic<int64_t> start{0};
  int64_t phase_start = 0;       // guarded by lock
  std::atomic<int64_t> last_current_ms{0};  // ms after start when current was last replaced
  int64_t pause_start = 0;       // guarded by lock
  uint8_t paused = 0;            // guarded by lock

  // Every counter 0, phase 0, start and phase_start now.
  Shared();
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // Stores p, zeroes bytes_done and bytes_total, then sets phase_start (under
  // lock). Any thread.
  void set_phase(int32_t p);

  // Reports the path being worked on, taken at most once per 40 ms (a path
  // given sooner is dropped). Any thread of the run; cheap when dropped.
  void set_current(const std::string& path);
};

// A snapshot of s: every counter read atomically on its own, current and the
// times under s.lock. While paused the clock stands at pause_start. Any thread.
Progress snapshot(const Shared& s);

// The cleaned root list: trailing "/" dropped (a lone "/" stays), empty and
// repeated roots dropped, and every root inside another root of the list
// dropped; first-appearance order kept. Pure text, nothing is resolved.
std::vector<std::string> normalize_roots(const std::vector<std::string>& roots);

// The slow-down of QORB_SLOW_MS: a sleep of ms after every folder listing
// and every digest read, so progress can be watched on small trees. The entry
// point reads the switch and sets it once, before any scan thread starts;
// scan threads never read the environment. 0 or less is off; cut to 1 hour.
void set_slow_ms(long ms);
long slow_ms();

}  // namespace scan
