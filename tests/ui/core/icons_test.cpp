// Icons: every id draws at scale 1 and 2, others draw nothing; details in
// the contrast colour; faded parts keep a fraction of the given alpha; the
// base line width; the theme colours.
#include "ui/core/icons.h"

#include <gtest/gtest.h>

#include "gfx/canvas.h"
#include "i18n/theme.h"

namespace {

using namespace ui::core;
using gfx_test::Canvas;

struct IconsTest : ::testing::Test {
  void SetUp() override { theme::set_dark(true); }
  void TearDown() override { theme::set_dark(true); }
};

TEST_F(IconsTest, EveryIconDrawsInsideItsSquareAtBothScales) {
  for (double scale : {1.0, 2.0}) {
    for (int id = 0; id < kIconCount; ++id) {
      Canvas cv(static_cast<int>(60 * scale), static_cast<int>(60 * scale), scale);
      icon(static_cast<Icon>(id), 10, 10, 40, 0xffffffff);
      int x0, y0, x1, y1;
      ASSERT_TRUE(cv.ink_box(&x0, &y0, &x1, &y1)) << "icon " << id << " scale " << scale;
      // Inside the square, allowing for half a line width and antialiasing.
      const int lo = static_cast<int>(8 * scale), hi = static_cast<int>(52 * scale);
      EXPECT_GE(x0, lo) << id;
      EXPECT_GE(y0, lo) << id;
      EXPECT_LE(x1, hi) << id;
      EXPECT_LE(y1, hi) << id;
      EXPECT_GT(cv.coverage(0, 0, cv.w, cv.h), 20 * scale * scale) << "icon " << id << " is barely visible";
    }
  }
}

TEST_F(IconsTest, IdsOutsideTheTableDrawNothing) {
  for (int id : {-1, 32, 1000}) {
    Canvas cv(50, 50);
    icon(static_cast<Icon>(id), 0, 0, 50, 0xffffffff);
    int x0, y0, x1, y1;
    EXPECT_FALSE(cv.ink_box(&x0, &y0, &x1, &y1)) << id;
  }
}

TEST_F(IconsTest, DetailsOnFilledShapesTakeTheContrastColour) {
  struct Case { Icon id; float a, b; } places[] = {
      {Icon::warning, 0.5f, 0.5f},    // the bar
      {Icon::trash, 0.355f, 0.6f},    // first slot
      {Icon::document, 0.5f, 0.35f},  // first text line
      {Icon::archive, 0.46f, 0.2f},   // first zipper square
  };
  for (const auto& p : places) {
    for (uint32_t c : {0xffffffffu, 0xff202020u}) {
      Canvas cv(100, 100);
      icon(p.id, 0, 0, 100, c);
      const uint32_t px = cv.px(static_cast<int>(p.a * 100), static_cast<int>(p.b * 100));
      const int red = static_cast<int>((px >> 16) & 0xff);
      if (c == 0xffffffffu)
        EXPECT_LT(red, 0xa0) << "white icon " << static_cast<int>(p.id) << " has dark details";
      else
        EXPECT_GT(red, 0x90) << "dark icon " << static_cast<int>(p.id) << " has light details";
    }
  }
  // The warning bar on white is the near-black 0xff10151c itself.
  Canvas cv(100, 100);
  icon(Icon::warning, 0, 0, 100, 0xffffffff);
  EXPECT_EQ(cv.px(50, 50), 0xff10151cu);
}

TEST_F(IconsTest, FadedPartsKeepAFractionOfTheGivenAlpha) {
  for (uint32_t c : {0xffff0000u, 0x80ff0000u}) {
    Canvas cv(100, 100);
    icon(Icon::duplicates, 0, 0, 100, c);
    const int faded = cv.alpha(15, 85);  // only the back frame lies here
    EXPECT_NEAR(faded, static_cast<int>(c >> 24) * 0.35, 1.5) << std::hex << c;
    EXPECT_NEAR(cv.alpha(70, 30), static_cast<int>(c >> 24), 1) << std::hex << c;
  }
}

TEST_F(IconsTest, BaseLineWidthHasAFloor) {
  // The plus bar is 1.4 base widths thick: 1.68 at size 10, 5.04 at size 40.
  struct Case { float size; double width; } cases[] = {{10, 1.2 * 1.4}, {40, 3.6 * 1.4}};
  for (const auto& c : cases) {
    Canvas cv(60, 60);
    icon(Icon::plus, 0, 0, c.size, 0xffffffff);
    const int col = static_cast<int>(c.size * 0.3f);
    EXPECT_NEAR(cv.coverage(col, 0, col + 1, 60), c.width, 0.1) << c.size;
  }
}

TEST_F(IconsTest, ThemeColoursFollowTheTheme) {
  theme::set_dark(true);
  EXPECT_EQ(accent(), theme::colors()[9]);
  EXPECT_EQ(keep_color(), theme::colors()[20]);
  EXPECT_EQ(mark_color(), 0xfff0804au);
  EXPECT_EQ(track(), 0xff454545u);
  theme::set_dark(false);
  EXPECT_EQ(accent(), theme::colors()[9]);
  EXPECT_EQ(keep_color(), theme::colors()[20]);
  EXPECT_EQ(mark_color(), 0xffc2410cu);
  EXPECT_EQ(track(), 0xffd6d6d6u);
}

}  // namespace
