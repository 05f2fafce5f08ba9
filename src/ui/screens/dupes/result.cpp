// Following the running scan, taking its result over, the hand-over of a
// job's result, and the status line's text and problem list.
//
//   state     | shown
//   intro     | intro panel
//   scanning  | scanning panel; left when the scan ends (with or without a
//             | result to take: never stuck)
//   result    | the last result (intro panel while there is none)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/logger.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/text_format.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

const scan::Result* shown_result() {
  const Screen& g = g_screen;
  if (g.tab == tab_hits && g.hits) return g.hits.get();
  return g.model.result.get();
}

uint64_t new_result_id() { return ++g_screen.next_id; }

void install(std::shared_ptr<scan::Result> res, Outcome outcome) {
  Screen& g = g_screen;
  g.model.set(res, static_cast<dupes::Keep>(S->dup_keep));
  g.dup_outcome = outcome;
  g.res_id = new_result_id();
  const size_t groups = res ? res->groups.size() : 0;
  g.collapsed.assign(groups, 0);
  g.max_wasted = 1;
  if (res)
    for (const scan::Group& grp : res->groups)
      if (grp.total > grp.size) g.max_wasted = std::max(g.max_wasted, grp.total - grp.size);
  g.tab = res && res->groups.empty() && !res->empty_dirs.empty() ? tab_empty : tab_dupes;
  g.hits = nullptr;
}

namespace {

void list_to_top() {
  Screen& g = g_screen;
  g.rows_dirty = true;
  g.scroll = {0, 0};
  g.search_text.clear();
  ctx.dirty = true;
}

Outcome outcome_of(const scan::Result& res, int32_t phase) {
  if (phase == scan::failed) return Outcome::failed;
  if (res.cancelled || phase == scan::cancelled) return Outcome::cancelled;
  return Outcome::done;
}

}  // namespace

bool frame(double dt) {
  Screen& g = g_screen;
  const bool easing = g.scroll.step(dt);
  if (g.state != st_scanning) return easing;
  const int32_t last_phase = g.prog.phase;
  g.prog = scan::progress();
  if (g.prog.phase != last_phase) ctx.dirty = true;
  if (!scan::paused()) g.spin = static_cast<float>(std::fmod(g.spin + 220.0 * dt, 360.0));
  if (scan::running()) return true;
  std::shared_ptr<scan::Result> res = scan::take_result();
  if (!res) {
    // Nothing left to take (another holder took it, or the run could not
    // even make one): back to what was shown before.
    g.state = g.model.result || g.hits ? st_result : st_intro;
    ctx.dirty = true;
    return true;
  }
  // The run's last phase (done, cancelled, failed), which the copy above
  // may have missed when the run ended in between.
  g.prog = scan::progress();
  g.state = st_result;
  if (g.filter_test) {
    g.hits = std::move(res);
    g.hits_id = new_result_id();
    g.tab = tab_hits;
  } else {
    const Outcome outcome = outcome_of(*res, g.prog.phase);
    install(res, outcome);
    char secs[64];
    std::snprintf(secs, sizeof secs, "%f", res->seconds);
    logger::info("Suche fertig: " + std::to_string(res->groups.size()) + " Gruppen, " +
                 std::to_string(res->empty_dirs.size()) + " leere Ordner, " + std::to_string(res->unreadable) +
                 " nicht lesbar, " + secs + " s");
  }
  list_to_top();
  return true;
}

void show_result(std::shared_ptr<scan::Result> res) {
  if (!res) return;
  const Outcome outcome = res->cancelled ? Outcome::cancelled : Outcome::done;
  install(std::move(res), outcome);
  g_screen.state = st_result;
  list_to_top();
}

std::string status_text() {
  const scan::Result* r = shown_result();
  if (g_screen.state != st_result || !r) return "";
  std::string s = fmt("sum.scanned", count(r->files), count(r->dirs), num(r->seconds, 1));
  if (r->hardlinks != 0) s += "  \u00b7  " + fmt("sum.hardlinks", count(r->hardlinks));
  if (r->unreadable != 0) s += "  \u00b7  " + fmt("sum.unreadable", count(r->unreadable));
  return s;
}

bool has_errors() {
  const scan::Result* r = shown_result();
  return g_screen.state == st_result && r && r->unreadable != 0;
}

void show_errors() {
  const scan::Result* r = shown_result();
  if (!r || r->unreadable_paths.empty()) return;
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(r->unreadable_paths.size());
  for (const std::string& p : r->unreadable_paths) pairs.emplace_back(p, "err.fs_unreadable");
  show_problems(fmt("sum.unreadable", count(r->unreadable)), pairs);
}

void reset() { g_screen = Screen{}; }

}  // namespace ui::core::dupesui
