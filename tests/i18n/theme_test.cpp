/*
 * Checks the two colour palettes and the functions that blend colours. Colours are 32-bit values
 * with alpha in the top byte. set_dark switches one palette choice shared by the process, so the
 * cases that touch it use a fixture, while mix and with_alpha are tested on their arguments alone.
 */
#include "i18n/theme.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Leaves the dark palette active whatever a case did.
class Theme : public ::testing::Test {
 protected:
  void TearDown() override { theme::set_dark(true); }
};

// Expects dark at the start, which holds after other cases of this fixture too because each goes
// back to dark when it ends.
TEST_F(Theme, StartsDarkAndSwitchesBothWays) {
  EXPECT_TRUE(theme::dark());
  EXPECT_EQ(theme::colors()[0], 0xff1e1e1eu);
  theme::set_dark(false);
  EXPECT_FALSE(theme::dark());
  EXPECT_EQ(theme::colors()[0], 0xffecececu);
  theme::set_dark(true);
  EXPECT_EQ(theme::colors()[0], 0xff1e1e1eu);
}

TEST_F(Theme, PalettesHoldTheColoursTheWidgetsRead) {
  struct Row {
    int index;
    uint32_t dark, light;
  };
  const Row rows[] = {
      {0, 0xff1e1e1e, 0xffececec},  {2, 0xff282828, 0xffffffff},  {3, 0xff282828, 0xffffffff},
      {4, 0xff3e3e3e, 0xffc6c6c6},  {5, 0x00ffffff, 0x00ffffff},  {6, 0xffd8d8d8, 0xff1f1f1f},
      {7, 0xff9a9a9a, 0xff5c5c5c},  {8, 0xfff4f4f4, 0xff000000},  {9, 0xff5b9bea, 0xff1f5fbf},
      {10, 0x335b9bea, 0x331f5fbf}, {17, 0x14ffffff, 0x14000000}, {18, 0x33ffffff, 0x40000000},
      {20, 0xff5dbb63, 0xff2e7d32}, {22, 0xff333333, 0xfff6f6f6}, {23, 0xff3d4148, 0xffe3e9f2},
      {24, 0xff1a1a1a, 0xffffffff}, {25, 0xffe0a030, 0xff9a6700}, {26, 0xfff0605a, 0xffc42b1c},
      {27, 0x99000000, 0x66000000},
  };
  theme::set_dark(true);
  // This pointer is read after the switch to light, so the palettes must be separate arrays; one
  // buffer refilled by set_dark would show light values here.
  const uint32_t* dark = theme::colors();
  theme::set_dark(false);
  const uint32_t* light = theme::colors();
  for (const Row& r : rows) {
    EXPECT_EQ(dark[r.index], r.dark) << "entry " << r.index;
    EXPECT_EQ(light[r.index], r.light) << "entry " << r.index;
  }
}

TEST_F(Theme, FixedActivityColoursFollowTheTheme) {
  theme::set_dark(true);
  EXPECT_EQ(theme::write_color(), 0xffffb04au);
  EXPECT_EQ(theme::write_color_hi(), 0xffff4d5eu);
  EXPECT_EQ(theme::read_color(), 0xff3fe08cu);
  EXPECT_EQ(theme::read_color_hi(), 0xff1fc8d8u);
  theme::set_dark(false);
  EXPECT_EQ(theme::write_color(), 0xffd9780fu);
  EXPECT_EQ(theme::write_color_hi(), 0xffd32f45u);
  EXPECT_EQ(theme::read_color(), 0xff12a35au);
  EXPECT_EQ(theme::read_color_hi(), 0xff0a8c9eu);
}

TEST(ThemeMix, RoundsHalfAwayFromZeroAndClampsT) {
  struct Case {
    uint32_t a, b;
    float t;
    uint32_t want;
  };
  // In the quarter blend, 0.25 * 255 = 63.75 rounds to 64, which is 0x40. Mixing a colour with
  // itself must return it unchanged for a t such as 0.7.
  const Case cases[] = {
      {0xff000000, 0xffffffff, 0.5f, 0xff808080},   // 127.5 rounds up
      {0xff000000, 0xffffffff, -1.0f, 0xff000000},  // t below 0: first colour
      {0xff000000, 0xffffffff, 2.0f, 0xffffffff},   // t above 1: second colour
      {0xffffffff, 0xff000000, 0.5f, 0xff808080},   // 255 - 127.5 = 127.5 rounds up too
      {0x00000000, 0xff000000, 0.25f, 0x40000000},  // alpha blends like the colours
      {0xff102030, 0xff102030, 0.7f, 0xff102030},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(theme::mix(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b << " " << c.t;
  }
}

// The given alpha replaces the old one and is not multiplied with it, so a colour with alpha 0
// becomes opaque at 1.0. Half gives 127.5, rounded up to 0x80, and values outside 0 to 1 are
// clamped.
TEST(ThemeWithAlpha, ReplacesOnlyTheAlphaByte) {
  EXPECT_EQ(theme::with_alpha(0xff5b9bea, 0.5f), 0x805b9beau);
  EXPECT_EQ(theme::with_alpha(0xff5b9bea, 1.5f), 0xff5b9beau);
  EXPECT_EQ(theme::with_alpha(0xff5b9bea, -0.2f), 0x005b9beau);
  EXPECT_EQ(theme::with_alpha(0x005b9bea, 1.0f), 0xff5b9beau);
}

}  // namespace
