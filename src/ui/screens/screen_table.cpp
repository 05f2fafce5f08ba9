/*
 * Gathers the screens' own rows and the panel, help and notice entry points into one table of
 * function pointers. The table is built on the first call to screens() and kept for the rest of
 * the run. row(), current_row() and next_mode() read it afresh on each call, so a swapped entry
 * takes effect at once.
 */
#include "ui/screens/screen_table.h"

#include "ui/core/widgets.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/find/find.h"
#include "ui/screens/help/help.h"
#include "ui/screens/jobs/jobs.h"
#include "ui/screens/notice/notice.h"
#include "ui/screens/regex/regex.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/search/search.h"

namespace ui {
namespace {

namespace c = ui::core;

ScreenTable make_table() {
  ScreenTable t;
  for (const ScreenRow* r : {&c::dupesui::row(), &c::renameui::row(), &c::jobsui::row(), &c::findui::row(),
                             &c::regexui::row()}) {
    // Each row names its own slot through mode, so the order of the list above does not matter.
    ScreenRow& row = t.mode[static_cast<int>(r->mode)];
    row = *r;
    // A release still ends a drag the duplicates list may have begun.
    if (!row.mouse_up) row.mouse_up = c::dupesui::mouse_up;
  }
  // Left to right: search, duplicates, rename, regex tester, jobs.
  const Mode order[kModeCount] = {Mode::find, Mode::dupes, Mode::rename, Mode::regex, Mode::jobs};
  for (int i = 0; i < kModeCount; ++i) t.order[i] = order[i];
  t.panel = {c::search::draw, c::search::wheel, c::search::draw_saved, c::search::saved_wheel,
             c::search::ensure_default_root};
  t.help = {c::help::open, c::help::topic_for_mode, c::help::draw, c::help::wheel};
  // The toolkit's "?" marks open the help through this table.
  c::help::set_opener([](int topic) { screens().help.open(topic); });
  t.notice = {c::notice::on_start, c::notice::open_safety, c::notice::open_perm, c::notice::draw,
              c::notice::wheel,    c::notice::is_snap,     c::notice::missing_count};
  t.send_to_jobs = [](Mode m) { c::jobsui::send_from_tab(static_cast<int>(m)); };
  return t;
}

}  // namespace

ScreenTable& screens() {
  static ScreenTable table = make_table();
  return table;
}

const ScreenRow& row(Mode m) { return screens().mode[static_cast<int>(m)]; }

const ScreenRow& current_row() { return row(core::mode()); }

// On the last slot (i + 1) % kModeCount is 0, so the walk wraps to the first tab. A mode absent
// from order also gets the first tab.
Mode next_mode(Mode m) {
  const ScreenTable& t = screens();
  for (int i = 0; i < kModeCount; ++i)
    if (t.order[i] == m) return t.order[(i + 1) % kModeCount];
  return t.order[0];
}

}  // namespace ui
