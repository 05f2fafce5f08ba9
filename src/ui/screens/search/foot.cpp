/*
 * Paints the two button rows at the foot of the search panel and wires them to the current mode's
 * screen. foot() first asks valid() and the root list whether the setup can run, then
 * screen_busy() whether work is under way. While busy, pause and cancel take the start button's
 * place; otherwise the setup check decides whether start is enabled. The row below offers the same
 * setup as a job, beside a test run in duplicates mode.
 */
#include "ui/screens/search/foot.h"

#include <string>

#include "i18n/i18n.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/find/find.h"
#include "ui/screens/jobs/jobs.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

using i18n::T;

constexpr int icon_of(Icon i) { return static_cast<int>(i); }

// Pause or resume of the shared scan, and the cancel button beside it.
void pause_and_cancel(float x0, float y, float w, float h, void (*cancel)()) {
  // With w = 300 pause gets 126 and cancel the remaining 166 after a gap of 8.
  const float pw = 0.42f * w;
  // The click sets the opposite of the state painted, so it does what the label said even if the
  // scan's state has changed since.
  const bool paused = scan::paused();
  button({x0, y, pw, h}, ids::kPause, T(paused ? "btn.resume" : "btn.pause"), [paused] { scan::set_paused(!paused); },
         Style::strong, true, icon_of(paused ? Icon::play : Icon::pause), 15);
  button({x0 + pw + 8, y, w - pw - 8, h}, ids::kGo, T("btn.cancel_search"), cancel, Style::danger, true,
         icon_of(Icon::stop), 15);
}

// Enabled by ok alone, so the button stays usable while the screen is busy.
void as_job(const gfx::Rect& r, int mode, bool ok) {
  button(r, ids::kAsJob, T("btn.as_job"), [mode] { jobsui::send_from_tab(mode); }, Style::flat, ok,
         icon_of(Icon::history), 12);
}

}  // namespace

bool screen_busy() {
  switch (S->mode) {
    case 1: return renameui::busy();
    case 3: return findui::busy();
    default: return dupesui::busy();
  }
}

void foot(float x0, float by, float w) {
  const float r1 = by + 14, r2 = by + 66;
  std::string err;
  // This gates the start, test and job buttons; pause and cancel stay enabled while work runs,
  // even if the setup is edited into an invalid one.
  const bool ok = valid(&err) && !roots().empty();
  const bool busy = screen_busy();
  switch (S->mode) {
    case 3:
      if (busy)
        pause_and_cancel(x0, r1, w, 44, findui::cancel);
      else
        button({x0, r1, w, 44}, ids::kGo, T("btn.find"), findui::start, Style::primary, ok, icon_of(Icon::search), 16);
      as_job({x0, r2, w, 30}, 3, ok);
      break;
    case 1:
      if (busy)
        pause_and_cancel(x0, r1, w, 44, renameui::cancel);
      else
        button({x0, r1, w, 44}, ids::kGo, T("btn.load_files"), renameui::load_files, Style::strong, ok,
               icon_of(Icon::search), 15);
      as_job({x0, r2, w, 30}, 1, ok);
      break;
    default: {
      if (busy)
        pause_and_cancel(x0, r1, w, 46, dupesui::cancel);
      else
        button({x0, r1, w, 46}, ids::kGo, T("btn.search"), [] { dupesui::start_search(false); }, Style::primary, ok,
               icon_of(Icon::search), 16);
      const float tw = (w - 8) / 2;
      button({x0, r2, tw, 30}, ids::kTest, T("btn.test_filter_s"), [] { dupesui::start_search(true); }, Style::flat,
             ok && !busy, icon_of(Icon::eye), 12);
      as_job({x0 + tw + 8, r2, tw, 30}, 0, ok);
      break;
    }
  }
}

}  // namespace ui::core::search
