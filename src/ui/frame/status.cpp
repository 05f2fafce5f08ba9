// The status line at the foot of the window: what runs or what the mode
// is ready for, and the unreadable-paths and snap permission buttons.
#include <algorithm>
#include <string>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/plan.h"
#include "search/job.h"
#include "store/jobs.h"
#include "store/settings.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_state.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/find/find.h"
#include "ui/screens/notice/notice.h"

namespace ui {
namespace {

using i18n::T;

// Lets a screen's own text win; the translated ready line stands in when that text is empty.
std::string or_ready(const std::string& screen_text, const char* ready_key) {
  return screen_text.empty() ? std::string(T(ready_key)) : screen_text;
}

// A small pill button of the status line with its hover look.
void pill(const gfx::Rect& r, const std::string& id, uint32_t idle, void (*fn)()) {
  gfx::fill_round_rect(r, 2, core::hovered(id) ? theme::colors()[23] : idle);
  core::add_hit(r, id, fn, Cursor::hand);
}

}  // namespace

std::string status_text() {
  // The first match wins: a scan or job hides a file action, and either hides the mode's own text.
  if (scan::running() || jobs::running_count() > 0) return T("status.searching");
  if (ops::running()) return T("status.working");
  switch (core::S->mode) {
    case 2: return core::fmt("jobs.cpu", core::count(scan::cores()), core::count(jobs::running_count()));
    case 0: return or_ready(core::dupesui::status_text(), "status.ready_dupes");
    case 3: return or_ready(core::findui::status_text(), "status.ready_find");
    case 4: return T("rx.intro");
    // Mode 1 ends here, as does a value outside 0..4.
    default: return T("status.ready_rename");
  }
}

void draw_status() {
  const uint32_t* pal = theme::colors();
  const float W = core::ctx.W, H = core::ctx.H;
  const bool snap = core::notice::is_snap();
  gfx::fill_rect({0, H - 28, W, 28}, theme::dark() ? 0xff2b2b2b : 0xfff7f7f7);
  gfx::line(0, H - 28 + 0.5f, W, H - 28 + 0.5f, pal[4], 1);
  const std::string s = status_text();
  // Inside a snap 240 units stay free at the right for the permission button; longer text is cut
  // with an ellipsis.
  core::label_el({14, H - 28, W - 28 - (snap ? 240 : 0), 28}, s, 10.5f, pal[7], gfx::Ellipsize::at_end,
                 gfx::Align::left, false);

  if (core::S->mode == 0 && core::dupesui::has_errors()) {
    const std::string label = T("status.show_unreadable");
    // Follows the status text by 24, but starts no further right than 60% of the width: 768 at
    // 1280.
    const float bx = std::min(0.6f * W, 14 + gfx::text_width(s, 10.5f, false) + 24);
    const gfx::Rect r{bx, H - 24, gfx::text_width(label, 10.5f, true) + 16, 20};
    pill(r, "st.err", theme::with_alpha(pal[25], 0.14f), core::dupesui::show_errors);
    core::label(r, label, 10.5f, pal[25], gfx::Align::center, true);
  }

  if (snap) {
    const std::string label = T("perm.open");
    const int missing = core::notice::missing_count();
    // 8 of padding on each side, plus 18 for the dot when a permission is missing.
    const float bw = 16 + gfx::text_width(label, 10.5f, true) + (missing > 0 ? 18 : 0);
    // Anchored 14 from the right edge, so a wider label grows to the left.
    const gfx::Rect r{W - 14 - bw, H - 24, bw, 20};
    const uint32_t colour = missing > 0 ? pal[25] : core::accent();
    pill(r, "st.perm", theme::with_alpha(colour, 0.12f), core::notice::open_perm);
    float tx = r.x + 8;
    if (missing > 0) {
      gfx::fill_circle(tx + 5, r.y + 10, 4, pal[25]);
      tx += 18;
    }
    // The label's width comes out at the text's plus 2 with or without the dot: text + 16 - 8 - 6,
    // or text + 34 - 26 - 6.
    core::label({tx, r.y, bw - (tx - r.x) - 6, 20}, label, 10.5f, colour, gfx::Align::left, true);
  }
}

}  // namespace ui
