// The logo, sprite and glyph painters drawn into image surfaces.
#include "ui/core/logo.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "gfx/canvas.h"
#include "gfx/gfx.h"

namespace {

using gfx_test::Canvas;

// The channel comes back as an int, so subtracting two of them can go below zero instead of
// wrapping round as unsigned values would.
int ch(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xff); }

// Every channel of a within tol of b.
bool close(uint32_t a, uint32_t b, int tol) {
  for (int s : {0, 8, 16, 24})
    if (std::abs(ch(a, s) - ch(b, s)) > tol) return false;
  return true;
}

// Blends each channel separately, alpha included: t 0 gives a and t 1 gives b. A blue of 0x30 (48)
// going to 0x10 (16) at t 0.5 gives 48 - 16 = 32. t must stay within 0..1, because a channel
// outside 0..255 would spill into its neighbours when shifted.
uint32_t mix(uint32_t a, uint32_t b, double t) {
  uint32_t out = 0;
  for (int s : {0, 8, 16, 24})
    out |= static_cast<uint32_t>(std::lround(ch(a, s) + (ch(b, s) - ch(a, s)) * t)) << s;
  return out;
}

// The radius cap is global to gfx and outlives a test. The guard keeps the value that
// set_radius_cap returns, the previous cap, and puts it back at scope end, even when an ASSERT
// leaves the test early.
struct CapGuard {
  float old;
  explicit CapGuard(float cap) : old(gfx::set_radius_cap(cap)) {}
  ~CapGuard() { gfx::set_radius_cap(old); }
};

}  // namespace

TEST(Logo, StaysInsideItsSquareAndFillsIt) {
  CapGuard cap(3);
  for (int s : {8, 36, 256}) {
    const int m = 10;  // margin around the square
    // The surface is 20 units larger than the logo each way, so paint that strays past the square
    // lands on pixels the test can count instead of being cut off by the surface edge.
    Canvas c(s + 2 * m, s + 2 * m);
    gfx::push_translate(m, m, 1);
    ui::paint_logo(static_cast<float>(s));
    gfx::pop_translate();
    int outside = 0, painted = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        bool in = x >= m && x < m + s && y >= m && y < m + s;
        if (c.alpha(x, y) == 0) continue;
        if (in)
          ++painted;
        else
          ++outside;
      }
    EXPECT_EQ(outside, 0) << s;
    // Integer arithmetic: for s = 8 the bound is 512 / 10 = 51, so at least 52 of the 64 pixels
    // must carry some paint.
    EXPECT_GT(painted, s * s * 8 / 10) << s;  // a full tile, only its corners open
    EXPECT_EQ(c.alpha(m + s / 2, m + s / 2), 255) << s;
    // A cairo context keeps its first error, so one check at the end covers all the drawing before
    // it.
    EXPECT_EQ(cairo_status(c.cr), CAIRO_STATUS_SUCCESS);
  }
}

TEST(Logo, RestoresTheCallersRadiusCap) {
  for (float cap : {3.0f, 7.5f, 1e9f}) {
    CapGuard guard(cap);
    Canvas c(64, 64);
    ui::paint_logo(64);
    // Setting the cap to the value it should already have returns the current one, which makes the
    // setter serve as a getter.
    EXPECT_EQ(gfx::set_radius_cap(cap), cap);
  }
}

TEST(Logo, CornersAreRoundEvenUnderTheInterfaceCap) {
  CapGuard cap(3);
  Canvas c(256, 256);
  // At 256 the margin is about 5.1 units and the radius about 56. Were the cap of 3 applied to the
  // tile, pixel (10, 10) would already be covered.
  ui::paint_logo(256);
  // Radius 0.22 s: the corner region is open well beyond 3 units.
  EXPECT_EQ(c.alpha(10, 10), 0);
  EXPECT_EQ(c.alpha(245, 245), 0);
  EXPECT_EQ(c.alpha(0, 128), 0);  // the 0.02 s margin
  // The tile's edge lies at 5.12, so column 6 is the first one wholly covered; column 5 would be
  // only partly so.
  EXPECT_EQ(c.alpha(6, 128), 255);
}

TEST(Logo, SamePictureAtEverySize) {
  // 256 scaled down by 4 must match 64 drawn directly: all measures are
  // fractions of the size.
  Canvas a(64, 64);
  ui::paint_logo(64);
  Canvas b(64, 64);
  gfx::push_translate(0, 0, 0.25f);
  ui::paint_logo(256);
  gfx::pop_translate();
  int worst = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int s : {0, 8, 16, 24}) worst = std::max(worst, std::abs(ch(a.px(x, y), s) - ch(b.px(x, y), s)));
  // Antialiased edges may round differently under the scaling, hence a few levels of slack.
  EXPECT_LE(worst, 3);
}

TEST(Logo, ColoursOfTilesCardsAndLens) {
  const int s = 256;
  Canvas c(s, s);
  ui::paint_logo(s);
  // Turns fractions of the size into a pixel by truncation: 0.035 * 256 = 8.96 reads row 8.
  auto at = [&](double fx, double fy) { return c.px(static_cast<int>(fx * s), static_cast<int>(fy * s)); };
  // The gradients run from top to bottom, so t is the sample's fy less the shape's top, over its
  // height. For the cyan card at 0.55 that is (0.55 - 0.15) / 0.5 = 0.8, four fifths of the way to
  // the darker colour.
  struct Case {
    double fx, fy;
    uint32_t expect;
    const char* what;
  } cases[] = {
      {0.5, 0.035, mix(0xffe9edf2, 0xff3a424e, (0.035 - 0.02) / 0.96), "light rim of the outer tile"},
      {0.1, 0.5, mix(0xff1b2430, 0xff080b10, (0.5 - 0.07) / 0.86), "dark inner tile"},
      {0.1, 0.9, mix(0xffe9edf2, 0xff3a424e, (0.9 - 0.02) / 0.96), "outer tile beyond the inner corner"},
      {0.2, 0.55, mix(0xff5be0ee, 0xff1186a0, (0.55 - 0.15) / 0.5), "cyan card"},
      {0.4, 0.75, mix(0xff6eeda9, 0xff128e57, (0.75 - 0.29) / 0.5), "green card"},
      {0.66 + 0.06, 0.63 + 0.03, 0xff0d1218, "lens"},
      {0.66, 0.63, 0xff6eeda9, "caret in the lens"},
  };
  for (const auto& cs : cases) {
    uint32_t got = at(cs.fx, cs.fy);
    EXPECT_TRUE(close(got, cs.expect, 8)) << cs.what << std::hex << " got 0x" << got << " want 0x" << cs.expect;
  }
}

TEST(Sprite, PillDiscAndGlow) {
  {
    CapGuard cap(3);
    Canvas c(40, 12);
    ui::paint_sprite(0, 40, 12);
    EXPECT_EQ(c.px(20, 6), 0xffffffffu);
    EXPECT_GT(c.alpha(1, 1), 200);  // corner radius 3, not 6
    EXPECT_LT(c.alpha(0, 0), 255);
  }
  {
    CapGuard cap(1e9f);
    Canvas c(40, 12);
    ui::paint_sprite(0, 40, 12);
    EXPECT_LT(c.alpha(1, 1), 64);  // uncapped: a full half-circle end
    EXPECT_EQ(c.alpha(0, 1), 0);
    EXPECT_EQ(c.alpha(6, 0), 255);
  }
  // Ids without a shape of their own, here 7 and -1, give the same disc as 2. In a 30 by 10 box it
  // is centred at x 15 and spans 10 to 20, which leaves columns 5 and 9 open.
  for (int id : {2, 7, -1}) {
    Canvas c(30, 10);
    ui::paint_sprite(id, 30, 10);
    EXPECT_EQ(c.px(15, 5), 0xffffffffu) << id;
    EXPECT_EQ(c.alpha(5, 5), 0) << id;  // radius min(w, h) / 2 = 5
    EXPECT_EQ(c.alpha(9, 1), 0) << id;
  }
  {
    Canvas c(40, 20);
    ui::paint_sprite(1, 40, 20);
    EXPECT_NEAR(c.alpha(20, 10), 0xa0, 12);
    EXPECT_LT(c.alpha(38, 10), 20);
    EXPECT_EQ(c.alpha(0, 0), 0);
    EXPECT_EQ(ch(c.px(20, 10), 16), c.alpha(20, 10));  // white, premultiplied
  }
}

TEST(Glyph, WhiteTextLeftAlignedAndCentred) {
  Canvas c(40, 40);
  ui::paint_glyph("M", 20, 20, 40, false);
  // The ink box starts inside out, so the first inked pixel sets both ends of each axis. Its
  // values mean something only once the ink check below has passed.
  int x0 = 40, x1 = -1, y0 = 40, y1 = -1, ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      uint32_t p = c.px(x, y);
      int a = static_cast<int>(p >> 24);
      if (!a) continue;
      ink += a;
      EXPECT_EQ(ch(p, 0), a);  // white only
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  ASSERT_GT(ink, 0);
  EXPECT_LT(x0, 4);
  EXPECT_LT(x1, 24);  // inside the cell plus its 4 extra units
  EXPECT_NEAR((y0 + y1) / 2.0, 20, 4);

  Canvas b(40, 40);
  ui::paint_glyph("M", 20, 20, 40, true);
  int bold_ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) bold_ink += b.alpha(x, y);
  EXPECT_GT(bold_ink, ink);
}

TEST(Glyph, WideGlyphIsClippedToTheCellPlusFour) {
  Canvas c(80, 30);
  ui::paint_glyph("WWWW", 20, 10, 30, false);
  for (int y = 0; y < 30; ++y)
    for (int x = 14; x < 80; ++x) ASSERT_EQ(c.alpha(x, y), 0) << x << "," << y;
  // Four neighbouring columns are added up because a single pixel might fall between two strokes.
  EXPECT_GT(c.alpha(5, 15) + c.alpha(6, 15) + c.alpha(7, 15) + c.alpha(8, 15), 0);
}
