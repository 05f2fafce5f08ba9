// The toolkit list: rows and the point-to-row lookup, the parts drawn rows
// register (bands, sideways scroll, cutting to the list, the topmost part),
// the window of visible rows, the vertical bar's drag, and the wheel and
// keys.
#include "ui/core/list.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/scroll.h"

namespace {

using namespace ui::core;

constexpr int kBody = 0, kBox = 1;

struct ListTest : ::testing::Test {
  void SetUp() override {
    reset();
    ctx.ov = Overlay::none;
    ctx.mx = ctx.my = -1;
    ctx.dirty = false;
    // A header of 38, two rows of 30, a gap of 6, then a header of 38.
    l.rect = {100, 200, 400, 300};
    add_row(l, 0, 0, 0, 38);
    add_row(l, 1, 0, 1, 30);
    add_row(l, 1, 0, 2, 30);
    add_gap(l, 6);
    add_row(l, 0, 1, 0, 38);
  }
  void TearDown() override { reset(); }
  // The parts of every visible row: a body, and a box at 20..40 that
  // scrolls sideways when scrolls is set.
  void draw(bool scrolls) {
    ui::LiveView view;
    ui::Clipped clip = begin_live(l);
    each_visible_row(l, [&](size_t i, float) {
      add_part(l, i, kBody, 0, kToRowEnd, false);
      add_part(l, i, kBox, 20, 40, scrolls);
    });
    end_live(l, std::move(clip), view);
  }
  List l;
};

TEST_F(ListTest, RowsStackWithTheirGapsAndAPointFindsTheRowUnderIt) {
  ASSERT_EQ(l.rows.size(), 4u);
  EXPECT_FLOAT_EQ(l.rows[3].y, 38 + 30 + 30 + 6);
  EXPECT_FLOAT_EQ(l.rows_h, 38 + 30 + 30 + 6 + 38);
  struct Case {
    float scroll, x, y;
    int row;
  } cases[] = {
      {0, 150, 200, 0},       // the first row's top line
      {0, 150, 237.9f, 0},    {0, 150, 238, 1},  {0, 150, 297.9f, 2},
      {0, 150, 300, -1},      // the gap after the second file
      {0, 150, 304, 3},       {0, 150, 342, -1},  // below the last row
      {0, 99, 210, -1},       {0, 500, 210, -1},  // left and right of the list
      {40, 150, 200, 1},      // scrolled by 40: the list's top shows row 1
      {40, 150, 199, -1},     // above the list, whatever scrolls under it
  };
  for (const Case& c : cases) {
    l.scroll.pos = c.scroll;
    EXPECT_EQ(row_at(l, c.x, c.y), c.row) << c.scroll << " " << c.y;
  }
  EXPECT_EQ(first_row_at(l, -1), -1);
  EXPECT_EQ(first_row_at(l, 100), 2);  // in the gap: the row above it
}

TEST_F(ListTest, DrawnRowsRegisterTheirPartsAndTheLaterPartLiesOnTop) {
  draw(false);
  ASSERT_EQ(l.parts.size(), 8u);
  struct Case {
    float x, y;
    int row, part;  // row -1: no part
  } cases[] = {
      {100, 210, 0, kBody}, {119.9f, 210, 0, kBody}, {120, 210, 0, kBox}, {139.9f, 210, 0, kBox},
      {140, 210, 0, kBody}, {499.9f, 250, 1, kBody},  // the body reaches the list's right edge
      {500, 250, -1, 0},    {150, 301, -1, 0},        // right of the list; the gap
  };
  for (const Case& c : cases) {
    const ListPart* p = part_at(l, c.x, c.y);
    if (c.row < 0) {
      EXPECT_EQ(p, nullptr) << c.x << " " << c.y;
      continue;
    }
    ASSERT_NE(p, nullptr) << c.x << " " << c.y;
    EXPECT_EQ(static_cast<int>(p->row), c.row) << c.x << " " << c.y;
    EXPECT_EQ(p->part, c.part) << c.x << " " << c.y;
  }
  // A base paint that takes the list off screen leaves no part to press.
  const gfx::Rect shown = l.rect;
  l.rect = {};
  EXPECT_EQ(part_at(l, 150, 210), nullptr);
  l.rect = shown;
  // New rows drop the parts, whose indices were the old rows'.
  clear_rows(l);
  EXPECT_TRUE(l.parts.empty());
  EXPECT_EQ(part_at(l, 150, 210), nullptr);
}

TEST_F(ListTest, APartThatScrollsSidewaysMovesAndIsCutToTheList) {
  l.hs.content = 1000;
  l.hs.view = 392;
  struct Case {
    float hs;
    float box_x, box_w;  // 0 wide: scrolled out of the list, not registered
  } cases[] = {{0, 120, 20}, {10, 110, 20}, {30, 100, 10}, {40, 0, 0}, {100, 0, 0}};
  for (const Case& c : cases) {
    l.hs.x = c.hs;
    draw(true);
    const ListPart* box = nullptr;
    for (const ListPart& p : l.parts)
      if (p.row == 0 && p.part == kBox) box = &p;
    if (c.box_w == 0) {
      EXPECT_EQ(box, nullptr) << c.hs;
      continue;
    }
    ASSERT_NE(box, nullptr) << c.hs;
    EXPECT_FLOAT_EQ(box->rect.x, c.box_x) << c.hs;
    EXPECT_FLOAT_EQ(box->rect.w, c.box_w) << c.hs;
  }
  // A band that does not scroll stays where it is.
  l.hs.x = 100;
  draw(false);
  EXPECT_EQ(part_at(l, 125, 210)->part, kBox);
}

TEST_F(ListTest, OnlyRowsInTheListAreDrawnAndARowHalfOutIsCutAtTheTop) {
  for (int i = 0; i < 1000; ++i) add_row(l, 1, 1, static_cast<uint32_t>(i), 30);
  l.scroll = {1000, 1000};
  std::vector<size_t> drawn;
  begin_live(l);
  each_visible_row(l, [&](size_t i, float) {
    drawn.push_back(i);
    add_part(l, i, kBody, 0, kToRowEnd, false);
  });
  // List y 1000 lies in row 32 (top 982); 300 high, the list shows rows 32
  // to 42 (top 1282), the first cut to its last 12, the last to its first 18.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), 32u);
  EXPECT_EQ(drawn.back(), 42u);
  EXPECT_EQ(drawn.size(), 11u);
  EXPECT_FLOAT_EQ(l.parts.front().rect.y, 200);
  EXPECT_FLOAT_EQ(l.parts.front().rect.h, 12);
  EXPECT_FLOAT_EQ(l.parts.back().rect.y + l.parts.back().rect.h, 500);
}

TEST_F(ListTest, TheLiveFrameClampsTheScrollAndItsBarDragsTheList) {
  for (int i = 0; i < 100; ++i) add_row(l, 1, 1, static_cast<uint32_t>(i), 30);
  const float content = l.rows_h + kListBottomPad;
  l.scroll = {99999, 99999};
  vbars_begin(1);
  ui::LiveView view;
  ui::Clipped clip = begin_live(l);
  EXPECT_FLOAT_EQ(l.scroll.target, content - l.rect.h);
  end_live(l, std::move(clip), view);
  ASSERT_EQ(view.clipped.size(), 1u);
  EXPECT_FALSE(view.clipped[0].over.empty());
  // The thumb dragged to the top of its track scrolls the list to its top.
  ASSERT_TRUE(vbar_press(l.rect.x + l.rect.w - 4, l.rect.y));
  EXPECT_FLOAT_EQ(l.scroll.pos, 0);
  EXPECT_FLOAT_EQ(l.scroll.target, 0);
  vbar_release();
}

TEST_F(ListTest, KeysMoveTheScrollTargetByLinesPagesAndToTheEnds) {
  struct Case {
    int key, mods;
    bool home_end, handled;
    float target;  // after the key, from 100
  } cases[] = {
      {ui::key_down, 0, true, true, 160},       {ui::key_up, 0, true, true, 40},
      {ui::key_page_down, 0, true, true, 370},  {ui::key_page_up, 0, true, true, -170},
      {ui::key_home, 0, true, true, 0},         {ui::key_home, ui::mod_shift, true, false, 100},
      {ui::key_end, 0, true, true, l.rows_h},   {ui::key_home, 0, false, false, 100},
      {ui::key_end, 0, false, false, 100},      {'a', 0, true, false, 100},
  };
  for (const Case& c : cases) {
    l.scroll.target = 100;
    EXPECT_EQ(list_key(l, c.key, c.mods, {60, c.home_end}), c.handled) << c.key;
    EXPECT_FLOAT_EQ(l.scroll.target, c.target) << c.key;
  }
  // A line of another length, and no keys at all without a list on screen.
  l.scroll.target = 100;
  EXPECT_TRUE(list_key(l, ui::key_down, 0, {64, true}));
  EXPECT_FLOAT_EQ(l.scroll.target, 164);
  l.rect = {};
  EXPECT_FALSE(list_key(l, ui::key_down, 0, {}));
}

TEST_F(ListTest, TheWheelScrollsInsideTheListOnlyAndSidewaysClampsToTheContent) {
  l.hs.content = 600;
  l.hs.view = 392;
  EXPECT_FALSE(list_wheel(l, 99, 250, 0, -1));
  EXPECT_FLOAT_EQ(l.scroll.target, 0);
  EXPECT_TRUE(list_wheel(l, 150, 250, 0, -1));
  EXPECT_FLOAT_EQ(l.scroll.target, 90);
  EXPECT_FALSE(ctx.dirty);  // the frame's easing follows; the base layer stays
  // Sideways: 60 per step, dy ignored, kept to 0 .. content - view.
  struct Case {
    float dx, x;
  } cases[] = {{1, 60}, {2, 180}, {5, 208}, {-1, 148}, {-9, 0}};
  for (const Case& c : cases) {
    EXPECT_TRUE(list_wheel(l, 150, 250, c.dx, -1));
    EXPECT_FLOAT_EQ(l.hs.x, c.x) << c.dx;
  }
  EXPECT_FLOAT_EQ(l.scroll.target, 90);
  EXPECT_TRUE(ctx.dirty);
}

}  // namespace
