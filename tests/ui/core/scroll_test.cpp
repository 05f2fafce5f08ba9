// Scrolling: the ease, thumb sizes and positions, grab zones, dragging with
// an overlay open, and the horizontal bar's press zone.
#include "ui/core/scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/core/hit.h"

namespace {

using namespace ui::core;

struct ScrollTest : ::testing::Test {
  void SetUp() override {
    reset();
    ctx.ov = Overlay::none;
    ctx.mx = ctx.my = -1;
    ctx.dirty = false;
  }
  void TearDown() override { reset(); }
};

TEST_F(ScrollTest, StepEasesAndSnapsWithinHalfAUnit) {
  Scroll s;
  s.target = 100;
  EXPECT_TRUE(s.step(1.0 / 60));
  EXPECT_NEAR(s.pos, 25.92f, 0.01f);

  Scroll near;
  near.target = 0.4f;
  EXPECT_FALSE(near.step(1.0 / 60));
  EXPECT_FLOAT_EQ(near.pos, 0.4f);

  Scroll settle;
  settle.target = 50;
  int frames = 0;
  while (settle.step(1.0 / 60) && frames < 1000) ++frames;
  EXPECT_FLOAT_EQ(settle.pos, 50);
  EXPECT_LT(frames, 40);
}

TEST_F(ScrollTest, ClampKeepsOffsetsInsideTheContent) {
  Scroll s{-5, 900};
  s.clamp(1000, 300);
  EXPECT_FLOAT_EQ(s.pos, 0);
  EXPECT_FLOAT_EQ(s.target, 700);
  s.clamp(100, 300);  // content smaller than the view
  EXPECT_FLOAT_EQ(s.target, 0);

  HScroll h;
  h.x = 50;
  h.content = 200;
  h.view = 300;
  h.clamp();
  EXPECT_FLOAT_EQ(h.x, 0);
  h.content = 500;
  h.x = 900;
  h.clamp();
  EXPECT_FLOAT_EQ(h.x, 200);
}

TEST_F(ScrollTest, ABarAppearsOnlyWhenContentExceedsTheTrackByMoreThanOne) {
  const gfx::Rect track{0, 0, 200, 100};
  std::vector<ui::Fill> fills;
  vbars_begin(0);
  scrollbar(track, 101, 0, &fills, [](float) {});
  EXPECT_TRUE(fills.empty());
  EXPECT_FALSE(vbar_over(195, 50));
  scrollbar(track, 102, 0, &fills, [](float) {});
  EXPECT_EQ(fills.size(), 1u);
  EXPECT_TRUE(vbar_over(195, 50));
}

TEST_F(ScrollTest, ThumbSizeAndPositionFollowTheScroll) {
  const gfx::Rect track{10, 20, 200, 100};
  struct Case { float content, scroll, top, h; } cases[] = {
      {10000, 0, 20 + 2, 28 - 4},            // minimum thumb
      {10000, 9900, 20 + 72 + 2, 28 - 4},    // ends at the track's bottom, inset by 2
      {10000, 20000, 20 + 72 + 2, 28 - 4},   // beyond the end: clamped
      {200, 0, 20 + 2, 50 - 4},              // natural thumb h * h / content
      {200, 50, 20 + 25 + 2, 50 - 4},
  };
  for (const auto& c : cases) {
    std::vector<ui::Fill> fills;
    scrollbar(track, c.content, c.scroll, &fills, nullptr);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0].rect.y, c.top) << c.content << " " << c.scroll;
    EXPECT_FLOAT_EQ(fills[0].rect.h, c.h);
    EXPECT_FLOAT_EQ(fills[0].rect.x, 210 - 8);
    EXPECT_FLOAT_EQ(fills[0].rect.w, 6);
  }
}

TEST_F(ScrollTest, TheHoveredOrDraggedBarIsWiderAndStronger) {
  const gfx::Rect track{0, 0, 200, 100};
  std::vector<ui::Fill> fills;
  ctx.mx = 190, ctx.my = 50;
  vbars_begin(0);
  scrollbar(track, 1000, 0, &fills, [](float) {});
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_FLOAT_EQ(fills[0].rect.x, 190);
  EXPECT_FLOAT_EQ(fills[0].rect.w, 8);
  EXPECT_EQ(fills[0].color >> 24, 140u);  // 0.55 alpha
  // Without a setter the bar is never active.
  fills.clear();
  scrollbar(track, 1000, 0, &fills, nullptr);
  EXPECT_EQ(fills[0].color >> 24, 82u);  // 0.32 alpha
}

TEST_F(ScrollTest, PressingTheGrabZoneJumpsAndDraggingFollows) {
  const gfx::Rect track{0, 0, 200, 100};
  float offset = -1;
  auto paint = [&] {
    std::vector<ui::Fill> fills;
    vbars_begin(0);
    scrollbar(track, 10000, offset, &fills, [&](float v) { offset = v; });
  };
  paint();
  struct Case { float x, y; bool grabs; float want; } cases[] = {
      {186, 0, true, 0},        // 14 left of the right edge, at the top
      {200, 100, true, 9900},   // bottom: the end
      {202, 50, true, 9900 * (50 - 14) / 72.0f},
      {185, 50, false, -1},     // 15 left: outside
      {203, 50, false, -1},
      {190, 101, false, -1},
  };
  for (const auto& c : cases) {
    offset = -1;
    EXPECT_EQ(vbar_press(c.x, c.y), c.grabs) << c.x << "," << c.y;
    if (c.grabs) {
      EXPECT_NEAR(offset, c.want, 0.5f) << c.x << "," << c.y;
    }
    vbar_release();
  }
  // A drag survives repaints that empty the lists, and follows the mouse.
  ASSERT_TRUE(vbar_press(195, 14));
  EXPECT_NEAR(offset, 0, 0.01f);
  vbars_begin(0);
  EXPECT_TRUE(vbar_drag(14 + 36));
  EXPECT_NEAR(offset, 4950, 0.5f);
  EXPECT_TRUE(vbar_over(0, 0));
  vbar_release();
  EXPECT_FALSE(vbar_drag(60));
}

TEST_F(ScrollTest, WithAnOverlayOpenOnlyOverlayBarsAreTaken) {
  float base = -1, over = -1;
  std::vector<ui::Fill> fills;
  vbars_begin(0);
  scrollbar({0, 0, 200, 100}, 1000, 0, &fills, [&](float v) { base = v; });
  vbars_begin(2);
  scrollbar({300, 0, 200, 100}, 1000, 0, &fills, [&](float v) { over = v; });
  open_overlay(Overlay::settings);
  EXPECT_FALSE(vbar_press(195, 50));
  EXPECT_EQ(base, -1);
  EXPECT_TRUE(vbar_press(495, 50));
  EXPECT_GE(over, 0);
  vbar_release();
  ctx.ov = Overlay::none;
  EXPECT_TRUE(vbar_press(195, 50));
  EXPECT_GE(base, 0);
}

TEST_F(ScrollTest, HorizontalBarPressZoneThumbAndDrag) {
  const gfx::Rect list{100, 0, 400, 300};
  HScroll h;
  h.content = 1600;
  h.view = 400;  // thumb 100 wide, range 300 for 1200 of offset
  EXPECT_FALSE(h.press(300, 300 - 13, list));  // 13 above the bottom
  EXPECT_EQ(h.drag, 0);
  // On the thumb: grabbed where pressed, no jump.
  EXPECT_TRUE(h.press(120, 295, list));
  EXPECT_FLOAT_EQ(h.grab, 20);
  EXPECT_FLOAT_EQ(h.x, 0);
  EXPECT_TRUE(h.move(120 + 150, list));
  EXPECT_FLOAT_EQ(h.x, 600);
  h.drag = 0;
  EXPECT_FALSE(h.move(400, list));
  // Left of the thumb: the thumb centres on the mouse at once, clamped at 0.
  h.x = 1200;
  ctx.dirty = false;
  EXPECT_TRUE(h.press(110, 299, list));
  EXPECT_FLOAT_EQ(h.x, 0);
  EXPECT_TRUE(ctx.dirty);
  h.drag = 0;
  h.x = 1200;
  EXPECT_TRUE(h.press(300, 299, list));
  EXPECT_FLOAT_EQ(h.x, 600);
  const gfx::Rect t = h.thumb(list);
  EXPECT_FLOAT_EQ(t.x, 250);
  EXPECT_FLOAT_EQ(t.y, 291);
  EXPECT_FLOAT_EQ(t.w, 100);
  // Track and thumb queued; nothing when the content fits.
  std::vector<ui::Fill> fills;
  h.bar(list, &fills);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_FLOAT_EQ(fills[0].rect.y, 290);
  HScroll fits;
  fits.content = 401;
  fits.view = 400;
  fits.bar(list, &fills);
  EXPECT_EQ(fills.size(), 2u);
  EXPECT_FALSE(fits.press(300, 299, list));
  // A very wide content keeps a 40-wide thumb.
  HScroll wide;
  wide.content = 100000;
  wide.view = 400;
  EXPECT_FLOAT_EQ(wide.thumb(list).w, 40);
}

}  // namespace
