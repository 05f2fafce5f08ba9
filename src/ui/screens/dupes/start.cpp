// Starting a duplicate search or a filter test, and the busy and cancel
// queries of the search panel. Kept apart from the rest of the screen so the
// panel's tests can stand in for exactly these three.
#include <algorithm>
#include <string>

#include "base/logger.h"
#include "i18n/i18n.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/state.h"
#include "ui/screens/search/search.h"

namespace ui::core::dupesui {

namespace {

// A filter test without a limit still stops here, so it stays quick.
constexpr uint64_t kTestHitCap = 1000;

scan::Options options_for(bool test) {
  const Settings& s = *S;
  scan::Options o;
  o.roots = search::roots();
  o.conds = search::conds();
  o.any = s.dup_any;
  o.skip = s.dup_skip;
  o.hidden = s.dup_hidden;
  o.recursive = 1;
  o.one_device = 0;
  o.max_hits = settings::kHitSteps[std::clamp(s.dup_hits, 0, 4)];
  if (o.max_hits == 0 && test) o.max_hits = kTestHitCap;
  o.mode = test ? 1 : 0;
  o.compare = std::clamp(s.dup_compare, 0, 2);
  o.verify = s.dup_verify;
  o.name_fold = 1;
  o.empty_dirs = s.dup_empty_dirs;
  o.include_folders = 0;
  o.threads = 0;
  return o;
}

}  // namespace

void start_search(bool test) {
  blur_field();
  std::string err;
  if (!search::valid(&err)) {
    message(i18n::T("crit.bad_title"), std::string(i18n::T("crit.bad")) + "\n\n" + i18n::T(err.c_str()));
    return;
  }
  const scan::Options o = options_for(test);
  if (!scan::start(o)) return;
  Screen& g = g_screen;
  g.state = st_scanning;
  g.spin = 0;
  g.filter_test = test;
  g.prog = scan::Progress{};
  logger::info(std::string(test ? "Filter testen" : "Duplikatsuche") + " gestartet, " + std::to_string(o.roots.size()) +
               " Suchorte");
  ctx.dirty = true;
}

bool busy() { return scan::running() || g_screen.state == st_scanning; }

void cancel() { scan::cancel(); }

}  // namespace ui::core::dupesui
