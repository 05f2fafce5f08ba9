// The safety notice shown at start until acknowledged once, and the bullet
// paragraph painter it uses.
#include <algorithm>
#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/notice/ids.h"
#include "ui/screens/notice/internal.h"
#include "ui/screens/notice/notice.h"
#include "ui/screens/screen_table.h"

namespace ui::core::notice {
namespace {

using i18n::T;

// Four bytes in UTF-8, three for the dot and one for the space; bullets() relies on that 4 when it
// compares and cuts.
constexpr const char* kBullet = "• ";
constexpr int kSafetyTopic = 8;
constexpr float kIndent = 16;

// OK and the close cross: stored, then the permissions follow when missing.
void acknowledge() {
  S->safety_seen = true;
  changed();
  ctx.ov = Overlay::none;
  // Probed again because the permissions may have changed while the safety notice was open.
  refresh_missing();
  if (!missing().empty()) open_perm();
  ctx.dirty = true;
}

// Counts as acknowledging too, but goes to the help without the permission check; on_start() makes
// that check at the next start.
void more() {
  S->safety_seen = true;
  changed();
  screens().help.open(kSafetyTopic);
}

}  // namespace

void open_safety() {
  blur_field();
  ctx.dirty = true;
  open_overlay(Overlay::safety);
}

// Walks the text line by line, and with draw false only adds up heights. draw_safety() calls it
// once to measure and once to paint; both calls must pass the same width, or the dialog's size and
// the side bar would not fit the text. Each line adds its height plus 5, the last one too: two
// lines of 20 return 50. Empty text counts as one empty line.
float bullets(float x, float y, float w, const std::string& text, bool draw) {
  const theme::Palette& pal = theme::palette();
  const bool rtl = i18n::rtl();
  float total = 0;
  size_t from = 0;
  while (true) {
    const size_t end = text.find('\n', from);
    const std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const bool bullet = line.compare(0, 4, kBullet) == 0;
    const std::string body = bullet ? line.substr(4) : line;
    const float indent = bullet ? kIndent : 0;
    const float width = w - indent;
    const float h = gfx::wrapped_height(body, theme::font::body, width);
    if (draw) {
      // In right-to-left text the dot moves to the right edge and the text keeps x; the narrower
      // width leaves the indent free on that side.
      if (bullet) gfx::fill_circle(rtl ? x + w - 4 : x + 4, y + total + 9, 2.5f, pal.text_dim);
      wrapped({rtl ? x : x + indent, y + total, width, h + 2}, body, theme::font::body, pal.text, gfx::left);
    }
    total += h + 5;
    if (end == std::string::npos) return total;
    from = end + 1;
  }
}

void draw_safety() {
  const theme::Palette& pal = theme::palette();
  shade();
  const float dw = std::min(ctx.W - 40, 640.f);
  const float cw = dw - 44;
  const std::string intro = T("safety.intro");
  const std::string points = T("safety.points");
  const float hi = gfx::wrapped_height(intro, theme::font::dialog, cw);
  const float hp = bullets(0, 0, cw - 28, points, false);
  // 154 is 60 from the dialog's top to the intro, 16 between the intro and the points, and 78
  // below them, where the buttons start 54 above the bottom edge.
  const gfx::Rect D = dialog_rect(dw, std::min(hi + hp + 154, ctx.H - 30));
  dialog_frame(D, T("safety.title"), true);
  // Over the frame's own cross (and all of it): closing acknowledges too.
  add_hit({D.x + D.w - 46, D.y + 10, 34, 34}, ids::kClose, acknowledge, ui::Cursor::hand);

  const float x0 = D.x + 22;
  const float y0 = D.y + 60;
  const float h = wrapped({x0, y0, cw, hi + 2}, intro, theme::font::dialog, pal.text_strong, gfx::left);
  const float yb = y0 + h + 16;
  gfx::fill_rect({x0, yb, 3, hp}, pal.warning);
  bullets(x0 + 16, yb, cw - 28, points, true);

  const float by = D.y + D.h - 54;
  const std::string ok = T("safety.ok");
  const float bw = std::max(140.f, button_width(ok, false, theme::font::dialog));
  button({D.x + D.w - 22 - bw, by, bw, 36}, ids::kSafetyOk, ok, acknowledge, Style::strong, true, -1,
         theme::font::dialog);
  const std::string more_label = T("safety.more");
  button({x0, by, button_width(more_label, false, theme::font::body), 36}, ids::kSafetyMore, more_label, more,
         Style::flat, true, -1, theme::font::body);
}

}  // namespace ui::core::notice
