#include "search/walk.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "base/paths.h"

namespace scan {

thread_local std::atomic<bool>* t_pause = nullptr;

namespace {

constexpr auto kPauseStep = std::chrono::milliseconds(40);

// QORB_SLOW_MS, read once per process: a sleep after every folder listing,
// so the progress display can be watched on small trees.
long slow_ms() {
  static const long ms = [] {
    const char* v = std::getenv("QORB_SLOW_MS");
    return v ? std::strtol(v, nullptr, 10) : 0L;
  }();
  return ms;
}

bool is_set(const std::atomic<bool>* flag) { return flag && flag->load(std::memory_order_relaxed); }

void note_unreadable(Walker& w, const std::string& path) {
  w.shared->errors.fetch_add(1, std::memory_order_relaxed);
  w.result->unreadable += 1;
  if (w.result->unreadable_paths.size() < kMaxUnreadablePaths) w.result->unreadable_paths.push_back(path);
}

// True when the hit limit is now reached; then the walk stops everywhere.
bool limit_reached(Walker& w) {
  const uint64_t max = w.options->max_hits;
  if (max == 0 || w.hits->size() < max) return false;
  w.result->limit_hit = 1;
  w.stop = 1;
  return true;
}

bool skip_path(const Walker& w, const std::string& path) {
  for (const std::string& p : w.skip_paths)
    if (p == path) return true;
  return false;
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
}

void walk_roots(Walker& w) {
  const std::vector<std::string>& roots = w.options->roots;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (w.stop || is_set(w.cancel)) break;
    fsops::Entry e;
    if (!fsops::stat_path(roots[i], &e) || !e.is_dir) {
      note_unreadable(w, roots[i]);
      continue;
    }
    w.root_dev = e.dev;
    // A root already reached from an earlier root (another spelling of the
    // same folder, a bind mount) would list its files twice, and a file
    // listed twice would pass for its own duplicate.
    if (e.ino != 0 && !w.visited.insert({e.dev, e.ino}).second) continue;
    w.walk(roots[i], "", static_cast<int32_t>(i), 0);
  }
}

bool Walker::walk(const std::string& path, const std::string& rel, int32_t root_index, int depth) {
  if (depth > kMaxDepth || is_set(cancel) || stop) return false;
  // Sized once for every depth (plus the probe listing of a non-recursive
  // walk), so references into them survive the recursion.
  if (lists_.size() < static_cast<size_t>(kMaxDepth) + 2) {
    lists_.resize(static_cast<size_t>(kMaxDepth) + 2);
    order_.resize(static_cast<size_t>(kMaxDepth) + 1);
  }
  std::vector<fsops::Entry>& entries = lists_[static_cast<size_t>(depth)];
  if (!fsops::list_dir(path, &entries, nullptr)) {
    note_unreadable(*this, path);
    return false;
  }
  shared->dirs.fetch_add(1, std::memory_order_relaxed);
  result->dirs += 1;
  if (const long ms = slow_ms(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  shared->set_current(path);

  std::vector<fsops::Entry*>& order = order_[static_cast<size_t>(depth)];
  order.clear();
  order.reserve(entries.size());
  for (fsops::Entry& e : entries) order.push_back(&e);
  // std::string compares bytes as unsigned, shorter name first on a common prefix.
  std::sort(order.begin(), order.end(), [](const fsops::Entry* a, const fsops::Entry* b) { return a->name < b->name; });

  const Options& o = *options;
  bool empty = true;
  std::vector<Found> local_empties;
  for (fsops::Entry* ep : order) {
    fsops::Entry& e = *ep;
    pause_point(cancel);
    if (is_set(cancel) || stop) return false;
    shared->entries.fetch_add(1, std::memory_order_relaxed);

    if (e.is_link || (!o.hidden && !e.name.empty() && e.name[0] == '.')) {
      empty = false;
      continue;
    }
    if (e.is_dir) {
      std::string child_path = fsops::join(path, e.name);
      std::string child_rel = rel.empty() ? e.name : rel + "/" + e.name;
      if ((!skip.empty && skip.match(e.name, child_rel)) || skip_path(*this, child_path) ||
          (o.one_device && e.dev != root_dev) || (e.ino != 0 && !visited.insert({e.dev, e.ino}).second)) {
        empty = false;
        continue;
      }
      bool child_empty;
      if (o.recursive) {
        child_empty = walk(child_path, child_rel, root_index, depth + 1);
      } else {
        std::vector<fsops::Entry>& probe = lists_[static_cast<size_t>(depth) + 1];
        child_empty = fsops::list_dir(child_path, &probe, nullptr) && probe.empty();
      }
      if (child_empty) {
        local_empties.push_back(Found{child_path, child_rel, e, root_index, 1});
      } else {
        empty = false;
      }
      if (stop) return false;
      if (o.mode == 1 && (query.folders_wanted || o.include_folders)) {
        criteria::Item item{&e, &child_rel, static_cast<uint8_t>(child_empty ? 1 : 0), o.include_folders};
        if (query.match(item, now)) {
          hits->push_back(Found{std::move(child_path), std::move(child_rel), std::move(e), root_index,
                                static_cast<uint8_t>(child_empty ? 1 : 0)});
          shared->hits.fetch_add(1, std::memory_order_relaxed);
          if (limit_reached(*this)) return false;
        }
      }
      continue;
    }
    if (e.is_file) {
      result->files += 1;
      result->bytes += e.size;
      empty = false;
      if (!query.files_wanted) continue;
      // Built in a reused buffer: most files are no hit and need no string of their own.
      rel_buf_.assign(rel);
      if (!rel.empty()) rel_buf_ += '/';
      rel_buf_ += e.name;
      criteria::Item item{&e, &rel_buf_, 0, o.include_folders};
      if (query.match(item, now)) {
        hits->push_back(Found{fsops::join(path, e.name), rel_buf_, std::move(e), root_index, 0});
        shared->hits.fetch_add(1, std::memory_order_relaxed);
        if (limit_reached(*this)) return false;
      }
      continue;
    }
    empty = false;  // device, socket, pipe
  }

  const bool is_empty = depth > 0 && empty;
  if (!is_empty && empties) {
    for (Found& f : local_empties) empties->push_back(std::move(f));
  }
  return is_empty;
}

}  // namespace scan
