// Clickable regions: edges, the hit clip, stacking order, the modal overlay
// and hover changes.
#include "ui/core/hit.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/canvas.h"
#include "i18n/theme.h"

namespace {

using namespace ui::core;

struct HitTest : ::testing::Test {
  void SetUp() override {
    reset();
    ctx.ov = Overlay::none;
    ctx.layer = Layer::base;
    ctx.dirty = false;
  }
  void TearDown() override { reset(); }
};

std::string id_at(float x, float y) {
  const Hit* h = hit_at(x, y);
  return h ? h->id : "<none>";
}

TEST_F(HitTest, RightAndBottomEdgesAreOutside) {
  struct Case { float x, y; bool in; } cases[] = {
      {10, 20, true}, {39.99f, 59.99f, true}, {40, 30, false}, {20, 60, false}, {9.99f, 30, false},
  };
  gfx::Rect r{10, 20, 30, 40};
  for (const auto& c : cases) EXPECT_EQ(inside(r, c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST_F(HitTest, ClipCutsOrDropsRegionsAndOnlyTheTopApplies) {
  push_hit_clip({0, 0, 100, 100});
  push_hit_clip({50, 50, 100, 100});  // not intersected with the one below
  add_hit({200, 200, 10, 10}, "outside", [] {}, ui::Cursor::hand);
  add_hit({40, 40, 20, 20}, "half", [] {}, ui::Cursor::hand);
  add_hit({120, 120, 10, 10}, "below_top_only", [] {}, ui::Cursor::hand);
  pop_hit_clip();
  pop_hit_clip();
  pop_hit_clip();  // an empty stack: nothing happens
  EXPECT_EQ(id_at(205, 205), "<none>");
  EXPECT_EQ(id_at(45, 45), "<none>");
  EXPECT_EQ(id_at(55, 55), "half");
  EXPECT_EQ(hit_at(55, 55)->rect.w, 10);
  EXPECT_EQ(id_at(125, 125), "below_top_only");
}

TEST_F(HitTest, LaterRegionWinsAndOverlayIsModal) {
  add_hit({0, 0, 100, 100}, "under", [] {}, ui::Cursor::hand);
  add_hit({20, 20, 10, 10}, "over", [] {}, ui::Cursor::hand);
  EXPECT_EQ(id_at(25, 25), "over");
  EXPECT_EQ(id_at(5, 5), "under");

  // A banner on the overlay layer with no overlay open does not block.
  ctx.layer = Layer::overlay;
  add_hit({0, 90, 100, 10}, "banner", [] {}, ui::Cursor::hand);
  ctx.layer = Layer::base;
  EXPECT_EQ(id_at(5, 95), "banner");
  EXPECT_EQ(id_at(5, 5), "under");

  // An open overlay: its shade swallows every point outside the dialog.
  gfx_test::Canvas canvas(128, 72);
  ctx.W = 128;
  ctx.H = 72;
  clear_hits(Layer::overlay);
  open_overlay(Overlay::settings);
  ctx.layer = Layer::overlay;
  shade();
  add_hit({60, 30, 10, 10}, "dialog.ok", [] {}, ui::Cursor::hand);
  ctx.layer = Layer::base;
  EXPECT_EQ(id_at(65, 35), "dialog.ok");
  const Hit* h = hit_at(5, 5);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, "");
  EXPECT_FALSE(h->fn);
  EXPECT_EQ(canvas.px(5, 5), theme::colors()[27]);

  // Before the overlay layer is painted, the base list answers.
  clear_hits(Layer::overlay);
  EXPECT_EQ(id_at(5, 5), "under");
}

TEST_F(HitTest, HoverMarksDirtyOnlyWhenTheIdChanges) {
  add_hit({0, 0, 10, 10}, "row#1", [] {}, ui::Cursor::hand);
  add_hit({10, 0, 10, 10}, "row#1", [] {}, ui::Cursor::hand);
  ctx.mx = 5;
  ctx.my = 5;
  set_hover_from_mouse();
  EXPECT_TRUE(ctx.dirty);
  EXPECT_TRUE(hovered("row#1"));
  ctx.dirty = false;
  ctx.mx = 15;
  set_hover_from_mouse();
  EXPECT_FALSE(ctx.dirty);
  ctx.mx = ctx.my = -1;  // the pointer left the window
  set_hover_from_mouse();
  EXPECT_TRUE(ctx.dirty);
  EXPECT_FALSE(hovered("row#1"));
  EXPECT_FALSE(hovered(""));
}

}  // namespace
