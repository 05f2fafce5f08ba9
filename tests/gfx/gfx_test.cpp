// Drawing primitives painted into image surfaces without a window; the
// pixels are checked where the behaviour shows.
#include "gfx/gfx.h"

#include <cairo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "support/temp_dir.h"

namespace {

using gfx_test::Canvas;

// Takes 8 bits out of a 0xAARRGGBB value: shift 16 gives red, 8 green and 0 blue, so
// channel(0xff102030, 8) is 0x20 = 32.
int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xff); }

// Restores the cap of a test so the next one in the same process starts clean.
struct CapGuard {
  float old;
  // set_radius_cap returns the cap it replaces, which is what the destructor puts back.
  explicit CapGuard(float cap) : old(gfx::set_radius_cap(cap)) {}
  ~CapGuard() { gfx::set_radius_cap(old); }
};

// A corner square of side r loses r * r * 0.2146 to its quarter circle, so a radius of 3 leaves
// about 1.93 square units unpainted.
const float kMissingPerUnit = 1 - static_cast<float>(M_PI) / 4;  // corner area outside a quarter circle

}  // namespace

TEST(GfxContext, NothingIsDrawnWhileNoContextIsSet) {
  Canvas c(20, 20);
  // The canvas stays alive and is set again further down, so ink or a cairo error caused by the
  // calls in between would show on it.
  gfx::set_context(nullptr);
  EXPECT_FALSE(gfx::begin());
  gfx::fill_rect({0, 0, 20, 20}, 0xffff0000);
  gfx::clear(0xffff0000);
  gfx::fill_circle(10, 10, 5, 0xffff0000);
  gfx::line(0, 0, 20, 20, 0xffff0000, 3);
  gfx::text({0, 0, 20, 20}, "M", 12, 0xffff0000, gfx::left, false, true);
  gfx::push_clip({0, 0, 5, 5});
  gfx::pop_clip();
  gfx::set_context(c.cr);
  EXPECT_TRUE(gfx::begin());
  int x0, y0, x1, y1;
  EXPECT_FALSE(c.ink_box(&x0, &y0, &x1, &y1));
  EXPECT_EQ(cairo_status(c.cr), CAIRO_STATUS_SUCCESS);
}

TEST(GfxShapes, FillRectCoversExactlyItsRectangleInDevicePixels) {
  Canvas c(40, 40, 2);  // logical 20 x 20
  // At scale 2 this covers device columns 4..13 and rows 6..13. The probes sit on the first and
  // last pixel and one step outside, and the area is 10 * 8 pixels.
  gfx::fill_rect({2, 3, 5, 4}, 0xff102030);
  EXPECT_EQ(c.px(4, 6), 0xff102030u);
  EXPECT_EQ(c.px(13, 13), 0xff102030u);
  EXPECT_EQ(c.alpha(3, 6), 0);
  EXPECT_EQ(c.alpha(14, 10), 0);
  EXPECT_EQ(c.alpha(6, 14), 0);
  EXPECT_NEAR(c.coverage(0, 0, 40, 40), 10 * 8, 0.01);
}

TEST(GfxShapes, ClearReplacesPixelsOnlyInsideTheClip) {
  Canvas c(20, 20);
  gfx::fill_rect({0, 0, 20, 20}, 0xffffffff);
  gfx::push_clip({5, 5, 10, 10});
  gfx::clear(0x00000000);  // SOURCE: transparent replaces instead of blending
  gfx::pop_clip();
  EXPECT_EQ(c.px(10, 10), 0u);
  EXPECT_EQ(c.px(2, 2), 0xffffffffu);
  EXPECT_EQ(c.px(17, 10), 0xffffffffu);
  // With the clip popped the whole canvas is replaced. Black at half alpha has the same value
  // premultiplied, so the pixel can be compared directly.
  gfx::clear(0x80000000);
  EXPECT_EQ(c.px(2, 2), 0x80000000u);
}

// The corner area missing from a rounded rectangle tells the radius used.
TEST(GfxShapes, RoundRectRadiusIsCappedByCapAndHalfTheShortSide) {
  // expect is the smallest of radius, cap and half the shorter side, but not below 0. For the 40 x
  // 8 rectangle the first row gives min(10, 3, 4) = 3 and the second min(10, 1e9, 4) = 4.
  struct Case {
    float radius, cap, expect;
  } cases[] = {
      {10, 3, 3},    // interface cap
      {10, 1e9f, 4},  // half of the 8-unit height
      {2, 1e9f, 2},
      {2, 3, 2},
      {0, 1e9f, 0},  // plain rectangle
      {-5, 1e9f, 0},
      {10, 0, 0},
  };
  const int k = 10;  // device pixels per unit, for precision
  for (const auto& cs : cases) {
    CapGuard cap(cs.cap);
    Canvas c(40 * k, 8 * k, k);
    gfx::fill_round_rect({0, 0, 40, 8}, cs.radius, 0xff000000);
    // The block of 5 x 4 units holds the whole top left corner, as no radius here exceeds 4, and
    // ends at mid-height, above the lower corner. Full, it has 2000 device pixels; a radius of 3
    // leaves about 9 * 0.2146 * 100 = 193 of them empty.
    double missing = 5 * 4 * k * k - c.coverage(0, 0, 5 * k, 4 * k);
    double expect = cs.expect * cs.expect * kMissingPerUnit * k * k;
    // The added pixel keeps some tolerance in the rows that expect 0.
    EXPECT_NEAR(missing, expect, 0.03 * expect + 1) << cs.radius << " cap " << cs.cap;
    EXPECT_EQ(c.alpha(20 * k, 0), 255) << "top edge between the corners";
  }
}

TEST(GfxShapes, RoundRectVariantsShareTheRadiusRule) {
  const int k = 10;
  CapGuard cap(3);
  Canvas c(40 * k, 8 * k, k);
  // Equal colours turn the gradient into a flat fill, so the coverage depends on the outline
  // alone. The radius of 10 is cut to the cap of 3, hence the 9 below.
  gfx::fill_round_rect_vgrad({0, 0, 40, 8}, 10, 0xff000000, 0xff000000);
  double missing = 5 * 4 * k * k - c.coverage(0, 0, 5 * k, 4 * k);
  EXPECT_NEAR(missing, 9 * kMissingPerUnit * k * k, 6);
  // Ink left by the first shape would hide a wrong corner of the second.
  gfx::clear(0);
  const uint32_t colors[2] = {0xff000000, 0xff000000};
  const float stops[2] = {0, 1};
  gfx::fill_round_rect_hstops({0, 0, 40, 8}, 10, colors, stops, 2);
  missing = 5 * 4 * k * k - c.coverage(0, 0, 5 * k, 4 * k);
  EXPECT_NEAR(missing, 9 * kMissingPerUnit * k * k, 6);
}

TEST(GfxShapes, StrokeRoundRectStaysInsideItsRectangle) {
  // Two pixels wider and higher than the rectangle, so a stroke centred on its edge would show in
  // row or column 10.
  Canvas c(12, 12);
  gfx::stroke_round_rect({0, 0, 10, 10}, 0, 0xff000000, 2);
  // Outline of {1, 1, 8, 8} two wide: pixels 0..1 and 8..9 on each side.
  for (int i : {0, 1, 8, 9}) {
    EXPECT_EQ(c.alpha(i, 5), 255) << i;
    EXPECT_EQ(c.alpha(5, i), 255) << i;
  }
  for (int i : {2, 7, 10, 11}) {
    EXPECT_EQ(c.alpha(i, 5), 0) << i;
    EXPECT_EQ(c.alpha(5, i), 0) << i;
  }
}

TEST(GfxShapes, CirclesAndDegenerateShapesDrawNothingWhenEmpty) {
  Canvas c(30, 30);
  gfx::fill_circle(15, 15, 0, 0xff000000);
  gfx::fill_circle(15, 15, -3, 0xff000000);
  gfx::stroke_circle(15, 15, 0, 0xff000000, 2);
  gfx::fill_circle_vgrad(15, 15, 0, 0xff000000, 0xff000000);
  gfx::fill_ring_vgrad(15, 15, 10, 10, 0xff000000, 0xff000000);
  gfx::fill_ellipse_radial(15, 15, 0, 5, 0xff000000, 0xff000000);
  gfx::stroke_arc(15, 15, 10, 90, 90, 0xff000000, 3);
  gfx::fill_arc_band(15, 15, 5, 10, 90, 90, 0xff000000);
  gfx::fill_arc_band(15, 15, 10, 5, 0, 90, 0xff000000);
  // The array is long enough for three points; only the counts passed below, 2 for the polygon and
  // 1 for the lines, make the shapes empty.
  const float pts[6] = {0, 0, 30, 0, 30, 30};
  gfx::fill_polygon(pts, 2, 0xff000000);
  gfx::polyline(pts, 1, 0xff000000, 3);
  gfx::fill_under(pts, 1, 30, 0xff000000, 0xff000000);
  const uint32_t colors[1] = {0xff000000};
  const float stops[1] = {0};
  gfx::fill_round_rect_hstops({0, 0, 30, 30}, 0, colors, stops, 0);
  int x0, y0, x1, y1;
  EXPECT_FALSE(c.ink_box(&x0, &y0, &x1, &y1));

  // Real sizes do paint, which shows that the blank canvas above came from the arguments.
  gfx::fill_circle(15, 15, 5, 0xff000000);
  EXPECT_EQ(c.alpha(15, 15), 255);
  EXPECT_EQ(c.alpha(15, 22), 0);
  // The triangle lies above the diagonal from (0, 0) to (30, 30), so (28, 2) is inside and (2, 28)
  // is not.
  gfx::fill_polygon(pts, 3, 0xff000000);
  EXPECT_EQ(c.alpha(28, 2), 255);
  EXPECT_EQ(c.alpha(2, 28), 0);
}

TEST(GfxShapes, ArcAnglesStartAtTwelveOclockAndRunClockwise) {
  // Angles are degrees. A negative start is taken as it is, but an end at or before the start
  // draws nothing instead of wrapping: 90 to 45 is not read as an arc of 315 degrees.
  struct Case {
    float from, to;
    bool top, right, bottom, left, upper_right;
  } cases[] = {
      {0, 90, true, true, false, false, true},
      {90, 180, false, true, true, false, false},
      {180, 270, false, false, true, true, false},
      {0, 360, true, true, true, true, true},
      {-90, 0, true, false, false, true, false},
      {90, 90, false, false, false, false, false},
      {90, 45, false, false, false, false, false},
  };
  for (const auto& cs : cases) {
    Canvas c(100, 100);
    // The stroke covers radii 38 to 42. The row -90..0 ends at x = 50, while its top probe is the
    // pixel from 50 to 51, so the row also relies on the stroke reaching a little past its end
    // angle.
    gfx::stroke_arc(50, 50, 40, cs.from, cs.to, 0xff000000, 4);
    std::string what = std::to_string(cs.from) + ".." + std::to_string(cs.to);
    EXPECT_EQ(c.alpha(50, 10) > 200, cs.top) << what;
    EXPECT_EQ(c.alpha(89, 50) > 200, cs.right) << what;
    EXPECT_EQ(c.alpha(50, 89) > 200, cs.bottom) << what;
    EXPECT_EQ(c.alpha(10, 50) > 200, cs.left) << what;
    // The pixel's centre is 28.5 right of and 27.5 above the middle, about 39.6 away. It tells an
    // arc that runs through 45 degrees from one that only ends at the top or the right.
    EXPECT_EQ(c.alpha(78, 22) > 200, cs.upper_right) << what;
    EXPECT_EQ(c.alpha(50, 50), 0) << what;
  }
}

TEST(GfxShapes, ArcBandFillsTheSectorBetweenTheRadii) {
  Canvas c(100, 100);
  // 0 to 180 degrees is the right half. The probe (70, 30) is about 28 from the middle, between
  // the radii 20 and 40.
  gfx::fill_arc_band(50, 50, 20, 40, 0, 180, 0xff000000);
  EXPECT_EQ(c.alpha(80, 50), 255);  // 3 o'clock, between the radii
  EXPECT_EQ(c.alpha(70, 30), 255);  // upper right
  EXPECT_EQ(c.alpha(30, 30), 0);    // outside the span, left half
  EXPECT_EQ(c.alpha(20, 50), 0);
  EXPECT_EQ(c.alpha(60, 50), 0);    // inside the inner radius
  EXPECT_EQ(c.alpha(95, 50), 0);    // outside the outer radius
}

TEST(GfxShapes, LinesAndPolylinesHaveRoundEnds) {
  Canvas c(40, 40);
  gfx::line(10, 20, 30, 20, 0xff000000, 8);
  EXPECT_EQ(c.alpha(20, 20), 255);
  EXPECT_GT(c.alpha(7, 20), 200);   // the cap reaches 4 beyond the end
  // The nearest corner of this pixel is 3 left of and 3 above the end point, about 4.24 away and
  // so outside a round cap of radius 4, while a square cap would fill it.
  EXPECT_EQ(c.alpha(6, 16), 0);     // but is round, not square
  EXPECT_EQ(cairo_get_line_cap(c.cr), CAIRO_LINE_CAP_ROUND);
}

TEST(GfxGradients, VerticalGradientsRunFromTopToBottom) {
  Canvas c(20, 100);
  gfx::fill_rect_vgrad({0, 0, 20, 100}, 0xff000000, 0xffffffff);
  EXPECT_LT(channel(c.px(10, 0), 0), 5);
  EXPECT_GT(channel(c.px(10, 99), 0), 250);
  // The centre of row 50 is at 50.5 of 100, so the blend is about 0.505 * 255 = 129.
  EXPECT_NEAR(channel(c.px(10, 50), 0), 128, 4);
}

TEST(GfxGradients, RingLeavesItsHoleAndResetsTheFillRule) {
  Canvas c(100, 100);
  gfx::fill_ring_vgrad(50, 50, 20, 40, 0xffff0000, 0xff0000ff);
  EXPECT_EQ(c.alpha(50, 50), 0);
  EXPECT_EQ(c.alpha(50, 15), 255);
  EXPECT_GT(channel(c.px(50, 15), 16), 180);  // red near the top
  EXPECT_GT(channel(c.px(50, 85), 0), 180);   // blue near the bottom
  // An even-odd rule left on the context would cut holes into later shapes whose outlines overlap.
  EXPECT_EQ(cairo_get_fill_rule(c.cr), CAIRO_FILL_RULE_WINDING);
}

TEST(GfxGradients, RadialEllipseAndHorizontalStops) {
  Canvas c(100, 40);
  gfx::fill_ellipse_radial(50, 20, 40, 10, 0xffffffff, 0x00ffffff);
  EXPECT_GT(c.alpha(50, 20), 235);
  // The pixel lies 38.5 of 40 units out, so about 96 percent of the fade is done and roughly 9 of
  // 255 alpha is left.
  EXPECT_LT(c.alpha(88, 20), 20);   // near the rim
  EXPECT_EQ(c.alpha(50, 2), 0);     // beyond ry
  EXPECT_GT(c.alpha(70, 20), 0);    // within rx on the long axis
  gfx::clear(0);
  const uint32_t colors[3] = {0xffff0000, 0xff00ff00, 0xff0000ff};
  // Stops are fractions of the width: 0.5 puts full green at x = 50, and pixel 50, with its centre
  // at 50.5, still has about 252 of 255.
  const float stops[3] = {0, 0.5f, 1};
  gfx::fill_round_rect_hstops({0, 0, 100, 40}, 0, colors, stops, 3);
  EXPECT_GT(channel(c.px(0, 20), 16), 245);
  EXPECT_GT(channel(c.px(50, 20), 8), 240);
  EXPECT_GT(channel(c.px(99, 20), 0), 245);
}

TEST(GfxGradients, FillUnderCoversTheAreaBelowThePolyline) {
  Canvas c(100, 100);
  const float pts[6] = {10, 60, 50, 20, 90, 60};
  // The area is closed downwards at y = 90. The left slope falls from the peak (50, 20) to (10,
  // 60), so at x = 15 it is at y = 55 and the probe (15, 40) lies above it.
  gfx::fill_under(pts, 3, 90, 0xffffffff, 0xff000000);
  EXPECT_EQ(c.alpha(50, 50), 255);
  EXPECT_EQ(c.alpha(50, 10), 0);   // above the peak
  EXPECT_EQ(c.alpha(50, 95), 0);   // below the base line
  EXPECT_EQ(c.alpha(15, 40), 0);   // above the slope
  EXPECT_GT(channel(c.px(50, 22), 0), 240);  // gradient starts at the peak
}

TEST(GfxClip, ClipsIntersectAndPopRestores) {
  Canvas c(40, 40);
  gfx::push_clip({0, 0, 20, 20});
  gfx::push_clip({10, 10, 20, 20});
  gfx::fill_rect({0, 0, 40, 40}, 0xff000000);
  gfx::pop_clip();
  EXPECT_NEAR(c.coverage(0, 0, 40, 40), 100, 0.01);  // only {10, 10, 10, 10}
  EXPECT_EQ(c.alpha(15, 15), 255);
  // The outer clip is in force again, so this fill reaches 20 * 20 = 400 pixels, the earlier 100
  // among them.
  gfx::fill_rect({0, 0, 40, 40}, 0xffffffff);
  gfx::pop_clip();
  EXPECT_NEAR(c.coverage(0, 0, 40, 40), 400, 0.01);
  // Lies outside both former clips, so it paints only if nothing of them is left.
  gfx::fill_rect({30, 30, 5, 5}, 0xff000000);
  EXPECT_EQ(c.alpha(32, 32), 255);
  EXPECT_EQ(cairo_status(c.cr), CAIRO_STATUS_SUCCESS);
}

TEST(GfxClip, TranslateMovesAndScalesUntilPopped) {
  Canvas c(60, 60);
  gfx::push_translate(10, 20, 2);
  gfx::fill_rect({0, 0, 5, 5}, 0xff000000);  // lands on {10, 20, 10, 10}
  // The outer scale applies to this offset as well: x is 10 + 2 * 5 = 20. A factor of 1 keeps the
  // scale at 2.
  gfx::push_translate(5, 0, 1);
  gfx::fill_rect({0, 0, 1, 1}, 0xffff0000);  // {20, 20, 2, 2}
  gfx::pop_translate();
  gfx::pop_translate();
  gfx::fill_rect({50, 50, 2, 2}, 0xff0000ff);
  EXPECT_EQ(c.px(10, 20), 0xff000000u);
  EXPECT_EQ(c.px(19, 29), 0xff000000u);
  EXPECT_EQ(c.alpha(9, 20), 0);
  EXPECT_EQ(c.px(21, 21), 0xffff0000u);
  EXPECT_EQ(c.px(50, 50), 0xff0000ffu);
  // The three squares do not overlap, since the red one starts at column 20 where the black one
  // ends, so their areas simply add up.
  EXPECT_NEAR(c.coverage(0, 0, 60, 60), 100 + 4 + 4, 0.01);
}

TEST(GfxText, AlignmentPlacesTheLineByItsWidth) {
  const std::string s = "Hallo Welt";
  const float size = 16;
  struct Case {
    // A value that is none of the three, 7 here, has to act like left.
    int align;
    const char* name;
  } cases[] = {{gfx::left, "left"}, {gfx::center, "centre"}, {gfx::right, "right"}, {7, "other"}};
  for (const auto& cs : cases) {
    Canvas c(300, 40);
    const float tw = gfx::text_width(s, size, false);
    ASSERT_GT(tw, 40);
    // Below 180 the three positions in the 200-wide box are more than 10 units apart, well over
    // the tolerance of 3 used below.
    ASSERT_LT(tw, 180);
    gfx::text({50, 0, 200, 40}, s, size, 0xff000000, cs.align, false, true);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.ink_box(&x0, &y0, &x1, &y1)) << cs.name;
    // The box runs from 50 to 250. A text 100 wide would start at 50 + (200 - 100) / 2 = 100 when
    // centred and at 250 - 100 = 150 on the right.
    float expect_left = cs.align == gfx::center ? 50 + (200 - tw) / 2 : cs.align == gfx::right ? 250 - tw : 50;
    // Ink rarely fills the measured width exactly, because glyphs carry some space at their sides.
    EXPECT_NEAR(x0, expect_left, 3) << cs.name;
    EXPECT_NEAR(x1 + 1, expect_left + tw, 3) << cs.name;
    EXPECT_NEAR((y0 + y1) / 2.0, 20, 4) << cs.name;
  }
}

TEST(GfxText, TopPlacementAndClipping) {
  Canvas c(200, 100);
  gfx::text({10, 30, 150, 60}, "Hallo", 20, 0xff000000, gfx::left, false, false);
  int x0, y0, x1, y1;
  ASSERT_TRUE(c.ink_box(&x0, &y0, &x1, &y1));
  EXPECT_GE(y0, 30);       // logical top at rect.y, ink a little below it
  EXPECT_LT(y0, 30 + 10);
  EXPECT_LT(y1, 30 + 28);  // not centred in the 60-high box

  Canvas d(200, 100);
  // The box is too small for the text in both directions, so the text call itself must clip to it
  // without a push_clip by the caller.
  gfx::text({20, 20, 30, 8}, "Hallo Welt", 20, 0xff000000, gfx::left, false, true);
  ASSERT_TRUE(d.ink_box(&x0, &y0, &x1, &y1));
  EXPECT_GE(x0, 20);
  EXPECT_LT(x1, 50);
  EXPECT_GE(y0, 20);
  EXPECT_LT(y1, 28);
}

TEST(GfxText, BoldIsWiderAndWidthFollowsSize) {
  // Measuring gives 0 with neither a context nor an earlier init, so a canvas is needed although
  // nothing is painted on it.
  Canvas c(10, 10);
  const float w12 = gfx::text_width("Duplikate", 12, false);
  EXPECT_GT(gfx::text_width("Duplikate", 12, true), w12);
  EXPECT_NEAR(gfx::text_width("Duplikate", 24, false), 2 * w12, 0.1 * w12);
  EXPECT_EQ(gfx::text_width("", 12, false), 0);
}

TEST(GfxText, EllipsizingKeepsTheChosenEndInsideTheWidth) {
  // Dense letters first, thin letters last: which half survives shows where
  // the ellipsis went.
  const std::string s = "MMMMMMMMMMMMMMMM" + std::string("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
  // Returns the painted area and stores the rightmost inked column, or -1 when there is no ink.
  auto ink = [&](int where, float width, int* right_edge) {
    Canvas c(400, 30);
    gfx::text_ellipsized({10, 0, width, 30}, s, 14, 0xff000000, gfx::left, false, where);
    int x0, y0, x1, y1;
    *right_edge = c.ink_box(&x0, &y0, &x1, &y1) ? x1 : -1;
    return c.coverage(0, 0, 400, 30);
  };
  int edge;
  const double end = ink(gfx::at_end, 120, &edge);
  EXPECT_LT(edge, 130);
  EXPECT_GT(edge, 0);
  const double middle = ink(gfx::in_middle, 120, &edge);
  EXPECT_LT(edge, 130);
  const double start = ink(gfx::at_start, 120, &edge);
  EXPECT_LT(edge, 130);
  // An M carries far more ink than an i: cutting at the end keeps the M half, cutting at the start
  // the i half, and cutting in the middle some of both.
  EXPECT_GT(end, middle);
  EXPECT_GT(middle, start);
  EXPECT_EQ(ink(99, 120, &edge), end);  // unknown value acts as at the end

  // With a width of 4 not even the ellipsis is drawn.
  EXPECT_EQ(ink(gfx::at_end, 4, &edge), 0);
  EXPECT_EQ(edge, -1);
  ink(gfx::at_end, 5, &edge);
  EXPECT_LT(edge, 15);  // at most an ellipsis, clipped to the 5 units
}

TEST(GfxText, EllipsizedShortTextIsUnchangedAndAligned) {
  Canvas c(300, 30);
  // Measured bold like the text drawn below; the regular width would shift the expected left edge.
  const float tw = gfx::text_width("Kurz", 14, true);
  gfx::text_ellipsized({0, 0, 300, 30}, "Kurz", 14, 0xff000000, gfx::right, true, gfx::at_end);
  int x0, y0, x1, y1;
  ASSERT_TRUE(c.ink_box(&x0, &y0, &x1, &y1));
  EXPECT_NEAR(x0, 300 - tw, 3);
  EXPECT_NEAR((y0 + y1) / 2.0, 15, 4);
}

TEST(GfxText, WrappedHeightsAgreeBetweenDrawingAndMeasuring) {
  // The first heights are measured before there is a canvas, which works only after init.
  ASSERT_TRUE(gfx::init(nullptr));
  const std::string s = "Dateien nach Bedingungen finden, doppelte Dateien finden und umbenennen";
  const float one_line = gfx::wrapped_height("Dateien", 14, 1000);
  EXPECT_GT(one_line, 10);
  const float narrow = gfx::wrapped_height(s, 14, 120);
  EXPECT_GE(narrow, 4 * one_line);
  EXPECT_EQ(narrow, std::round(narrow));  // whole units
  {
    Canvas c(200, 400);
    const float drawn = gfx::text_wrapped({0, 0, 120, 400}, s, 14, 0xff000000, gfx::left);
    // Must agree exactly, or a box sized by the measured height could cut off the last line.
    EXPECT_EQ(drawn, narrow);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.ink_box(&x0, &y0, &x1, &y1));
    EXPECT_LT(x1, 120);
    EXPECT_GT(y1, 3 * one_line);
  }
  {
    // Clipped to the box, but the height of the whole text is returned.
    Canvas c(200, 400);
    EXPECT_EQ(gfx::text_wrapped({0, 0, 120, 20}, s, 14, 0xff000000, gfx::left), narrow);
    int x0, y0, x1, y1;
    ASSERT_TRUE(c.ink_box(&x0, &y0, &x1, &y1));
    EXPECT_LT(y1, 20);
  }
  // A single word longer than the width is broken inside.
  const float word = gfx::wrapped_height(std::string(40, 'w'), 14, 100);
  EXPECT_GE(word, 2 * one_line);

  const std::string m = "<b>Fett</b> und <i>schraeg</i> und ein langer Satz der umbricht";
  const float plain = gfx::wrapped_height_markup(m, 14, 120, 1);
  // Going from 1 to 2 in the last argument must add more than half the height; an exact doubling
  // is not asked for.
  EXPECT_GT(gfx::wrapped_height_markup(m, 14, 120, 2), plain * 1.5f);
  Canvas c(200, 400);
  EXPECT_EQ(gfx::text_wrapped_markup({0, 0, 120, 400}, m, 14, 0xff000000, 1), plain);
  // Empty text takes no height at all, not that of one blank line.
  EXPECT_EQ(gfx::wrapped_height("", 14, 100), 0);
  EXPECT_EQ(gfx::text_wrapped({0, 0, 100, 100}, "", 14, 0xff000000, 0), 0);
}

TEST(GfxText, CentredWrappedLinesSitInTheMiddle) {
  Canvas c(300, 60);
  gfx::text_wrapped({0, 0, 300, 60}, "Mitte", 14, 0xff000000, gfx::center);
  int x0, y0, x1, y1;
  ASSERT_TRUE(c.ink_box(&x0, &y0, &x1, &y1));
  EXPECT_NEAR((x0 + x1) / 2.0, 150, 3);
}

TEST(GfxText, FitCharsNeverEndsInsideACodePoint) {
  Canvas c(10, 10);
  const std::string s = "a\xc3\xa9";  // a, then e-acute in two bytes
  const float wa = gfx::text_width("a", 14, false);
  const float wall = gfx::text_width(s, 14, false);
  // If both widths were equal, the whole string would fit into wa and the expected 1 below would
  // be wrong.
  ASSERT_GT(wall, wa);
  EXPECT_EQ(gfx::fit_chars(s, 14, 0), 0);
  EXPECT_EQ(gfx::fit_chars(s, 14, wa), 1);
  // Counts are bytes, not characters: 1 for the a plus 2 for the e-acute. A count of 2 would cut
  // the second letter in half.
  EXPECT_EQ(gfx::fit_chars(s, 14, wall), 3);
  EXPECT_EQ(gfx::fit_chars(s, 14, 1e6f), 3);
  EXPECT_EQ(gfx::fit_chars("", 14, 100), 0);
  int last = 0;
  // Widths from 0 to just past the full text, in quarter units: the count may only climb from 0
  // over 1 to 3.
  for (float w = 0; w <= wall + 1; w += 0.25f) {
    int n = gfx::fit_chars(s, 14, w);
    EXPECT_NE(n, 2) << w;
    EXPECT_GE(n, last) << w;
    last = n;
  }
}

namespace {

int g_pango_warnings = 0;
// Takes the place of GLib's default log handler for the domain it is registered for, so a test can
// check the number of messages.
void count_warning(const gchar*, GLogLevelFlags, const gchar*, gpointer) { ++g_pango_warnings; }

// Opaque pixels of a text drawn alone.
double ink_of(const std::string& s) {
  Canvas c(300, 40);
  gfx::text({0, 0, 300, 40}, s, 16, 0xff000000, gfx::left, false, true);
  return c.coverage(0, 0, 300, 40);
}

}  // namespace

TEST(GfxText, BadUtf8IsShownWithReplacementCharactersAndNeverReachesPango) {
  const guint handler = g_log_set_handler("Pango", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK), count_warning,
                                          nullptr);
  g_pango_warnings = 0;
  const std::string repl = "\xEF\xBF\xBD";
  // A replacement stands for each byte that is no part of a valid character, so the three-byte
  // surrogate gives three, while the '(' after the cut sequence survives. The NUL row passes its
  // length, as the string would otherwise end at the NUL.
  struct Case { std::string bad, fixed; } cases[] = {
      {"a\xFF" "b", "a" + repl + "b"},
      {"\xC3(", repl + "("},                       // cut sequence
      {"\xC0\xAF", repl + repl},                   // overlong "/"
      {"\xED\xA0\x80", repl + repl + repl},          // surrogate
      {std::string("x\0y", 3), "x" + repl + "y"},  // NUL
      {"Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5", "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5"},  // valid: unchanged
  };
  Canvas c(10, 10);
  for (const auto& cs : cases) {
    EXPECT_EQ(gfx::text_width(cs.bad, 14, false), gfx::text_width(cs.fixed, 14, false));
    EXPECT_NEAR(ink_of(cs.bad), ink_of(cs.fixed), 0.01);
    // The results of the ellipsized, wrapped and markup drawings are not compared; these calls
    // matter for the warning count checked at the end.
    gfx::text_ellipsized({0, 0, 40, 20}, cs.bad, 12, 0xff000000, gfx::left, false, gfx::at_end);
    gfx::text_wrapped({0, 0, 40, 20}, cs.bad, 12, 0xff000000, gfx::left);
    EXPECT_EQ(gfx::wrapped_height(cs.bad, 12, 40), gfx::wrapped_height(cs.fixed, 12, 40));
    gfx::text_wrapped_markup({0, 0, 40, 20}, "<b>" + cs.bad + "</b>", 12, 0xff000000, 1);
  }
  // The literal is split because \xFFb would be read as a single hex escape.
  EXPECT_GT(ink_of("a\xFF" "b"), ink_of("ab"));  // the replacement shows
  g_log_remove_handler("Pango", handler);
  EXPECT_EQ(g_pango_warnings, 0);
}

TEST(GfxText, ALabelMeasuredDrawnAndRepaintedIsLaidOutOnce) {
  for (double scale : {1.0, 2.0}) {
    Canvas c(400, 40, scale);
    // The scale is part of the text, so the second round cannot be served from a layout cached in
    // the first.
    const std::string s = "Zwischenspeicher " + std::to_string(scale);
    // The counter is not reset between tests, so only differences from here on mean anything.
    const uint64_t before = gfx::layouts_made();
    const float w = gfx::text_width(s, 13, true);
    gfx::text({0, 0, 400, 40}, s, 13, 0xff000000, gfx::left, true, true);
    gfx::text_ellipsized({0, 0, 300, 40}, s, 13, 0xff000000, gfx::left, true, gfx::at_end);  // fits
    EXPECT_EQ(gfx::text_width(s, 13, true), w);
    // One layout has served two measurements, a plain drawing and an ellipsized drawing that
    // needed no cut.
    EXPECT_EQ(gfx::layouts_made() - before, 1u);
    // Shortened, it needs a layout of its own, once.
    gfx::text_ellipsized({0, 0, 50, 40}, s, 13, 0xff000000, gfx::left, true, gfx::at_end);
    gfx::text_ellipsized({0, 0, 50, 40}, s, 13, 0xff000000, gfx::left, true, gfx::at_end);
    EXPECT_EQ(gfx::layouts_made() - before, 2u);
    // Weight and size must count in the cache lookup too; a hit on the text alone would return w
    // again.
    EXPECT_NE(gfx::text_width(s, 13, false), w);
    EXPECT_NE(gfx::text_width(s, 14, true), w);
  }
}

TEST(GfxText, LongTextsAreLaidOutPerCallAndLeaveTheCacheAlone) {
  Canvas c(400, 40);
  const std::string label = "Ordner";
  gfx::text_width(label, 12, false);
  const std::string long_text(600, 'x');
  uint64_t before = gfx::layouts_made();
  const float w = gfx::text_width(long_text, 12, false);
  EXPECT_EQ(gfx::text_width(long_text, 12, false), w);
  // Two measurements of the same 600 bytes make two layouts, so the second one was not served from
  // the cache.
  EXPECT_EQ(gfx::layouts_made() - before, 2u);
  // The short label measured before is still cached.
  before = gfx::layouts_made();
  gfx::text({0, 0, 400, 40}, label, 12, 0xff000000, gfx::left, false, true);
  EXPECT_EQ(gfx::layouts_made(), before);
}

TEST(GfxText, CachedLayoutsFollowTheContextTheyAreDrawnOn) {
  // The same text on a scaled transform and back: the cached layout is laid
  // out again for each, and pixels match a fresh drawing.
  auto ink = [](float scale) {
    // Large enough for the 200 x 40 box at scale 2, so no ink is lost at the edges.
    Canvas c(400, 80);
    gfx::push_translate(0, 0, scale);
    gfx::text({0, 0, 200, 40}, "Gleich bleibt gleich", 14, 0xff000000, gfx::left, false, true);
    gfx::pop_translate();
    return c.coverage(0, 0, 400, 80);
  };
  const double one = ink(1), two = ink(2);
  // Doubling the scale in both directions paints 2 * 2 = 4 times the area. Glyph shapes do not
  // scale exactly, hence the tolerance.
  EXPECT_NEAR(two / one, 4, 0.4);
  // Drawn again after scale 2 has used the same text, so a layout still set up for that scale
  // would change the ink.
  EXPECT_NEAR(ink(1), one, 0.01);
  EXPECT_NEAR(ink(2), two, 0.01);
}

TEST(GfxText, MeasuringWorksWithoutADrawingContextOnlyAfterInit) {
  // Undoes any init of an earlier test in the process, so that the zeros below are really those of
  // an unprepared state.
  gfx::shutdown();
  gfx::set_context(nullptr);
  EXPECT_EQ(gfx::text_width("Hallo", 12, false), 0);
  EXPECT_EQ(gfx::wrapped_height("Hallo", 12, 100), 0);
  ASSERT_TRUE(gfx::init(nullptr));
  const float w = gfx::text_width("Hallo", 12, false);
  EXPECT_GT(w, 10);
  {
    Canvas c(10, 10, 2);  // the device scale does not change logical widths
    EXPECT_NEAR(gfx::text_width("Hallo", 12, false), w, 1);
  }
  gfx::shutdown();
  EXPECT_FALSE(gfx::begin());
  EXPECT_EQ(gfx::text_width("Hallo", 12, false), 0);
  // Init must work again after a shutdown and lead to the same width.
  ASSERT_TRUE(gfx::init(nullptr));
  EXPECT_EQ(gfx::text_width("Hallo", 12, false), w);
}

namespace {

// cairo delivers the PNG in pieces, so each one is appended. closure is the vector passed to
// cairo_surface_write_to_png_stream.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::vector<unsigned char>*>(closure)->insert(static_cast<std::vector<unsigned char>*>(closure)->end(),
                                                            data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A 4 x 4 PNG of four 2 x 2 blocks: red, green / blue, white.
std::vector<unsigned char> quad_png() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(s);
  const uint32_t colors[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff};
  for (int i = 0; i < 4; ++i) {
    uint32_t col = colors[i];
    cairo_set_source_rgb(cr, channel(col, 16) / 255.0, channel(col, 8) / 255.0, channel(col, 0) / 255.0);
    // i % 2 is the column and i / 2 the row: i = 2 lands at (0, 2), the blue block at the lower
    // left.
    cairo_rectangle(cr, (i % 2) * 2, (i / 2) * 2, 2, 2);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::vector<unsigned char> out;
  cairo_surface_write_to_png_stream(s, append_png, &out);
  cairo_surface_destroy(s);
  return out;
}

}  // namespace

TEST(GfxImage, PngIsDecodedFromMemoryAndScaledIntoTheRectangle) {
  // Static, because a picture is remembered by the address of its bytes: freed memory could be
  // reused for another PNG, which would then show this picture.
  static std::vector<unsigned char> png = quad_png();
  // More than the 8 bytes of the PNG signature, which the overwriting further down leaves in
  // place.
  ASSERT_GT(png.size(), 8u);
  Canvas c(60, 60);
  // 4 source pixels over 40 units make 10 units each, so a block is 20 wide and (20, 20) is the
  // middle of the red one.
  gfx::image_png(png.data(), png.size(), {10, 10, 40, 40});
  EXPECT_EQ(c.px(20, 20), 0xffff0000u);
  EXPECT_EQ(c.px(40, 20), 0xff00ff00u);
  EXPECT_EQ(c.px(20, 40), 0xff0000ffu);
  EXPECT_EQ(c.px(40, 40), 0xffffffffu);
  // Smoothing may reach half a source pixel (5 here) beyond the rectangle.
  EXPECT_EQ(c.alpha(3, 30), 0);
  EXPECT_EQ(c.alpha(56, 30), 0);

  // Decoded once per address: changed bytes at the same address still show
  // the first picture.
  std::fill(png.begin() + 8, png.end(), 0);
  gfx::clear(0);
  gfx::image_png(png.data(), png.size(), {0, 0, 20, 20});
  EXPECT_EQ(c.px(5, 5), 0xffff0000u);
}

TEST(GfxImage, BrokenOrEmptyInputsDrawNothing) {
  static const unsigned char junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  static std::vector<unsigned char> good = quad_png();
  // Starts like a valid PNG and breaks off halfway, so decoding fails later than with junk.
  static std::vector<unsigned char> cut(good.begin(), good.begin() + good.size() / 2);
  Canvas c(40, 40);
  for (int i = 0; i < 2; ++i) {  // the failure is cached, and still draws nothing
    gfx::image_png(junk, sizeof junk, {0, 0, 40, 40});
    gfx::image_png(cut.data(), cut.size(), {0, 0, 40, 40});
  }
  gfx::image_png(nullptr, 10, {0, 0, 40, 40});
  gfx::image_png(good.data(), good.size(), {0, 0, 0, 40});
  gfx::image_png(good.data(), good.size(), {0, 0, 40, -1});
  int x0, y0, x1, y1;
  EXPECT_FALSE(c.ink_box(&x0, &y0, &x1, &y1));
  // A cairo context that has run into an error ignores all further drawing, so a broken image must
  // not leave one behind.
  EXPECT_EQ(cairo_status(c.cr), CAIRO_STATUS_SUCCESS);
  // The refused rectangles must not have marked these bytes as broken.
  gfx::image_png(good.data(), good.size(), {0, 0, 40, 40});
  EXPECT_TRUE(c.ink_box(&x0, &y0, &x1, &y1));
}

TEST(GfxPng, PaintToPngWritesTheImageAndResetsTheContext) {
  testing_support::TempDir dir;
  const std::string path = dir.at("out.png");
  bool painted_with_context = false;
  ASSERT_TRUE(gfx::paint_to_png(30, 20, path, [&] {
    painted_with_context = gfx::begin();
    gfx::fill_rect({0, 0, 10, 10}, 0xff00ff00);
  }));
  EXPECT_TRUE(painted_with_context);
  EXPECT_FALSE(gfx::begin());
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 30);
  EXPECT_EQ(cairo_image_surface_get_height(s), 20);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  uint32_t first, last;
  std::memcpy(&first, data, 4);
  // The last pixel is in row 19 and column 29, at 4 bytes a pixel. Rows are stepped by the stride,
  // which may be more than 30 * 4 = 120 bytes.
  std::memcpy(&last, data + 19 * cairo_image_surface_get_stride(s) + 4 * 29, 4);
  EXPECT_EQ(first, 0xff00ff00u);
  EXPECT_EQ(last, 0u);  // the image starts transparent
  cairo_surface_destroy(s);

  // Neither a path in a missing folder nor one that is itself a folder can be written, and the
  // failure must come back as false.
  EXPECT_FALSE(gfx::paint_to_png(10, 10, dir.at("missing/out.png"), [] {}));
  EXPECT_FALSE(gfx::paint_to_png(10, 10, dir.path(), [] {}));
}
