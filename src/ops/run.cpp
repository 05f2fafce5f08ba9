// Running a plan: the re-check of every item just before it is touched, the
// action by kind, and the two-phase rename.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "base/fschange.h"
#include "base/fsops.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "ops/problems.h"
#include "ops/runlog.h"

namespace ops {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

void tick(Ctx& ctx) {
  if (ctx.done) ctx.done->fetch_add(1);
}

// realpath of the folder holding path, with the name appended; "" when the
// folder cannot be resolved.
std::string real_entry(const std::string& path) {
  std::string dir = fsops::parent(path);
  char* r = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (!r) return "";
  std::string out = fsops::join(r, fsops::base(path));
  ::free(r);
  return out;
}

// The kept copy must be a file of its own: another path to the same folder
// entry (through a linked folder) is the item itself. Another hard link of
// the same file is a name of its own and counts as kept.
bool keep_is_other(const Item& item, const fsops::Entry& st, const fsops::Entry& kst) {
  if (item.keep == item.path) return false;
  if (kst.dev != st.dev || kst.ino != st.ino) return true;
  std::string a = real_entry(item.path);
  std::string b = real_entry(item.keep);
  return !a.empty() && !b.empty() && a != b;
}

// The re-check of kinds 0-3; "" when the item may be touched, else the key
// of the skip.
const char* recheck(const Item& item) {
  fsops::Entry st;
  if (!fsops::stat_path(item.path, &st)) return "err.fs_notfound";
  if (item.is_dir) {
    if (!st.is_dir) return "err.fs_changed";
    if (!item.tree && !still_empty_tree(item.path, 0)) return "err.fs_changed";
    return "";
  }
  if (!st.is_file || st.size != item.size || st.mtime != item.mtime) return "err.fs_changed";
  if (!item.keep.empty()) {
    fsops::Entry kst;
    if (!fsops::stat_path(item.keep, &kst) || !kst.is_file || !keep_is_other(item, st, kst))
      return kKeepMissing;
  }
  return "";
}

// Kind 2 for one item: the final target goes to *target on success.
fsops::Err move_one(const Plan& plan, const Item& item, RunLog* log, std::string* target,
                    std::string* detail) {
  std::string name = plan.keep_structure && !item.rel.empty() ? item.rel : fsops::base(item.path);
  std::string to = fsops::join(plan.dest, name);
  std::string folder = fsops::parent(to);
  if (!fsops::mkdirs(folder)) {
    *detail = folder;
    return fsops::Err::permission;
  }
  if (fsops::exists(to)) to = fsops::join(folder, free_name(folder, fsops::base(to)));
  fsops::Entry st;
  fsops::stat_path(item.path, &st);
  uint64_t n = runlog_intent(log, item.path, to, "", st.dev, st.ino);
  runlog_flush(log);
  fsops::Err e = item.tree ? move_any(item.path, to, detail, 0) : fsops::move(item.path, to, detail);
  if (e == fsops::Err::ok) {
    runlog_done(log, n);
    *target = to;
  } else {
    runlog_failed(log, n);
  }
  runlog_sync(log, false);
  return e;
}

void run_items(const Plan& plan, Ctx& ctx, Report& report) {
  const bool moving = plan.kind == Kind::move;
  RunLog log;
  if (moving) {
    journal_ensure_loaded();
    runlog_open(&log, Kind::move);
  }
  Pairs pairs;
  for (const Item& item : plan.items) {
    if (pause_point(ctx)) {
      report.cancelled = 1;
      break;
    }
    if (ctx.status) ctx.status(item.path);
    if (const char* skip = recheck(item); *skip) {
      ++report.skipped;
      add_problem(report, item.path, skip);
      tick(ctx);
      continue;
    }
    fsops::Err e = fsops::Err::other;
    std::string detail, target;
    switch (plan.kind) {
      case Kind::trash:
        e = fsops::trash(item.path, &detail);
        break;
      case Kind::remove:
        if (item.tree) e = delete_tree(item.path, &detail, 0);
        else if (item.is_dir) e = rmdir_tree(item.path, &detail, 0);
        else e = fsops::remove_file(item.path, &detail);
        break;
      case Kind::move:
        e = move_one(plan, item, &log, &target, &detail);
        break;
      case Kind::hardlink:
        if (!item.keep.empty()) e = fsops::replace_with_hardlink(item.keep, item.path, &detail);
        break;
      default:
        break;
    }
    if (e == fsops::Err::ok) {
      ++report.ok;
      report.bytes += item.size;
      if (moving) pairs.emplace_back(item.path, target);
    } else {
      ++report.failed;
      add_problem(report, item.path, err_text(e, detail));
    }
    tick(ctx);
  }
  if (moving) report.batch = journal_add_run(Kind::move, std::move(pairs), &log);
}

struct ParkedEntry {
  std::size_t index;
  std::string temp;
};

// Files first in plan order, then folders deepest first.
uint64_t order_key(const Item& item) {
  if (!item.is_dir) return 1u << 20;
  return static_cast<uint64_t>(std::count(item.path.begin(), item.path.end(), '/'));
}

void run_rename(const Plan& plan, Ctx& ctx, Report& report) {
  journal_ensure_loaded();
  RunLog log;
  runlog_open(&log, Kind::rename);
  const std::size_t n = plan.items.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::vector<uint64_t> key(n);
  for (std::size_t i = 0; i < n; ++i) key[i] = order_key(plan.items[i]);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key[a] > key[b]; });
  const std::string prefix = ".qorb-" + std::to_string(::getpid()) + "-";
  Pairs pairs;

  for (std::size_t from = 0; from < n && !report.cancelled;) {
    std::size_t to = from;
    while (to < n && key[order[to]] == key[order[from]]) ++to;

    // Every intent of the run is on disk before the first entry is parked.
    std::vector<uint64_t> intent(n);
    for (std::size_t k = from; k < to; ++k) {
      const Item& item = plan.items[order[k]];
      fsops::Entry st;
      if (!fsops::stat_path(item.path, &st)) st = fsops::Entry();
      intent[order[k]] = runlog_intent(
          &log, item.path, item.target,
          fsops::join(fsops::parent(item.path), prefix + std::to_string(order[k]) + ".tmp"), st.dev,
          st.ino);
    }
    runlog_sync(&log, true);

    std::vector<ParkedEntry> parked;
    for (std::size_t k = from; k < to; ++k) {
      std::size_t i = order[k];
      const Item& item = plan.items[i];
      if (pause_point(ctx)) break;
      if (ctx.status) ctx.status(item.path);
      if (!fsops::exists(item.path)) {
        ++report.skipped;
        add_problem(report, item.path, "err.fs_notfound");
        runlog_failed(&log, intent[i]);
        tick(ctx);
        continue;
      }
      std::string temp = fsops::join(fsops::parent(item.path), prefix + std::to_string(i) + ".tmp");
      std::string detail;
      fsops::Err e = fsops::rename_noreplace(item.path, temp, &detail);
      if (e != fsops::Err::ok) {
        ++report.failed;
        add_problem(report, item.path, err_text(e, detail));
        runlog_failed(&log, intent[i]);
        tick(ctx);
        continue;
      }
      parked.push_back({i, temp});
    }

    // Everything parked gets a real name before the run may stop.
    for (const ParkedEntry& p : parked) {
      const Item& item = plan.items[p.index];
      std::string detail;
      fsops::Err e = fsops::rename_noreplace(p.temp, item.target, &detail);
      if (e == fsops::Err::ok) {
        ++report.ok;
        pairs.emplace_back(item.path, item.target);
        runlog_done(&log, intent[p.index]);
      } else {
        if (fsops::rename_noreplace(p.temp, item.path) != fsops::Err::ok)
          add_problem(report, p.temp, kRenameParked);
        ++report.failed;
        add_problem(report, item.path, err_text(e, detail));
        runlog_failed(&log, intent[p.index]);
      }
      tick(ctx);
    }
    if (ctx.cancel && *ctx.cancel) report.cancelled = 1;
    from = to;
  }
  report.batch = journal_add_run(Kind::rename, std::move(pairs), &log);
}

}  // namespace

void run_plan(const Plan& plan, Ctx& ctx, Report& report) {
  report.kind = plan.kind;
  if (plan.kind == Kind::rename) run_rename(plan, ctx, report);
  else run_items(plan, ctx, report);
}

bool start(const Plan& plan) {
  auto copy = std::make_shared<const Plan>(plan);
  return launch(plan.items.size(), [copy](Ctx& ctx, Report& report) { run_plan(*copy, ctx, report); });
}

Report run_blocking(const Plan& plan) {
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> done{0};
  Ctx ctx;
  ctx.cancel = &stop;
  ctx.done = &done;
  Report report;
  run_plan(plan, ctx, report);
  return report;
}

std::string free_name(const std::string& folder, const std::string& name) {
  if (!fsops::exists(fsops::join(folder, name))) return name;
  std::string stem, ext;
  fsops::split_ext(name, &stem, &ext);
  for (int n = 2; n <= 99999; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + (ext.empty() ? "" : "." + ext);
    if (!fsops::exists(fsops::join(folder, candidate))) return candidate;
  }
  return name + "." + std::to_string(static_cast<long long>(std::time(nullptr)));
}

}  // namespace ops
