#include "i18n/theme.h"
#include "ui/screens/search/foot.h"

#include <string>

#include "i18n/i18n.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/widgets.h"
#include "ui/screens/screen_table.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

using i18n::T;

constexpr int icon_of(Icon i) { return static_cast<int>(i); }

// Pause or resume of the shared scan, and the cancel button beside it.
void pause_and_cancel(float x0, float y, float w, float h, void (*cancel)()) {
  const float pw = 0.42f * w;
  const bool paused = scan::paused();
  button({x0, y, pw, h}, ids::kPause, T(paused ? "btn.resume" : "btn.pause"), [paused] { scan::set_paused(!paused); },
         Style::strong, true, icon_of(paused ? Icon::play : Icon::pause), theme::font::sign);
  button({x0 + pw + 8, y, w - pw - 8, h}, ids::kGo, T("btn.cancel_search"), cancel, Style::danger, true,
         icon_of(Icon::stop), theme::font::sign);
}

void as_job(const gfx::Rect& r, Mode m, bool ok) {
  button(r, ids::kAsJob, T("btn.as_job"), [m] { screens().send_to_jobs(m); }, Style::flat, ok,
         icon_of(Icon::history), theme::font::body);
}

}  // namespace

bool screen_busy() {
  const ScreenRow& screen = row(panel_mode());
  return screen.busy && screen.busy();
}

void foot(float x0, float by, float w) {
  const float r1 = by + 14, r2 = by + 66;
  std::string err;
  const bool ok = valid(&err) && !roots().empty();
  const bool busy = screen_busy();
  const Mode m = panel_mode();
  const ScreenRow& screen = row(m);
  switch (m) {
    case Mode::find:
      if (busy)
        pause_and_cancel(x0, r1, w, 44, screen.cancel);
      else
        button({x0, r1, w, 44}, ids::kGo, T("btn.find"), screen.start, Style::primary, ok, icon_of(Icon::search), theme::font::title);
      as_job({x0, r2, w, 30}, m, ok);
      break;
    case Mode::rename:
      if (busy)
        pause_and_cancel(x0, r1, w, 44, screen.cancel);
      else
        button({x0, r1, w, 44}, ids::kGo, T("btn.load_files"), screen.start, Style::strong, ok,
               icon_of(Icon::search), theme::font::sign);
      as_job({x0, r2, w, 30}, m, ok);
      break;
    default: {
      if (busy)
        pause_and_cancel(x0, r1, w, 46, screen.cancel);
      else
        button({x0, r1, w, 46}, ids::kGo, T("btn.search"), screen.start, Style::primary, ok, icon_of(Icon::search),
               theme::font::title);
      const float tw = (w - 8) / 2;
      button({x0, r2, tw, 30}, ids::kTest, T("btn.test_filter_s"), screen.test, Style::flat, ok && !busy,
             icon_of(Icon::eye), theme::font::body);
      as_job({x0 + tw + 8, r2, tw, 30}, m, ok);
      break;
    }
  }
}

}  // namespace ui::core::search
