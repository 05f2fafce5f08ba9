// The two panels shown before a result exists: the intro and the scanning
// panel (its moving parts are live content).
#include <algorithm>
#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/scan.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/widgets.h"
#include "ui/core/logo.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

void draw_intro(const gfx::Rect& r) {
  const uint32_t* pal = theme::colors();
  const uint32_t accent = pal[9];
  panel(r, 10);
  const float cx = r.x + r.w / 2;
  float y = r.y + std::max(30.0f, 0.12f * r.h);
  gfx::push_translate(cx - 48, y, 1);
  ui::paint_logo(96);
  gfx::pop_translate();
  y += 116;
  label({r.x, y, r.w, 34}, T("intro.title"), 24, pal[8], gfx::center, true);
  y += 40;
  wrapped({r.x + 0.15f * r.w, y, 0.7f * r.w, 60}, T("intro.text"), 14, pal[7], gfx::center);
  const float top = y + 70;
  float c = (r.w - 80) / 3, step = 0, half = 0;
  if (c < 220) {
    step = c + 20;
    half = (3 * c + 40) / 2;
  } else {
    c = 220, step = 240, half = 350;
  }
  const float x0 = cx - half;
  static const char* const kSteps[3][2] = {{"intro.s1", "intro.s1t"}, {"intro.s2", "intro.s2t"}, {"intro.s3", "intro.s3t"}};
  for (int i = 0; i < 3; ++i) {
    const float x = x0 + i * step;
    label({x, top, c, 30}, std::to_string(i + 1), 22, accent, gfx::center, true);
    label({x, top + 34, c, 22}, T(kSteps[i][0]), 14, pal[8], gfx::center, true);
    wrapped({x + 12, top + 60, c - 24, 60}, T(kSteps[i][1]), 10.5f, pal[7], gfx::center);
    if (i < 2) {
      const float xd = x0 + (i + 1) * step;
      gfx::line(xd - 10, top + 4, xd - 10, top + 110, pal[4], 1);
    }
  }
}

void draw_scanning(const gfx::Rect& r) {
  const Screen& g = g_screen;
  const uint32_t* pal = theme::colors();
  const uint32_t accent = pal[9];
  panel(r, 10);
  const float cx = r.x + r.w / 2;
  label({r.x, r.y + 24, r.w, 30}, T(g.filter_test ? "scan.title_test" : "scan.title"), 20, pal[8], gfx::center, true);
  static const char* const kSteps[4] = {"scan.p_walk", "scan.p_sizes", "scan.p_partial", "scan.p_full"};
  const int n = g.filter_test || S->dup_compare != 0 ? 1 : 4;
  const int phase = g.prog.phase;
  const int k = phase == scan::walk ? 0 : phase == scan::sizes ? 1 : phase == scan::partial ? 2 : 3;
  float w = 150;
  for (int i = 0; i < n; ++i) w = std::max(w, gfx::text_width(T(kSteps[i]), 12, true) + 80);
  const float col = std::min((r.w - 40) / n, w);
  const float x0 = cx - n * col / 2;
  const float y = r.y + 0.58f * r.h + 36;
  for (int i = 0; i < n; ++i) {
    const float x = x0 + i * col;
    const gfx::Rect box{x + 3, y + 1, 22, 22};
    const std::string digit = std::to_string(i + 1);
    if (i < k) {
      gfx::stroke_round_rect(box, 2, keep_color(), 1);
      icon(Icon::check, x + 5, y + 3, 18, keep_color());
    } else if (i == k) {
      gfx::stroke_round_rect(box, 2, accent, 1);
      label({x + 2, y, 24, 24}, digit, 12, accent, gfx::center, true);
    } else {
      gfx::stroke_round_rect(box, 2, pal[4], 1);
      label({x + 2, y, 24, 24}, digit, 12, pal[7], gfx::center, true);
    }
    const bool current = i == k;
    label_el({x + 32, y, col - 40, 24}, T(kSteps[i]), 12, current ? pal[8] : pal[7], gfx::at_end, gfx::left, current);
    if (i + 1 < n) {
      const float t = x + 32 + gfx::text_width(T(kSteps[i]), 12, current) + 12;
      const float e = x + col - 6;
      if (e - t >= 10) gfx::line(std::max(x + col - 26, t), y + 12, e, y + 12, pal[4], 1.5f);
    }
  }
  static const char* const kCaptions[4] = {"scan.dirs", "scan.files", "scan.hits", "scan.groups"};
  for (int j = 0; j < 4; ++j)
    label({cx - 300 + 150.0f * j, y + 80, 150, 18}, T(kCaptions[j]), 10.5f, pal[7], gfx::center, false);
}

}  // namespace ui::core::dupesui
