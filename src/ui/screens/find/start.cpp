// Starting a search, following it, taking its result over (also one handed
// in by the jobs screen), and the status line's text.
//
//   state     | shown
//   intro     | intro panel
//   scanning  | scanning panel; left when the search ends, with or without
//             | a result to take (back to the result held before)
//   result    | the result list (intro panel while there is none)
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "base/logger.h"
#include "i18n/i18n.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/text_format.h"
#include "ui/screens/find/find.h"
#include "ui/screens/find/state.h"
#include "ui/screens/search/search.h"

namespace ui::core::findui {

namespace {

scan::Options options() {
  const Settings& s = *S;
  scan::Options o;
  o.roots = search::roots();
  o.conds = search::conds();
  o.any = s.find_any;
  o.skip = s.find_skip;
  o.hidden = s.find_hidden;
  o.recursive = s.find_recursive;
  o.one_device = 0;
  o.max_hits = settings::kHitSteps[std::clamp(s.find_hits, 0, 4)];
  o.mode = 1;
  o.compare = 0;
  o.verify = 0;
  o.name_fold = 1;
  o.empty_dirs = 1;
  o.include_folders = 0;
  o.threads = 0;
  return o;
}

}  // namespace

void start() {
  blur_field();
  std::string err;
  if (!search::valid(&err)) {
    message(i18n::T("crit.bad_title"), std::string(i18n::T("crit.bad")) + "\n\n" + i18n::T(err.c_str()));
    return;
  }
  const scan::Options o = options();
  if (!scan::start(o)) return;
  g_screen.state = st_scanning;
  logger::info("Dateisuche gestartet, " + std::to_string(o.roots.size()) + " Suchorte");
  ctx.dirty = true;
}

bool frame(double dt) {
  Screen& g = g_screen;
  const bool easing = g.list.scroll.step(dt);
  if (g.state != st_scanning) return easing;
  g.prog = scan::progress();
  if (scan::running()) return true;
  if (std::shared_ptr<scan::Result> res = scan::take_result()) {
    char secs[64];
    std::snprintf(secs, sizeof secs, "%f", res->seconds);
    const size_t hits = res->found.size();
    take_over(std::move(res));
    logger::info("Dateisuche fertig: " + std::to_string(hits) + " Treffer, " + secs + " s");
  } else {
    // Another holder of the shared scan took it: back to what was shown.
    g.state = g.res ? st_result : st_intro;
  }
  ctx.dirty = true;
  return true;
}

void take_over(std::shared_ptr<scan::Result> r) {
  Screen& g = g_screen;
  g.mark.assign(r->found.size(), 0);
  g.res = std::move(r);
  g.list.scroll = {0, 0};
  g.list.hs.x = 0;
  g.filter.clear();
  g.state = st_result;
  g.rows_dirty = true;
  ctx.dirty = true;
}

void show_result(std::shared_ptr<scan::Result> r) {
  if (r) take_over(std::move(r));
}

bool busy() { return g_screen.state == st_scanning; }

void cancel() { scan::cancel(); }

std::string status_text() {
  const Screen& g = g_screen;
  if (g.state != st_result || !g.res) return "";
  const scan::Result& r = *g.res;
  std::string s = fmt("sum.scanned", count(r.files), count(r.dirs), num(r.seconds, 1));
  if (r.unreadable != 0) s += "  \u00b7  " + fmt("sum.unreadable", count(r.unreadable));
  // Its counts are those of a part of the search only.
  if (r.cancelled) s += std::string("  \u00b7  ") + i18n::T("jobs.st_cancelled");
  return s;
}

void reset() {
  const uint64_t next = g_screen.next_id;
  g_screen = Screen{};
  g_screen.next_id = next;  // tile keys stay apart across cases
}

}  // namespace ui::core::findui
