// Fixtures shared by the operations tests: a sandbox with its own
// configuration folder (and so its own journal), folder listings and a
// waited-for undo.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "base/paths.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "support/temp_dir.h"

namespace ops_fixture {

// A temp tree (below base when given) with home and the configuration folder
// inside it; the journal is reloaded from there.
struct Sandbox {
  testing_support::TempDir t;
  explicit Sandbox(const std::string& base = "") : t(base) {
    testing_support::isolate_home(t.at("env"));
    testing_support::make_dirs(t.at("config"));
    paths::set_config_dir_for_selftest(t.at("config"));
    ops::reload_journal();
  }
  ~Sandbox() { paths::set_config_dir_for_selftest(""); }
  std::string at(const std::string& rel) const { return t.at(rel); }
};

// The names in dir, sorted; empty when it cannot be listed.
inline std::vector<std::string> names_in(const std::string& dir) {
  std::vector<fsops::Entry> list;
  fsops::list_dir(dir, &list, nullptr);
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.name);
  std::sort(out.begin(), out.end());
  return out;
}

// What a search would see of path now; all zero when nothing is there.
inline fsops::Identity seen_now(const std::string& path) {
  fsops::Entry e;
  return fsops::stat_path(path, &e) ? fsops::identity_of(e) : fsops::Identity();
}

// A file item as a search would have found it just now, with its kept copy.
inline ops::Item file_item(const std::string& path, const std::string& keep = "") {
  ops::Item it;
  it.path = path;
  it.seen = seen_now(path);
  it.size = it.seen.size;
  it.mtime = it.seen.mtime;
  it.keep = keep;
  if (!keep.empty()) it.keep_seen = seen_now(keep);
  it.rel = fsops::base(path);
  return it;
}

// A rename item for path as its preview saw it just now.
inline ops::Item rename_item(const std::string& path, const std::string& target, bool dir = false) {
  ops::Item it;
  it.path = path;
  it.target = target;
  it.is_dir = dir ? 1 : 0;
  it.seen = seen_now(path);
  return it;
}

// A rename plan over the sandbox: each pair's entry gets the pair's second
// name, relative names both.
inline ops::Plan rename_plan(const Sandbox& s, const std::vector<std::pair<std::string, std::string>>& pairs) {
  ops::Plan p;
  p.kind = ops::Kind::rename;
  for (const auto& [from, to] : pairs) p.items.push_back(rename_item(s.at(from), s.at(to)));
  return p;
}

// Runs the undo of journal entry id in this thread, stopped before its first
// pair when stopped is set.
inline ops::Report undo_here(int64_t id, bool stopped = false) {
  std::atomic<bool> stop{stopped};
  std::atomic<uint64_t> done{0};
  ops::Ctx ctx;
  ctx.cancel = &stop;
  ctx.done = &done;
  ops::Report report;
  ops::run_undo(id, ctx, report);
  return report;
}

// Starts the undo of journal entry id and waits for its report; null when it
// did not start.
inline std::shared_ptr<ops::Report> undo_and_wait(int64_t id) {
  if (!ops::start_undo(id)) return nullptr;
  while (ops::running()) ::usleep(2000);
  return ops::take_report();
}

}  // namespace ops_fixture
