// List columns: positions from stored and automatic widths, the automatic
// width from measured texts, the widths in tile keys, where a divider takes a press, the drag that stores a width
// and freezes the other automatic ones, the double click back to automatic,
// the horizontal bar before the dividers, and the lit divider mark.
#include "ui/core/list_columns.h"

#include <gtest/gtest.h>

#include <vector>

#include "i18n/theme.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;

// Two resizable columns (automatic 150 and 200, the dividers 9 into their
// gaps of 18) and two fixed ones, as the duplicate and find lists have.
struct ColumnsTest : probe::ToolkitTest {
  void SetUp() override {
    probe::ToolkitTest::SetUp();
    ctx.save_at = 0;
    l.rect = {100, 200, 600, 300};
    l.head = {100, 178, 600, 20};
    add_row(l, 0, 0, 0, 30);
  }
  Columns cols() {
    return lay_out_columns(68, {{150, &a, 18, 9}, {200, &b, 18, 9}, {128}, {84, nullptr, 0, 0, gfx::right}}, 12);
  }
  // Screen x of divider d (1, 2) at the current columns and offset.
  float divider(int d) { return l.rect.x - l.hs.x + cols().x[static_cast<size_t>(d)] - 9; }
  float a = 0, b = 0;  // the stored widths, as settings fields
  List l;
};

TEST_F(ColumnsTest, StoredWidthsWinOverAutomaticOnesAndEnterTheTileKey) {
  struct Case {
    float a, b;
    float folder_x, modified_x, content;
    const char* key;
  } cases[] = {
      {0, 0, 68 + 150 + 18, 68 + 150 + 18 + 200 + 18, 68 + 150 + 18 + 200 + 18 + 224, "150,200"},
      {333.7f, 0, 68 + 333.7f + 18, 68 + 333.7f + 18 + 200 + 18, 68 + 333.7f + 18 + 200 + 18 + 224, "333,200"},
      {-5, 61, 68 + 150 + 18, 68 + 150 + 18 + 61 + 18, 68 + 150 + 18 + 61 + 18 + 224, "150,61"},
  };
  for (const Case& c : cases) {
    a = c.a;
    b = c.b;
    const Columns k = cols();
    EXPECT_FLOAT_EQ(k.x[1], c.folder_x) << c.key;
    EXPECT_FLOAT_EQ(k.x[2], c.modified_x) << c.key;
    EXPECT_FLOAT_EQ(k.x[3], c.modified_x + 128) << c.key;
    EXPECT_FLOAT_EQ(k.content, c.content) << c.key;
    EXPECT_EQ(widths_key(k), c.key);
  }
}

TEST_F(ColumnsTest, AutomaticWidthsGiveWayWidestFirstUntilTheRowFitsButNeverBelowTheFloor) {
  // At 150 and 200 automatic the row is 678 wide.
  struct Case {
    float a, fit;
    float wa, wb;
    bool fits;
  } cases[] = {
      {0, 0, 150, 200, false},     // nothing to fit
      {0, 1000, 150, 200, true},   // fits already
      {0, 650, 150, 172, true},    // the widest gives up alone
      {0, 628, 150, 150, true},    // down to the next one's width
      {0, 610, 141, 141, true},    // then both, evenly
      {0, 300, 140, 140, false},   // never below the floor: the bar scrolls the rest
      {333, 628, 333, 140, false},  // a width the user chose stays
  };
  for (const Case& c : cases) {
    a = c.a;
    b = 0;
    const Columns k = lay_out_columns(68, {{150, &a, 18, 9}, {200, &b, 18, 9}, {128}, {84, nullptr, 0, 0, gfx::right}}, 12,
                                      c.fit);
    EXPECT_FLOAT_EQ(k.w[0], c.wa) << c.fit;
    EXPECT_FLOAT_EQ(k.w[1], c.wb) << c.fit;
    EXPECT_FLOAT_EQ(k.content, 68 + k.w[0] + 18 + k.w[1] + 18 + 224) << c.fit;
    if (c.fits) {
      EXPECT_FLOAT_EQ(k.content, std::min(c.fit, 678.0f)) << c.fit;
    }
  }
}

TEST_F(ColumnsTest, AnAutomaticWidthIsTheNinetyFifthPercentilePlusFourAndAtLeastEighty) {
  std::vector<float> ramp;  // 1 .. 100: the element at index 95 is 96
  for (int i = 100; i >= 1; --i) ramp.push_back(static_cast<float>(i));
  std::vector<float> outlier(99, 100.0f);
  outlier.push_back(5000);  // one very long name does not widen the column
  struct Case {
    std::vector<float> sample;
    float width;
  } cases[] = {{{}, 80}, {{10}, 80}, {{120}, 124}, {ramp, 100}, {outlier, 104}};
  for (Case& c : cases) EXPECT_FLOAT_EQ(auto_width(c.sample), c.width) << c.sample.size();
}

TEST_F(ColumnsTest, ADividerTakesPressesWithinSixOfItInTheHeaderBand) {
  l.hs = {40, 1000, 592};  // scrolled sideways by 40
  const float d1 = divider(1), d2 = divider(2);
  struct Case {
    float x, y;
    int d;
  } cases[] = {
      {d1, 188, 1},       {d1 - 5.9f, 188, 1}, {d1 + 6, 188, 0}, {d2, 188, 2},   {d2 + 5.9f, 188, 2},
      {d1, 176, 1},       {d1, 175.9f, 0},     {d1, 198, 1},     {d1, 198.1f, 0},  // band: head.y - 2 .. bottom
      {d1 + 40, 188, 0},  // where it was before scrolling
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list_divider_at(l, cols(), c.x, c.y), c.d) << c.x << " " << c.y;
    EXPECT_EQ(list_over_divider(l, cols(), c.x, c.y), c.d != 0) << c.x << " " << c.y;
  }
  // A list that reaches its band lower takes presses that far below head.
  l.divider_below = 2;
  EXPECT_EQ(list_divider_at(l, cols(), d1, 200), 1);
  EXPECT_EQ(list_divider_at(l, cols(), d1, 200.1f), 0);
  EXPECT_EQ(list_divider_at(l, cols(), d1, 175.9f), 0);
  l.divider_below = 0;
  // Without rows, or without a list on screen, there are no dividers.
  List bare = l;
  clear_rows(bare);
  EXPECT_EQ(list_divider_at(bare, cols(), d1, 188), 0);
  bare = l;
  bare.rect.w = 0;
  EXPECT_EQ(list_divider_at(bare, cols(), d1, 188), 0);
}

TEST_F(ColumnsTest, DraggingADividerStoresItsWidthAndFreezesTheOtherAutomaticOne) {
  struct Case {
    int d;
    float a0, b0;  // stored before the drag
    float dx;      // pointer move from the divider
    float a, b;    // stored after
  } cases[] = {
      {1, 0, 0, 40, 190, 200},      // the folder column keeps its automatic width
      {2, 0, 0, -50, 150, 150},     // and the name column
      {1, 0, 77, 10, 160, 77},      // a stored width stays as it is
      {1, 0, 0, -5000, 60, 200},    // kept to 60 ..
      {2, 0, 0, 9000, 150, 3000},   // .. 3000
  };
  for (const Case& c : cases) {
    a = c.a0;
    b = c.b0;
    const float x = divider(c.d);
    ASSERT_TRUE(list_press_controls(l, cols(), x, 188, 1)) << c.d;
    EXPECT_EQ(l.drag, c.d);
    EXPECT_TRUE(list_over_divider(l, cols(), 0, 0));  // the resize cursor stays while dragging
    ctx.save_at = 0;
    EXPECT_TRUE(list_move(l, cols(), x + c.dx));
    EXPECT_FLOAT_EQ(a, c.a) << c.d << " " << c.dx;
    EXPECT_FLOAT_EQ(b, c.b) << c.d << " " << c.dx;
    EXPECT_NE(ctx.save_at, 0u);  // the settings save is scheduled
    list_release(l);
    EXPECT_EQ(l.drag, 0);
    EXPECT_FALSE(list_move(l, cols(), x));
  }
}

TEST_F(ColumnsTest, ADoubleClickOnEitherDividerSetsBothWidthsBackToAutomatic) {
  for (int d : {1, 2}) {
    a = 300;
    b = 400;
    ctx.save_at = 0;
    EXPECT_TRUE(list_press_controls(l, cols(), divider(d), 188, 2));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(l.drag, 0);
    EXPECT_NE(ctx.save_at, 0u);
  }
  // A press beside the dividers is left to the rows.
  EXPECT_FALSE(list_press_controls(l, cols(), divider(1) + 20, 188, 1));
}

TEST_F(ColumnsTest, TheHorizontalBarTakesItsPressBeforeAnythingElseAndIsDragged) {
  l.hs = {0, 1000, 592};
  const float bottom = l.rect.y + l.rect.h - 4;
  EXPECT_TRUE(list_press_controls(l, cols(), l.rect.x + l.rect.w - 30, bottom, 1));
  EXPECT_EQ(l.drag, 0);
  EXPECT_EQ(l.hs.drag, 1);
  const float before = l.hs.x;
  EXPECT_GT(before, 0);  // a press right of the thumb jumps it there
  EXPECT_TRUE(list_move(l, cols(), l.rect.x + 10));
  EXPECT_FLOAT_EQ(l.hs.x, 0);  // and back to the left, clamped
  list_release(l);
  EXPECT_EQ(l.hs.drag, 0);
}

TEST_F(ColumnsTest, ADividerMarkLightsWhileDraggedOrNearThePointer) {
  probe::Probe p;
  const theme::Palette& pal = theme::palette();
  auto mark_px = [&] {
    p.base([&] { draw_column_header(l, cols(), {"", "", "", ""}); });
    return p.px(divider(1), 188);
  };
  const uint32_t idle = mark_px();
  EXPECT_NE(idle, pal.accent | 0xff000000u);
  ctx.mx = divider(1) + 4;
  ctx.my = 190;
  EXPECT_EQ(mark_px(), pal.accent | 0xff000000u);
  ctx.mx = divider(1) + 5;  // 5 away: not near enough
  EXPECT_EQ(mark_px(), idle);
  ctx.mx = ctx.my = -1;
  l.drag = 1;
  EXPECT_EQ(mark_px(), pal.accent | 0xff000000u);
  EXPECT_EQ(p.px(divider(2), 188), idle);
}

TEST_F(ColumnsTest, OnlyTheLitColumnsTitleIsInTheAccentColour) {
  probe::Probe p;
  const uint32_t accent = theme::palette().accent | 0xff000000u;
  // Whether any pixel of column i's title cell is the accent colour.
  auto accent_in = [&](size_t i) {
    const Columns c = cols();
    for (float x = l.rect.x + c.x[i]; x < l.rect.x + c.x[i] + 60; x += 1)
      for (float y = 180; y < 196; y += 1)
        if (p.px(x, y) == accent) return true;
    return false;
  };
  const std::vector<std::string> titles = {"Name", "Folder", "Modified", "Size"};
  p.base([&] { draw_column_header(l, cols(), titles); });
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(accent_in(i)) << i;
  p.base([&] { draw_column_header(l, cols(), titles, 1); });
  EXPECT_FALSE(accent_in(0));
  EXPECT_TRUE(accent_in(1));
  EXPECT_FALSE(accent_in(2));
}

}  // namespace
