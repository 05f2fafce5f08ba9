#include "search/walk_parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "search/walk_steps.h"

// Every folder becomes a Node: whoever lists it (a pool thread, or the
// calling thread when it gets there first) sorts it, counts it, matches its
// files and makes a Node for every subfolder the walk would enter. The
// calling thread then joins the nodes depth-first in name order, doing all
// that depends on walk order there: the visited set, emptiness, folder hits
// and the order of hits, empty folders and unreadable paths.
//
// A folder reached twice (bind mounts, two spellings of one root) is queued
// for the pool once only; where the join meets it first it lists it itself,
// and the other place is dropped unlisted or thrown away. The pool takes the
// queued nodes first in walk order and rests while kMaxAhead listed nodes
// wait for the join, which never waits on a node nobody has started.

namespace scan {
namespace {

constexpr auto kPauseStep = std::chrono::milliseconds(40);
constexpr size_t kMaxAhead = 4096;
constexpr auto kRest = std::chrono::milliseconds(2);

bool is_set(const std::atomic<bool>* flag) { return flag && flag->load(std::memory_order_relaxed); }

struct Node;

// One entry of a listed folder that the join looks at, in name order.
struct Item {
  Found found;                 // a file hit, or the subfolder as its own hit would be
  std::shared_ptr<Node> node;  // a subfolder to enter; null beyond kMaxDepth
  uint8_t sub = 0;             // 1: a subfolder, 0: a file hit
};

struct Node {
  enum State : int { queued, running, done, gone };
  std::string path;
  std::string rel;
  int32_t root_index = 0;
  int depth = 0;
  uint64_t root_dev = 0;
  std::vector<uint32_t> key;  // root index, then the entry positions down to it: walk order
  std::atomic<int> state{queued};
  // Written by the lister before state becomes done, then the join's.
  bool ok = false;
  bool other = false;  // holds an entry that keeps it from being empty
  uint64_t entries = 0;
  uint64_t files = 0;
  uint64_t bytes = 0;
  std::vector<Item> items;
};

struct Pool {
  const Walker* w = nullptr;           // its query, filters and options are only read
  std::atomic<bool>* pause = nullptr;  // the scan thread's t_pause
  std::mutex m;
  std::condition_variable work;
  std::vector<std::shared_ptr<Node>> heap;           // guarded by m; first in walk order on top
  std::set<std::pair<uint64_t, uint64_t>> claimed;  // guarded by m: folders queued once only
  int sleepers = 0;                                  // guarded by m
  bool quit = false;                                 // guarded by m
  std::atomic<bool> quitting{false};
  std::atomic<size_t> held{0};  // nodes being listed or listed and not yet joined
  std::vector<std::thread> threads;

  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    {
      std::lock_guard<std::mutex> g(m);
      quit = true;
      quitting.store(true);
      heap.clear();
    }
    work.notify_all();
    for (std::thread& t : threads) t.join();
  }
};

bool later(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) { return a->key > b->key; }

// The reused buffers of one lister.
struct Scratch {
  std::vector<fsops::Entry> entries;
  std::string rel;
};

// Lists n's folder into n's counts and items and queues its subfolders once
// per folder. Any thread; reads only the pool's walker and writes n.
void fill(Pool& p, Node& n, Scratch& s) {
  const Walker& w = *p.w;
  const Options& o = *w.options;
  n.ok = fsops::list_dir(n.path, &s.entries, nullptr, w.list_stat);
  if (!n.ok) return;
  sort_by_name(s.entries);
  n.entries = s.entries.size();
  size_t subs = 0;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    fsops::Entry& e = s.entries[i];
    if (e.is_link || (!o.hidden && hidden_name(e.name))) {
      n.other = true;
      continue;
    }
    if (e.is_dir) {
      std::string rel = fsops::join(n.rel, e.name);
      std::string path = fsops::join(n.path, e.name);
      if ((!w.skip.empty && w.skip.match(e.name, rel)) || in_skip_paths(w.skip_paths, path) ||
          (o.one_device && e.dev != n.root_dev)) {
        n.other = true;
        continue;
      }
      Item it;
      it.sub = 1;
      if (n.depth < kMaxDepth) {
        it.node = std::make_shared<Node>();
        Node& k = *it.node;
        k.path = path;
        k.rel = rel;
        k.root_index = n.root_index;
        k.depth = n.depth + 1;
        k.root_dev = n.root_dev;
        k.key.reserve(n.key.size() + 1);
        k.key = n.key;
        k.key.push_back(static_cast<uint32_t>(i));
        ++subs;
      }
      it.found = Found{std::move(path), std::move(rel), std::move(e), n.root_index, 0};
      n.items.push_back(std::move(it));
      continue;
    }
    if (e.is_file) {
      ++n.files;
      if (w.list_stat == fsops::ListStat::all) n.bytes += e.size;
      n.other = true;
      if (!w.query.files_wanted) continue;
      s.rel.assign(n.rel);
      if (!n.rel.empty()) s.rel += '/';
      s.rel += e.name;
      criteria::Item item{&e, &s.rel, 0, o.include_folders};
      if (!w.query.match(item, w.now)) continue;
      // A file listed without a stat gets its stat data now; one gone since,
      // or replaced by something else, is no hit.
      std::string path = fsops::join(n.path, e.name);
      if (w.list_stat == fsops::ListStat::folders && e.dev == 0) {
        std::string name = std::move(e.name);
        if (!fsops::stat_path(path, &e) || !e.is_file) continue;
        e.name = std::move(name);
      }
      Item it;
      it.found = Found{std::move(path), s.rel, std::move(e), n.root_index, 0};
      n.items.push_back(std::move(it));
      continue;
    }
    n.other = true;  // device, socket, pipe
  }
  if (subs == 0) return;
  size_t queued = 0;
  int wake;
  {
    std::lock_guard<std::mutex> g(p.m);
    for (Item& it : n.items) {
      if (!it.node) continue;
      const fsops::Entry& e = it.found.entry;
      // A folder claimed elsewhere stays unqueued: the join lists it itself
      // should it meet it here first.
      if (e.ino != 0 && !p.claimed.insert({e.dev, e.ino}).second) continue;
      p.heap.push_back(it.node);
      std::push_heap(p.heap.begin(), p.heap.end(), later);
      ++queued;
    }
    wake = static_cast<int>(std::min<size_t>(queued, static_cast<size_t>(p.sleepers)));
  }
  for (int i = 0; i < wake; ++i) p.work.notify_one();
}

void pool_loop(Pool& p) {
  t_pause = p.pause;
  const std::atomic<bool>* cancel = p.w->cancel;
  Scratch s;
  for (;;) {
    std::shared_ptr<Node> n;
    {
      std::unique_lock<std::mutex> lk(p.m);
      for (;;) {
        if (p.quit) return;
        const bool rest = p.held.load(std::memory_order_relaxed) >= kMaxAhead;
        if (!p.heap.empty() && !rest) break;
        ++p.sleepers;
        if (p.heap.empty())
          p.work.wait(lk);
        else
          p.work.wait_for(lk, kRest);
        --p.sleepers;
      }
      std::pop_heap(p.heap.begin(), p.heap.end(), later);
      n = std::move(p.heap.back());
      p.heap.pop_back();
    }
    int expect = Node::queued;
    if (!n->state.compare_exchange_strong(expect, Node::running)) continue;  // joined or dropped
    p.held.fetch_add(1, std::memory_order_relaxed);
    // A paused job reads nothing more; a resume, a cancel or the walk's end
    // lets it go on.
    while (p.pause && p.pause->load() && !is_set(cancel) && !p.quitting.load()) std::this_thread::sleep_for(kPauseStep);
    bool listed = false;
    if (!is_set(cancel) && !p.quitting.load()) {
      try {
        fill(p, *n, s);
        listed = true;
      } catch (const std::exception&) {
        // Out of memory: handed back, the join lists it itself.
        n->items.clear();
        n->ok = n->other = false;
        n->entries = n->files = n->bytes = 0;
      }
    }
    if (!listed) p.held.fetch_sub(1, std::memory_order_relaxed);
    n->state.store(listed ? Node::done : Node::queued, std::memory_order_release);
    n->state.notify_all();
  }
}

// Waits for n to be listed, listing it here when nobody has started it.
// Returns with n done, or not done when the walk is cancelled.
void take(Pool& p, Node& n, Scratch& s) {
  for (;;) {
    int st = n.state.load(std::memory_order_acquire);
    if (st == Node::done) break;
    if (st == Node::queued) {
      if (is_set(p.w->cancel)) return;
      if (!n.state.compare_exchange_strong(st, Node::running)) continue;
      p.held.fetch_add(1, std::memory_order_relaxed);
      fill(p, n, s);
      n.state.store(Node::done, std::memory_order_release);
      break;
    }
    n.state.wait(st, std::memory_order_acquire);
  }
  p.held.fetch_sub(1, std::memory_order_relaxed);
}

// A folder the join does not enter: nothing below it is listed any more,
// and what was listed is let go.
void drop(Pool& p, Node& n) {
  for (;;) {
    int st = n.state.load(std::memory_order_acquire);
    if (st == Node::queued) {
      if (n.state.compare_exchange_strong(st, Node::gone)) return;
      continue;
    }
    if (st == Node::done) break;
    n.state.wait(st, std::memory_order_acquire);
  }
  p.held.fetch_sub(1, std::memory_order_relaxed);
  for (Item& it : n.items)
    if (it.node) drop(p, *it.node);
  n.items.clear();
}

// The join of one folder, in the steps and order of the walk on one thread;
// true when it counts as empty (never a root).
bool join(Pool& p, Walker& w, Node& n, Scratch& s) {
  take(p, n, s);
  if (is_set(w.cancel)) return false;
  if (!n.ok) {
    note_unreadable(w, n.path);
    return false;
  }
  w.shared->dirs.fetch_add(1, std::memory_order_relaxed);
  w.result->dirs += 1;
  w.shared->set_current(n.path);
  pause_point(w.cancel);
  if (is_set(w.cancel)) return false;
  w.shared->entries.fetch_add(n.entries, std::memory_order_relaxed);
  w.result->files += n.files;
  w.result->bytes += n.bytes;

  const Options& o = *w.options;
  const bool folder_hits = o.mode == 1 && (w.query.folders_wanted || o.include_folders);
  bool empty = !n.other;
  std::vector<Found> local_empties;
  for (Item& it : n.items) {
    pause_point(w.cancel);
    if (is_set(w.cancel)) return false;
    if (!it.sub) {
      w.hits->push_back(std::move(it.found));
      w.shared->hits.fetch_add(1, std::memory_order_relaxed);
      continue;
    }
    const fsops::Entry& e = it.found.entry;
    if (e.ino != 0 && !w.visited.insert({e.dev, e.ino}).second) {
      if (it.node) drop(p, *it.node);
      empty = false;
      continue;
    }
    bool child_empty = false;
    if (it.node) {
      child_empty = join(p, w, *it.node, s);
      it.node.reset();  // its subtree is joined; let it go now
    }
    if (is_set(w.cancel)) return false;
    if (child_empty) {
      local_empties.push_back(Found{it.found.path, it.found.rel, e, it.found.root_index, 1});
    } else {
      empty = false;
    }
    if (folder_hits) {
      criteria::Item item{&e, &it.found.rel, static_cast<uint8_t>(child_empty ? 1 : 0), o.include_folders};
      if (w.query.match(item, w.now)) {
        it.found.empty_dir = child_empty ? 1 : 0;
        w.hits->push_back(std::move(it.found));
        w.shared->hits.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
  n.items.clear();
  const bool is_empty = n.depth > 0 && empty;
  if (!is_empty && w.empties) {
    for (Found& f : local_empties) w.empties->push_back(std::move(f));
  }
  return is_empty;
}

}  // namespace

bool parallel_walk_fits(const Walker& w) {
  const Options& o = *w.options;
  return o.mode == 1 && !w.store && o.max_hits == 0 && o.recursive && slow_ms() <= 0 &&
         std::thread::hardware_concurrency() > 1;
}

void walk_roots_parallel(Walker& w) {
  Pool p;
  p.w = &w;
  p.pause = t_pause;
  const int n = std::min<int>(kWalkThreads, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  for (int i = 0; i < n; ++i) {
    try {
      p.threads.emplace_back(pool_loop, std::ref(p));
    } catch (const std::system_error&) {
      break;  // fewer threads; the join lists what nobody else does
    }
  }
  Scratch s;
  const std::vector<std::string>& roots = w.options->roots;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (is_set(w.cancel)) break;
    if (!enter_root(w, i)) continue;
    Node root;
    root.path = roots[i];
    root.root_index = static_cast<int32_t>(i);
    root.root_dev = w.root_dev;
    root.key.push_back(static_cast<uint32_t>(i));
    join(p, w, root, s);
  }
}

}  // namespace scan
