// The regex tester painted into an image surface where the frame puts it in
// a 1280 x 720 window (over the panel and content area), with the overlay
// layer over it, and driven by hit id.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/frame/layout.h"
#include "ui/frame/ui.h"
#include "ui/screen_probe.h"
#include "ui/screens/regex/eval.h"
#include "ui/screens/regex/ids.h"
#include "ui/screens/regex/regex.h"
#include "ui/screens/regex/state.h"

namespace regex_test {

namespace regexui = ui::core::regexui;
namespace ids = ui::core::regexui::ids;

inline gfx::Rect area() {
  const ui::FrameLayout L = ui::layout_for(1280, 720);
  return {L.panel.x, L.panel.y, L.content.x + L.content.w - L.panel.x, L.panel.h};
}

struct RegexTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    regexui::g_screen = {};
    s.mode = static_cast<int>(ui::Mode::regex);
  }
  void draw() override { regexui::draw_base(area()); }
  void clear() override {
    regexui::g_screen = {};
    ui::core::ctx.toast = {};
  }

  // Focuses the field id (a click selects its whole text) and types text
  // over it.
  void type_into(const std::string& id, const std::string& text) {
    click(id);
    ui::on_text(text);
    paint();
  }
  const regexui::Evaluation& eval() { return regexui::evaluate(s); }

  // Pixels of colour c (alpha ignored) in the logical rectangle r.
  int count_colour(const gfx::Rect& r, uint32_t c) {
    int n = 0;
    for (float y = r.y; y < r.y + r.h; ++y)
      for (float x = r.x; x < r.x + r.w; ++x) n += (p.px(x, y) & 0xffffff) == (c & 0xffffff);
    return n;
  }
  // The part of sample row i right of its field, up to its delete button.
  gfx::Rect result_area(size_t i) {
    const gfx::Rect f = p.box(ids::sample(i)), d = p.box(ids::sample_del(i));
    return {f.x + f.w + 10, f.y - 4, d.x - f.x - f.w - 12, 40};
  }
  // The status line: 34 below the flag chips, from the fields' left edge to
  // the add button's right edge.
  gfx::Rect status_area() {
    const gfx::Rect c = p.box(ids::kCase), s = p.box(ids::sample(0)), a = p.box(ids::kAdd);
    return {s.x, c.y + 34, a.x + a.w - s.x, 22};
  }
};

}  // namespace regex_test
