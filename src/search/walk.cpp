#include "search/walk.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/paths.h"
#include "search/walk_parallel.h"
#include "search/walk_steps.h"

// Read-ahead. Nearly all of a walk's time is the kernel's: one stat per
// entry inside fsops::list_dir. The walk itself (every decision, count and
// hit) runs on the scan thread in its fixed order; helper threads only list
// folders before the walk gets there, as a tree of Listing nodes:
//
//   - Whoever lists a folder sorts it and makes a node for every subfolder
//     the walk would enter as things stand (not a link, hidden only with the
//     option, not skipped by glob or path, same device when asked, not
//     deeper than the limit). Helpers queue those nodes while the read-ahead
//     budget lasts; the queue is taken in walk order (a node's key is the
//     list of entry positions from its root down to it), so the helpers
//     always list the folders the walk will need soonest.
//   - The walk takes a node's listing when it enters that folder, waiting if
//     a helper is on it and listing it itself if no helper has started. It
//     still decides at that point whether to enter; a node it passes over is
//     dropped with everything below it.
//   - Each frame also keeps its next few subfolders queued regardless of the
//     budget, so the walk never waits on a budget that only it can free.
//
// The outcome is the one of a walk without helpers; only the time at which
// a folder is read differs.

namespace scan {

constinit thread_local std::atomic<bool>* t_pause = nullptr;

namespace {

constexpr auto kPauseStep = std::chrono::milliseconds(40);
// Next subfolders of a frame kept queued by the walk itself.
constexpr size_t kWindow = 2 * kReadAheadThreads;
// Read-ahead budget: nodes queued, being listed or listed but not yet taken,
// and the entries those hold.
constexpr size_t kMaxAhead = 1024;
constexpr size_t kMaxHeldEntries = size_t{1} << 18;
// Waking a sleeping thread costs about as much as listing a small folder, so
// both sides yield for a short while before they block.
constexpr int kSpins = 100;

bool is_set(const std::atomic<bool>* flag) { return flag && flag->load(std::memory_order_relaxed); }

}  // namespace

// One folder, listed by a helper or by the walk.
struct Listing {
  enum State : int { unqueued, queued, running, done, gone };
  std::string path;
  std::string rel;
  int depth = 0;
  size_t index = 0;       // position of its entry in the parent's sorted entries
  std::vector<uint32_t> key;  // root index, then the entry positions down to it: walk order
  uint64_t root_dev = 0;  // device of the root it lies under
  uint64_t dev = 0;
  uint64_t ino = 0;
  std::atomic<int> state{unqueued};  // changed under WalkReadAhead::m, polled without it
  bool ok = false;                   // guarded by m once queued
  std::vector<fsops::Entry> entries;                  // sorted by name; the lister's until done
  std::vector<std::shared_ptr<Listing>> kids;         // the lister's until done
};

struct WalkReadAhead {
  // Read-only during the walk, shared with the helpers.
  const Options* options = nullptr;
  const pattern::Filter* skip = nullptr;
  const std::vector<std::string>* skip_paths = nullptr;
  std::atomic<bool>* pause = nullptr;  // the scan thread's t_pause
  const std::atomic<bool>* cancel = nullptr;
  fsops::ListStat list_stat = fsops::ListStat::all;

  std::mutex m;
  std::condition_variable work;      // helpers wait for queued nodes
  std::condition_variable finished;  // the walk waits for a node being listed
  std::vector<std::shared_ptr<Listing>> queue;  // guarded by m; a heap, first in walk order on top
  std::set<std::pair<uint64_t, uint64_t>> claimed;  // guarded by m: folders queued once only
  size_t ahead = 0;                  // guarded by m: nodes queued, running or done, not taken
  size_t held = 0;                   // guarded by m: entries of done nodes not taken
  int sleepers = 0;                  // guarded by m: helpers inside work.wait
  bool walk_waits = false;           // guarded by m
  bool quit = false;                 // guarded by m
  std::atomic<size_t> pending{0};    // queue size, polled without m
  std::atomic<bool> quitting{false};
  std::vector<std::thread> threads;

  WalkReadAhead() = default;
  WalkReadAhead(const WalkReadAhead&) = delete;
  WalkReadAhead& operator=(const WalkReadAhead&) = delete;
  ~WalkReadAhead();  // stops and joins the helpers
};

namespace {

// Lists l's folder sorted by name bytes and makes the nodes of the
// subfolders the walk would enter. Any thread; touches only l and ra's
// read-only part.
bool list_node(const WalkReadAhead& ra, Listing& l) {
  if (!fsops::list_dir(l.path, &l.entries, nullptr, ra.list_stat)) return false;
  sort_by_name(l.entries);
  const Options& o = *ra.options;
  if (!o.recursive || l.depth >= kMaxDepth) return true;
  for (size_t i = 0; i < l.entries.size(); ++i) {
    const fsops::Entry& e = l.entries[i];
    if (!e.is_dir || e.is_link || (!o.hidden && hidden_name(e.name))) continue;
    if (o.one_device && e.dev != l.root_dev) continue;
    std::string rel = fsops::join(l.rel, e.name);
    if (!ra.skip->empty && ra.skip->match(e.name, rel)) continue;
    std::string path = fsops::join(l.path, e.name);
    if (in_skip_paths(*ra.skip_paths, path)) continue;
    auto kid = std::make_shared<Listing>();
    kid->path = std::move(path);
    kid->rel = std::move(rel);
    kid->depth = l.depth + 1;
    kid->index = i;
    kid->key.reserve(l.key.size() + 1);
    kid->key = l.key;
    kid->key.push_back(static_cast<uint32_t>(i));
    kid->root_dev = l.root_dev;
    kid->dev = e.dev;
    kid->ino = e.ino;
    l.kids.push_back(std::move(kid));
  }
  return true;
}

// Heap order: the node first in walk order is on top.
bool later(const std::shared_ptr<Listing>& a, const std::shared_ptr<Listing>& b) { return a->key > b->key; }

// REQUIRES: ra.m held. Queues an unqueued node once per folder.
bool queue_locked(WalkReadAhead& ra, const std::shared_ptr<Listing>& l) {
  if (l->state.load() != Listing::unqueued) return false;
  if (l->ino != 0 && !ra.claimed.insert({l->dev, l->ino}).second) return false;
  l->state.store(Listing::queued);
  ++ra.ahead;
  ra.queue.push_back(l);
  std::push_heap(ra.queue.begin(), ra.queue.end(), later);
  return true;
}

// REQUIRES: ra.m held. Drops a node the walk will not take, with its subtree.
void drop_locked(WalkReadAhead& ra, Listing& l) {
  const int st = l.state.load();
  if (st == Listing::gone) return;
  l.state.store(Listing::gone);
  if (st == Listing::queued || st == Listing::running || st == Listing::done) --ra.ahead;
  if (st == Listing::running) return;  // its helper discards what it lists
  if (st == Listing::done) ra.held -= l.entries.size();
  std::vector<fsops::Entry>().swap(l.entries);
  for (auto& k : l.kids) drop_locked(ra, *k);
  l.kids.clear();
}

void drop(WalkReadAhead& ra, Listing& l) {
  std::lock_guard<std::mutex> g(ra.m);
  drop_locked(ra, l);
}

void helper_loop(WalkReadAhead& ra) {
  t_pause = ra.pause;
  for (;;) {
    std::shared_ptr<Listing> job;
    {
      std::unique_lock<std::mutex> lk(ra.m);
      while (!ra.quit && ra.queue.empty()) {
        lk.unlock();
        for (int i = 0; i < kSpins && ra.pending.load(std::memory_order_relaxed) == 0 && !ra.quitting.load(); ++i)
          std::this_thread::yield();
        lk.lock();
        if (ra.quit || !ra.queue.empty()) break;
        ++ra.sleepers;
        ra.work.wait(lk);
        --ra.sleepers;
      }
      if (ra.quit) return;
      std::pop_heap(ra.queue.begin(), ra.queue.end(), later);
      job = std::move(ra.queue.back());
      ra.queue.pop_back();
      ra.pending.store(ra.queue.size(), std::memory_order_relaxed);
      if (job->state.load() != Listing::queued) continue;
      job->state.store(Listing::running);
    }
    // A paused job reads nothing more; a resume, a cancel or the walk's end
    // lets it go on.
    while (ra.pause && ra.pause->load() && !is_set(ra.cancel) && !ra.quitting.load())
      std::this_thread::sleep_for(kPauseStep);
    bool listed = false;
    bool ok = false;
    if (!is_set(ra.cancel) && !ra.quitting.load()) {
      try {
        ok = list_node(ra, *job);
        listed = true;
      } catch (const std::exception&) {
        // Out of memory: handed back, the walk lists it itself.
        std::vector<fsops::Entry>().swap(job->entries);
        job->kids.clear();
      }
    }
    bool wake;
    bool queued_more = false;
    {
      std::lock_guard<std::mutex> g(ra.m);
      if (job->state.load() == Listing::gone) {
        std::vector<fsops::Entry>().swap(job->entries);
        job->kids.clear();
      } else if (!listed) {
        job->state.store(Listing::queued);  // no longer in the queue; the walk lists it
      } else {
        job->ok = ok;
        job->state.store(Listing::done);
        ra.held += job->entries.size();
        for (const auto& kid : job->kids) {
          if (ra.ahead >= kMaxAhead || ra.held >= kMaxHeldEntries) break;
          queued_more |= queue_locked(ra, kid);
        }
        ra.pending.store(ra.queue.size(), std::memory_order_relaxed);
      }
      wake = ra.walk_waits;
    }
    if (wake) ra.finished.notify_all();
    if (queued_more) ra.work.notify_all();
  }
}

// Up to kReadAheadThreads helpers; none on a single-core machine or when
// the system refuses threads (the walk then lists everything itself).
void start_helpers(WalkReadAhead& ra) {
  const unsigned hw = std::thread::hardware_concurrency();
  const int n = hw <= 1 ? 0 : std::min<int>(kReadAheadThreads, static_cast<int>(hw) - 1);
  for (int i = 0; i < n; ++i) {
    try {
      ra.threads.emplace_back(helper_loop, std::ref(ra));
    } catch (const std::system_error&) {
      break;
    }
  }
}

void stop_helpers(WalkReadAhead& ra) {
  {
    std::lock_guard<std::mutex> g(ra.m);
    ra.quit = true;
    ra.quitting.store(true);
    ra.queue.clear();
  }
  ra.work.notify_all();
  for (std::thread& t : ra.threads) t.join();
  ra.threads.clear();
}

}  // namespace

WalkReadAhead::~WalkReadAhead() { stop_helpers(*this); }

namespace {

// Queues the frame's next kWindow subfolders, budget or not.
void top_up(WalkReadAhead& ra, const std::vector<std::shared_ptr<Listing>>& kids, size_t from) {
  bool queued = false;
  bool wake;
  {
    std::lock_guard<std::mutex> g(ra.m);
    for (size_t i = from; i < kids.size() && i < from + kWindow; ++i) queued |= queue_locked(ra, kids[i]);
    ra.pending.store(ra.queue.size(), std::memory_order_relaxed);
    wake = queued && ra.sleepers > 0;
  }
  if (wake) ra.work.notify_all();
}

// Moves l's listing and subfolder nodes into *entries and *kids; lists it
// here when no helper has. False when the folder cannot be listed.
bool take(WalkReadAhead& ra, Listing& l, std::vector<fsops::Entry>* entries,
          std::vector<std::shared_ptr<Listing>>* kids) {
  for (int i = 0; i < kSpins && l.state.load() == Listing::running; ++i) std::this_thread::yield();
  std::unique_lock<std::mutex> lk(ra.m);
  if (l.state.load() == Listing::running) {
    ra.walk_waits = true;
    ra.finished.wait(lk, [&] { return l.state.load() != Listing::running; });
    ra.walk_waits = false;
  }
  const int st = l.state.load();
  if (st == Listing::done) {
    --ra.ahead;
    ra.held -= l.entries.size();
    l.state.store(Listing::gone);
    entries->swap(l.entries);
    kids->swap(l.kids);
    return l.ok;
  }
  if (st == Listing::queued) --ra.ahead;
  l.state.store(Listing::gone);  // its place in the queue is passed over
  lk.unlock();
  const bool ok = list_node(ra, l);
  entries->swap(l.entries);
  kids->swap(l.kids);
  return ok;
}

// True when the hit limit is now reached; then the walk stops everywhere.
bool limit_reached(Walker& w) {
  const uint64_t max = w.options->max_hits;
  if (max == 0 || (w.store ? w.store->size() : w.hits->size()) < max) return false;
  w.result->limit_hit = 1;
  w.stop = 1;
  return true;
}

// The subfolder nodes of one frame; those the walk has not reached are
// dropped when the frame ends.
struct Kids {
  WalkReadAhead* ra = nullptr;
  std::vector<std::shared_ptr<Listing>> list;
  size_t next = 0;  // first node the walk has not reached

  ~Kids() {
    if (!ra || next >= list.size()) return;
    std::lock_guard<std::mutex> g(ra->m);
    for (size_t i = next; i < list.size(); ++i) drop_locked(*ra, *list[i]);
  }
};

bool walk_folder(Walker& w, const std::string& path, const std::string& rel, int32_t root_index, int depth,
                 const std::shared_ptr<Listing>& node) {
  WalkReadAhead* ra = w.read_ahead_;
  if (depth > kMaxDepth || is_set(w.cancel) || w.stop) {
    if (node) drop(*ra, *node);
    return false;
  }
  // Sized once for every depth (plus the probe listing of a non-recursive
  // walk), so references into it survive the recursion.
  if (w.lists_.size() < static_cast<size_t>(kMaxDepth) + 2) w.lists_.resize(static_cast<size_t>(kMaxDepth) + 2);
  std::vector<fsops::Entry>& entries = w.lists_[static_cast<size_t>(depth)];
  Kids kids;
  bool listed;
  if (ra) {
    kids.ra = ra;
    if (node) {
      listed = take(*ra, *node, &entries, &kids.list);
    } else {
      Listing self;
      self.path = path;
      self.rel = rel;
      self.depth = depth;
      self.root_dev = w.root_dev;
      self.key.push_back(static_cast<uint32_t>(root_index));
      listed = list_node(*ra, self);
      entries.swap(self.entries);
      kids.list.swap(self.kids);
    }
  } else {
    listed = fsops::list_dir(path, &entries, nullptr, w.list_stat);
    if (listed) sort_by_name(entries);
  }
  if (!listed) {
    note_unreadable(w, path);
    return false;
  }
  w.shared->dirs.fetch_add(1, std::memory_order_relaxed);
  w.result->dirs += 1;
  if (const long ms = slow_ms(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  w.shared->set_current(path);
  if (ra) top_up(*ra, kids.list, 0);

  const Options& o = *w.options;
  bool empty = true;
  std::vector<Found> local_empties;
  uint32_t folder_in_store = 0;
  bool folder_stored = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    fsops::Entry& e = entries[i];
    pause_point(w.cancel);
    if (is_set(w.cancel) || w.stop) return false;
    w.shared->entries.fetch_add(1, std::memory_order_relaxed);

    if (e.is_link || (!o.hidden && hidden_name(e.name))) {
      empty = false;
      continue;
    }
    if (e.is_dir) {
      std::shared_ptr<Listing> kid;
      if (kids.next < kids.list.size() && kids.list[kids.next]->index == i) {
        kid = kids.list[kids.next++];
        top_up(*ra, kids.list, kids.next);
      }
      std::string child_path = fsops::join(path, e.name);
      std::string child_rel = fsops::join(rel, e.name);
      if ((!w.skip.empty && w.skip.match(e.name, child_rel)) || in_skip_paths(w.skip_paths, child_path) ||
          (o.one_device && e.dev != w.root_dev) || (e.ino != 0 && !w.visited.insert({e.dev, e.ino}).second)) {
        if (kid) drop(*ra, *kid);
        empty = false;
        continue;
      }
      bool child_empty;
      if (o.recursive) {
        child_empty = walk_folder(w, child_path, child_rel, root_index, depth + 1, kid);
      } else {
        std::vector<fsops::Entry>& probe = w.lists_[static_cast<size_t>(depth) + 1];
        child_empty = fsops::list_dir(child_path, &probe, nullptr, w.list_stat) && probe.empty();
      }
      if (child_empty) {
        local_empties.push_back(Found{child_path, child_rel, e, root_index, 1});
      } else {
        empty = false;
      }
      if (w.stop) return false;
      if (o.mode == 1 && (w.query.folders_wanted || o.include_folders)) {
        criteria::Item item{&e, &child_rel, static_cast<uint8_t>(child_empty ? 1 : 0), o.include_folders};
        if (w.query.match(item, w.now)) {
          w.hits->push_back(Found{std::move(child_path), std::move(child_rel), std::move(e), root_index,
                                  static_cast<uint8_t>(child_empty ? 1 : 0)});
          w.shared->hits.fetch_add(1, std::memory_order_relaxed);
          if (limit_reached(w)) return false;
        }
      }
      continue;
    }
    if (e.is_file) {
      w.result->files += 1;
      if (w.list_stat == fsops::ListStat::all) w.result->bytes += e.size;
      empty = false;
      if (!w.query.files_wanted) continue;
      // Built in a reused buffer: most files are no hit and need no string of their own.
      w.rel_buf_.assign(rel);
      if (!rel.empty()) w.rel_buf_ += '/';
      w.rel_buf_ += e.name;
      criteria::Item item{&e, &w.rel_buf_, 0, o.include_folders};
      if (w.query.match(item, w.now)) {
        // A file listed without a stat gets its stat data now; one gone
        // since, or replaced by something else, is no hit.
        if (w.list_stat == fsops::ListStat::folders && e.dev == 0) {
          std::string name = std::move(e.name);
          if (!fsops::stat_path(fsops::join(path, name), &e) || !e.is_file) continue;
          e.name = std::move(name);
        }
        if (w.store) {
          if (!folder_stored) folder_in_store = w.store->add_folder(path, rel, root_index);
          folder_stored = true;
          w.store->add(folder_in_store, e);
        } else {
          w.hits->push_back(Found{fsops::join(path, e.name), w.rel_buf_, std::move(e), root_index, 0});
        }
        w.shared->hits.fetch_add(1, std::memory_order_relaxed);
        if (limit_reached(w)) return false;
      }
      continue;
    }
    empty = false;  // device, socket, pipe
  }

  const bool is_empty = depth > 0 && empty;
  if (!is_empty && w.empties) {
    for (Found& f : local_empties) w.empties->push_back(std::move(f));
  }
  return is_empty;
}

}  // namespace

void pause_point(const std::atomic<bool>* cancel) {
  std::atomic<bool>* pause = t_pause;
  if (!pause || !pause->load(std::memory_order_relaxed)) return;
  while (pause->load() && !is_set(cancel)) std::this_thread::sleep_for(kPauseStep);
}

void setup_walker(Walker& w, const Options& options, const std::atomic<bool>* cancel, Shared& shared,
                  Result& result, std::vector<Found>& hits) {
  w.options = &options;
  w.query.compile(options.conds, options.any != 0, nullptr, nullptr);
  w.skip.set(options.skip, pattern::Kind::glob, true, nullptr);
  w.cancel = cancel;
  w.shared = &shared;
  w.result = &result;
  w.hits = &hits;
  w.now = static_cast<int64_t>(std::time(nullptr));
  w.stop = 0;
  w.visited.clear();
  w.skip_paths.clear();
  const std::string home = paths::home_dir();
  if (!home.empty()) w.skip_paths.push_back(fsops::join(home, "snap"));
  w.empties = &result.empty_dirs;
  // Names, paths and extensions are known from the listing alone.
  const auto by_name = [](const criteria::Query::C& c) {
    return c.field == criteria::Field::name || c.field == criteria::Field::path || c.field == criteria::Field::ext;
  };
  w.list_stat = options.mode == 1 && !w.query.items.empty() &&
                        std::all_of(w.query.items.begin(), w.query.items.end(), by_name)
                    ? fsops::ListStat::folders
                    : fsops::ListStat::all;
}

void note_unreadable(Walker& w, const std::string& path) {
  w.shared->errors.fetch_add(1, std::memory_order_relaxed);
  w.result->unreadable += 1;
  if (w.result->unreadable_paths.size() < kMaxUnreadablePaths) w.result->unreadable_paths.push_back(path);
}

bool enter_root(Walker& w, size_t i) {
  const std::string& root = w.options->roots[i];
  fsops::Entry e;
  if (!fsops::stat_path(root, &e) || !e.is_dir) {
    note_unreadable(w, root);
    return false;
  }
  w.root_dev = e.dev;
  // A root already reached from an earlier root (another spelling of the
  // same folder, a bind mount) would list its files twice, and a file
  // listed twice would pass for its own duplicate.
  return e.ino == 0 || w.visited.insert({e.dev, e.ino}).second;
}

void walk_roots(Walker& w) {
  if (parallel_walk_fits(w)) {
    walk_roots_parallel(w);
    return;
  }
  WalkReadAhead ra;
  ra.options = w.options;
  ra.skip = &w.skip;
  ra.skip_paths = &w.skip_paths;
  ra.pause = t_pause;
  ra.cancel = w.cancel;
  ra.list_stat = w.list_stat;
  if (w.options->recursive) start_helpers(ra);
  // Cleared also when the walk ends by an exception; ra's destructor joins.
  struct Detach {
    Walker& w;
    ~Detach() { w.read_ahead_ = nullptr; }
  } detach{w};
  w.read_ahead_ = ra.threads.empty() ? nullptr : &ra;

  const std::vector<std::string>& roots = w.options->roots;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (w.stop || is_set(w.cancel)) break;
    if (enter_root(w, i)) walk_folder(w, roots[i], "", static_cast<int32_t>(i), 0, nullptr);
  }
}

bool Walker::walk(const std::string& path, const std::string& rel, int32_t root_index, int depth) {
  return walk_folder(*this, path, rel, root_index, depth, nullptr);
}

}  // namespace scan
