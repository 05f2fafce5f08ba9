// Running a plan: the re-check of every item just before it is touched, the
// action by kind, and the two-phase rename.
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "base/fschange.h"
#include "base/fsops.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "ops/problems.h"
#include "ops/recheck.h"
#include "ops/runlog.h"

namespace ops {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

void tick(Ctx& ctx) {
  if (ctx.done) ctx.done->fetch_add(1);
}

// Records what the run did as one journal batch; a batch that could not be
// stored is a problem of the run.
void finish_batch(Kind kind, Pairs pairs, std::vector<Placed> placed, RunLog* log, Report& report) {
  Unsaved unsaved;
  report.batch = journal_add_run(kind, std::move(pairs), std::move(placed), log, &unsaved);
  if (unsaved.any()) report_unsaved(report, report.batch, unsaved);
}

// Kind 2 for one item: the final target and what stands there go to
// *target and *at on success. *unrecorded: the intent could not be written,
// nothing was touched.
fsops::Err move_one(const Plan& plan, const Item& item, const fsops::Entry& st, RunLog* log,
                    std::string* target, Placed* at, std::string* detail, bool* unrecorded) {
  std::string name = plan.keep_structure && !item.rel.empty() ? item.rel : fsops::base(item.path);
  std::string to = fsops::join(plan.dest, name);
  std::string folder = fsops::parent(to);
  // A file in the folder's place is no longer a folder, not a matter of
  // permission.
  if (fsops::Err why = fsops::Err::permission; !fsops::mkdirs(folder, &why)) {
    *detail = folder;
    return why;
  }
  if (fsops::exists(to)) to = fsops::join(folder, free_name(folder, fsops::base(to)));
  // The record is made with the first move: a run that skips everything needs none.
  if (log->fd < 0 && log->path.empty()) runlog_open(log, Kind::move);
  uint64_t n = runlog_intent(log, item.path, to, "", st.dev, st.ino);
  if (!runlog_flush(log)) {
    *unrecorded = true;
    return fsops::Err::other;
  }
  fsops::Err e = item.tree ? move_any(item.path, to, detail, 0) : fsops::move(item.path, to, detail);
  if (e == fsops::Err::ok) {
    *at = placed_at(to);
    runlog_done(log, n, *at);
    *target = to;
  } else {
    runlog_failed(log, n);
  }
  runlog_sync(log, false);
  return e;
}

// Kind 3 for one item. Recorded first: a kill between making the temporary
// link and renaming it over the duplicate leaves a name the next load
// removes. *unrecorded: the intent could not be written, nothing was touched.
fsops::Err link_one(const Item& item, RunLog* log, std::string* detail, bool* unrecorded) {
  fsops::Entry keep;
  if (!fsops::stat_path(item.keep, &keep)) keep = fsops::Entry();
  if (log->fd < 0 && log->path.empty()) runlog_open(log, Kind::hardlink);
  uint64_t n = runlog_intent(log, item.path, item.keep, "", keep.dev, keep.ino);
  if (!runlog_flush(log)) {
    *unrecorded = true;
    return fsops::Err::other;
  }
  fsops::Err e = fsops::replace_with_hardlink(item.keep, item.path, detail);
  if (e == fsops::Err::ok) runlog_done(log, n, Placed());
  else runlog_failed(log, n);
  return e;
}

void run_items(const Plan& plan, Ctx& ctx, Report& report) {
  const bool moving = plan.kind == Kind::move;
  const bool recorded = moving || plan.kind == Kind::hardlink;
  RunLog log;
  if (recorded) journal_ensure_loaded();
  Pairs pairs;
  std::vector<Placed> placed;
  OwnChanges own;
  for (std::size_t index = 0; index < plan.items.size(); ++index) {
    const Item& item = plan.items[index];
    if (pause_point(ctx)) {
      report.cancelled = 1;
      break;
    }
    if (ctx.status) ctx.status(item.path);
    fsops::Entry st;
    if (const char* skip = recheck_item(item, own, &st); *skip) {
      ++report.skipped;
      add_problem(report, item.path, skip);
      tick(ctx);
      continue;
    }
    fsops::Err e = fsops::Err::other;
    std::string detail, target;
    Placed at;
    bool unrecorded = false;
    LinkWatch watch = watch_links(item.path, st);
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
        e = move_one(plan, item, st, &log, &target, &at, &detail, &unrecorded);
        break;
      case Kind::hardlink:
        if (!item.keep.empty()) e = link_one(item, &log, &detail, &unrecorded);
        // The kept file has one link more: only its status time moved.
        if (e == fsops::Err::ok) note_path(item.keep, &own);
        break;
      default:
        break;
    }
    note_links(&watch, e == fsops::Err::ok, &own);
    if (unrecorded) {
      report_unrecorded(report, log);
      tick(ctx);
      break;
    }
    if (e == fsops::Err::ok) {
      ++report.ok;
      report.bytes += item.size;
      report.done_items.push_back(static_cast<uint32_t>(index));
      if (moving) {
        pairs.emplace_back(item.path, target);
        placed.push_back(at);
      }
    } else {
      ++report.failed;
      add_problem(report, item.path, err_text(e, detail));
    }
    tick(ctx);
  }
  if (moving) finish_batch(Kind::move, std::move(pairs), std::move(placed), &log, report);
  else runlog_close(&log, true);
}

struct ParkedEntry {
  std::size_t index;
  std::string temp;
  Placed at;
};

// Files first in plan order, then folders deepest first.
uint64_t order_key(const Item& item) {
  if (!item.is_dir) return 1u << 20;
  return static_cast<uint64_t>(std::count(item.path.begin(), item.path.end(), '/'));
}

void run_rename(const Plan& plan, Ctx& ctx, Report& report) {
  journal_ensure_loaded();
  RunLog log;
  const std::size_t n = plan.items.size();
  if (n > 0 && !runlog_open(&log, Kind::rename)) {
    report_unrecorded(report, log);
    tick(ctx);
    return;
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::vector<uint64_t> key(n);
  for (std::size_t i = 0; i < n; ++i) key[i] = order_key(plan.items[i]);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key[a] > key[b]; });
  const std::string prefix = ".qorb-" + std::to_string(::getpid()) + "-";
  Pairs pairs;
  std::vector<Placed> placed;
  OwnChanges own;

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
    if (!runlog_sync(&log, true)) {
      report_unrecorded(report, log);
      tick(ctx);
      break;
    }

    std::vector<ParkedEntry> parked;
    for (std::size_t k = from; k < to; ++k) {
      std::size_t i = order[k];
      const Item& item = plan.items[i];
      if (pause_point(ctx)) break;
      if (ctx.status) ctx.status(item.path);
      fsops::Entry st;
      if (const char* skip = recheck_rename(item, own, &st); *skip) {
        ++report.skipped;
        add_problem(report, item.path, skip);
        runlog_failed(&log, intent[i]);
        tick(ctx);
        continue;
      }
      std::string temp = fsops::join(fsops::parent(item.path), prefix + std::to_string(i) + ".tmp");
      std::string detail;
      LinkWatch watch = watch_links(item.path, st);
      fsops::Err e = fsops::rename_noreplace(item.path, temp, &detail);
      note_links(&watch, e == fsops::Err::ok, &own);
      if (e != fsops::Err::ok) {
        ++report.failed;
        add_problem(report, item.path, err_text(e, detail));
        runlog_failed(&log, intent[i]);
        tick(ctx);
        continue;
      }
      parked.push_back({i, temp, {st.dev, st.ino, st.btime}});
    }

    // Everything parked gets a real name before the run may stop.
    for (const ParkedEntry& p : parked) {
      const Item& item = plan.items[p.index];
      std::string detail;
      fsops::Err e = fsops::rename_noreplace(p.temp, item.target, &detail);
      if (e == fsops::Err::ok) {
        ++report.ok;
        report.done_items.push_back(static_cast<uint32_t>(p.index));
        pairs.emplace_back(item.path, item.target);
        placed.push_back(p.at);
        runlog_done(&log, intent[p.index], p.at);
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
  finish_batch(Kind::rename, std::move(pairs), std::move(placed), &log, report);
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
