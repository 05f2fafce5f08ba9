// Buttons, labels and choice controls: looks by style and state, regions and
// ids, the disabled forms, segments, chips, titles and highlighted names.
#include "ui/core/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widget_probe.h"

namespace {

using namespace ui::core;
using probe::Probe;

struct WidgetsTest : probe::ToolkitTest {};

// Every device pixel of a w x h logical area at (x, y).
std::vector<uint32_t> pixels(Probe& p, gfx::Rect r) {
  std::vector<uint32_t> v;
  for (int y = static_cast<int>(r.y * p.scale); y < (r.y + r.h) * p.scale; ++y)
    for (int x = static_cast<int>(r.x * p.scale); x < (r.x + r.w) * p.scale; ++x)
      v.push_back(p.canvas->px(x, y));
  return v;
}

// Leftmost logical column in r whose pixel differs from the background.
float first_ink_x(Probe& p, gfx::Rect r, uint32_t bg) {
  for (float x = r.x; x < r.x + r.w; x += 0.5f)
    for (float y = r.y; y < r.y + r.h; y += 0.5f)
      if (p.px(x, y) != bg) return x;
  return -1;
}

TEST_F(WidgetsTest, ButtonStylesAndStates) {
  for (float scale : {1.f, 2.f}) {
    for (bool dark : {true, false}) {
      SCOPED_TRACE(std::to_string(scale) + (dark ? " dark" : " light"));
      theme::set_dark(dark);
      Probe p(400, 200, scale);
      const gfx::Rect r{20, 20, 120, 36};
      const uint32_t* pal = theme::colors();
      // strong is pixel-identical to primary.
      p.base([&] { button(r, "b", "Save", [] {}, Style::primary, true, -1, 14); });
      auto primary = pixels(p, r);
      p.base([&] { button(r, "b", "Save", [] {}, Style::strong, true, -1, 14); });
      EXPECT_EQ(pixels(p, r), primary);
      EXPECT_EQ(p.px(r.x + 4, r.y + 18), accent());
      // danger is red.
      p.base([&] { button(r, "b", "Delete", [] {}, Style::danger, true, -1, 14); });
      EXPECT_EQ(p.px(r.x + 4, r.y + 18), dark ? 0xffd0453au : 0xffc42b1cu);
      // flat unhovered draws only its text: the corners keep the background.
      p.base([&] { button(r, "b", "Flat", [] {}, Style::flat, true, -1, 14); });
      EXPECT_EQ(p.px(r.x + 4, r.y + 4), pal[0]);
      // normal: control background, and the hovered background after hover.
      p.base([&] { button(r, "b", "Normal", [] {}, Style::normal, true, -1, 14); });
      EXPECT_EQ(p.px(r.x + 4, r.y + 18), pal[22]);
      ctx.mx = r.x + 10, ctx.my = r.y + 10;
      set_hover_from_mouse();
      p.base([&] { button(r, "b", "Normal", [] {}, Style::normal, true, -1, 14); });
      EXPECT_EQ(p.px(r.x + 4, r.y + 18), pal[23]);
      // A disabled button never looks hovered.
      p.base([&] { button(r, "b", "Normal", [] {}, Style::normal, false, -1, 14); });
      EXPECT_EQ(p.px(r.x + 4, r.y + 18), pal[22]);
      ctx.mx = ctx.my = -1;
      set_hover_from_mouse();
    }
  }
}

TEST_F(WidgetsTest, DisabledIconButtonSwallowsClicksAndCentresTheIcon) {
  Probe p(400, 200);
  const gfx::Rect r{20, 20, 100, 40};
  int runs = 0;
  p.base([&] { button(r, "b", "", [&] { ++runs; }, Style::normal, false, static_cast<int>(Icon::stop), 14); });
  const Hit* h = hit_at(70, 40);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, "");
  EXPECT_FALSE(h->fn);
  EXPECT_EQ(h->cursor, ui::Cursor::arrow);
  p.press(70, 40);
  EXPECT_EQ(runs, 0);
  // Icon size min(0.55 h, 18) = 18, centred: left = 20 + (100 - 18) / 2.
  const float left = r.x + (r.w - 18) / 2;
  const float ink = first_ink_x(p, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, theme::colors()[22]);
  EXPECT_NEAR(ink, left + 0.2f * 18, 1.0f);
  // The enabled button runs its callback through its id.
  p.base([&] { button(r, "b", "Go", [&] { ++runs; }, Style::primary, true, static_cast<int>(Icon::play), 14); });
  p.click("b");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(hit_at(70, 40)->cursor, ui::Cursor::hand);
}

TEST_F(WidgetsTest, WidthsAreMeasuredBold) {
  EXPECT_FLOAT_EQ(button_width("OK", false, 13), gfx::text_width("OK", 13, true) + 30);
  EXPECT_FLOAT_EQ(button_width("OK", true, 13), gfx::text_width("OK", 13, true) + 54);
  EXPECT_FLOAT_EQ(chip_width("Images", true), gfx::text_width("Images", 12, true) + 44);
}

TEST_F(WidgetsTest, IconButtonDisabledFallsThrough) {
  Probe p(400, 200);
  int under = 0, over = 0;
  p.base([&] {
    add_hit({0, 0, 400, 200}, "under", [&] { ++under; }, ui::Cursor::hand);
    icon_button({20, 20, 30, 30}, "x", Icon::cross, [&] { ++over; }, false, 0);
  });
  p.press(35, 35);
  EXPECT_EQ(under, 1);
  p.base([&] { icon_button({20, 20, 30, 30}, "x", Icon::cross, [&] { ++over; }, true, 0); });
  p.click("x");
  EXPECT_EQ(over, 1);
}

TEST_F(WidgetsTest, CheckBoxesAndToggles) {
  Probe p(400, 200);
  int runs = 0;
  p.base([&] {
    checkbox({20, 20, 200, 24}, "c.off", 0, "Off", [&] { ++runs; }, false);
    toggle({20, 60, 200, 24}, "t", true, "On", [&] { ++runs; });
    checkbox({20, 100, 200, 24}, "c.mixed", 2, "Some", [&] { ++runs; }, true);
  });
  EXPECT_FALSE(p.has("c.off"));
  p.click("t");
  p.click("c.mixed");
  EXPECT_EQ(runs, 2);
  // Box fill: entry 24 when empty, the accent when on; the mixed bar is white.
  EXPECT_EQ(p.px(22, 32), theme::colors()[24]);
  EXPECT_EQ(p.px(24, 77), accent());
  EXPECT_EQ(p.px(28, 112), 0xffffffffu);
}

TEST_F(WidgetsTest, SegmentedIdsClicksAndBadSelection) {
  Probe p(400, 200);
  std::vector<int> picked;
  const gfx::Rect r{10, 10, 300, 30};
  p.base([&] { segmented(r, "seg", {"One", "Two", "Three"}, 1, [&](int i) { picked.push_back(i); }, 12); });
  auto m = p.hit_map();
  ASSERT_TRUE(m.count("seg#0") && m.count("seg#1") && m.count("seg#2"));
  EXPECT_NEAR(m["seg#2"].x, 210, 2);
  p.click("seg#2");
  p.click("seg#0");
  EXPECT_EQ(picked, (std::vector<int>{2, 0}));
  // The selected segment carries the accent outline at its edges.
  EXPECT_EQ(p.px(150, 10.5f), accent());

  p.base([&] { segmented(r, "seg", {"One", "Two"}, 5, [&](int) {}, 12); });
  EXPECT_NE(p.px(r.x + 60, 10.5f), accent());
  p.base([&] { segmented(r, "empty", {}, 0, [&](int) {}, 12); });
  EXPECT_TRUE(p.hit_map().empty());
}

TEST_F(WidgetsTest, ChipWarnWinsOverOn) {
  Probe p(400, 200);
  p.base([&] {
    chip({10, 10, 100, 28}, "a", "Both", true, [] {}, -1, true);
    chip({10, 50, 100, 28}, "b", "Warn", false, [] {}, -1, true);
    chip({10, 90, 100, 28}, "c", "On", true, [] {}, -1, false);
  });
  EXPECT_EQ(p.px(14, 14), p.px(14, 54));
  EXPECT_NE(p.px(14, 14), p.px(14, 94));
  EXPECT_EQ(p.px(10.5f, 24), mark_color());
  EXPECT_EQ(p.px(10.5f, 104), accent());
  EXPECT_TRUE(p.has("a") && p.has("b") && p.has("c"));
}

TEST_F(WidgetsTest, SectionTitlePlacesNumberAndTitle) {
  Probe p(400, 100);
  const uint32_t bg = theme::colors()[0];
  p.base([&] { section_title({20, 10, 300, 30}, 0, "Title"); });
  EXPECT_NEAR(first_ink_x(p, {20, 10, 300, 30}, bg), 20, 2.5f);
  p.base([&] { section_title({20, 10, 300, 30}, 12, "Title"); });
  // "12." fits the 22-unit cell (clipped), the title starts at r.x + 32.
  EXPECT_NEAR(first_ink_x(p, {20, 10, 300, 30}, bg), 20, 2.5f);
  EXPECT_EQ(first_ink_x(p, {42, 10, 10, 30}, bg), -1);
  EXPECT_NEAR(first_ink_x(p, {42, 10, 100, 30}, bg), 52, 2.5f);
}

TEST_F(WidgetsTest, NameWithSpansHighlightsSortedNonOverlappingRanges) {
  Probe p(400, 40);
  const uint32_t span = 0xffe0a000;
  const std::string name = "abcdefghij";
  p.base([&] { name_with_spans(10, 300, 30, name, {{5, 3}, {0, 2}, {6, 4}}, theme::colors()[6], span, false); });
  // Underlines (row_h / 2 + 9 .. + 11): ab, then fgh, then the overlap ij.
  const float m = gfx::text_width("n", 12, true);
  const float ab = std::max(m, gfx::text_width("ab", 12, true));
  const float cde = gfx::text_width("cde", 12, false);
  const float fgh = std::max(m, gfx::text_width("fgh", 12, true));
  const float ij = std::max(m, gfx::text_width("ij", 12, true));
  const float y = 25;
  EXPECT_EQ(p.px(11, y), span);
  EXPECT_EQ(p.px(10 + ab - 1, y), span);
  EXPECT_NE(p.px(10 + ab + cde / 2, y), span);
  EXPECT_EQ(p.px(10 + ab + cde + 1, y), span);
  EXPECT_EQ(p.px(10 + ab + cde + fgh + ij - 1, y), span);
  EXPECT_NE(p.px(10 + ab + cde + fgh + ij + 3, y), span);

  // A one-letter highlight is at least as wide as a bold "n".
  p.base([&] { name_with_spans(10, 300, 30, "il", {{0, 1}}, theme::colors()[6], span, false); });
  EXPECT_EQ(p.px(10 + m - 0.5f, y), span);

  // Too wide: middle-ellipsized, no highlights; a span past the end is cut.
  p.base([&] { name_with_spans(10, 40, 30, "averyveryverylongname.txt", {{0, 5}}, theme::colors()[6], span, false); });
  EXPECT_NE(p.px(11, y), span);
  p.base([&] { name_with_spans(10, 300, 30, "abc", {{1, static_cast<size_t>(-1)}}, theme::colors()[6], span, false); });
  EXPECT_EQ(p.px(10 + gfx::text_width("a", 12, false) + 1, y), span);
}

}  // namespace
