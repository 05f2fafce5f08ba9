// Text runs, the progress ring's segments and clock, and the sparks.
#include "ui/core/ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "search/scan.h"
#include "support/temp_dir.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"

namespace {

using namespace ui::core;

struct RingTest : ::testing::Test {
  void SetUp() override {
    gfx::init(nullptr);
    // Set again before each test because the theme is global and the segment test leaves it light.
    theme::set_dark(true);
  }
};

// An empty run is 0 wide, so centring and right alignment have nothing to subtract and x stays at
// the anchor.
TEST_F(RingTest, AnEmptyRunHasNoCellsAndKeepsX) {
  for (int align : {gfx::left, gfx::center, gfx::right}) {
    const ui::TextRun r = make_run("", 100, 5, 20, 12, 0xffffffff, align, false);
    EXPECT_TRUE(r.glyphs.empty());
    EXPECT_FLOAT_EQ(r.x, 100);
  }
}

TEST_F(RingTest, RunsAreCellsPerCodePointPlacedByTheirWidth) {
  // The four characters take 1, 2, 3 and 4 bytes in UTF-8, so each sequence length is split once.
  const std::string text = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";  // a é 日 and an emoji
  const ui::TextRun r = make_run(text, 200, 10, 24, 16, 0xff112233, gfx::right, true);
  ASSERT_EQ(r.glyphs.size(), 4u);
  EXPECT_EQ(r.glyphs[1], "\xC3\xA9");
  EXPECT_EQ(r.glyphs[2], "\xE6\x97\xA5");
  EXPECT_EQ(r.glyphs[3], "\xF0\x9F\x98\x80");
  float total = 0;
  for (size_t i = 0; i < 4; ++i) {
    // Cell offsets count from the start of the run, not from the screen; only r.x holds the
    // aligned position.
    EXPECT_FLOAT_EQ(r.xs[i], total);
    EXPECT_FLOAT_EQ(r.ws[i], gfx::text_width(r.glyphs[i], 16, true));
    total += r.ws[i];
  }
  EXPECT_FLOAT_EQ(r.x, 200 - total);
  EXPECT_FLOAT_EQ(make_run(text, 200, 10, 24, 16, 0, gfx::center, true).x, 200 - total / 2);
  EXPECT_FLOAT_EQ(r.y, 10);
  EXPECT_FLOAT_EQ(r.h, 24);
  EXPECT_TRUE(r.bold);
  // A sequence cut by the end keeps the bytes that remain.
  const ui::TextRun cut = make_run("x\xE6\x97", 0, 0, 20, 12, 0, gfx::left, false);
  ASSERT_EQ(cut.glyphs.size(), 2u);
  EXPECT_EQ(cut.glyphs[1], "\xE6\x97");
}

// Right-to-left text changes order when shaped, so cells laid out one code point after another
// would show it wrongly. The whole string therefore stays together, digits included.
TEST_F(RingTest, TextThatNeedsShapingIsOneCellOfItsShapedWidth) {
  const std::string text = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42";  // Hebrew and digits
  const ui::TextRun r = make_run(text, 0, 0, 20, 14, 0, gfx::left, false);
  ASSERT_EQ(r.glyphs.size(), 1u);
  EXPECT_EQ(r.glyphs[0], text);
  EXPECT_FLOAT_EQ(r.ws[0], gfx::text_width(text, 14, false));
}

TEST_F(RingTest, SegmentsLightClockwiseFromTheTopByTheFraction) {
  for (bool dark : {true, false}) {
    theme::set_dark(dark);
    // The small fractions pin the rounding: 0.01 * 60 = 0.6 already lights one segment, while 1/60
    // must light exactly one and not spill into a second.
    struct Case { float fraction; int lit; } cases[] = {{0, 0}, {0.5f, 30}, {1, 60}, {0.01f, 1}, {1.0f / 60, 1}};
    for (const auto& c : cases) {
      ui::LiveView v;
      progress_ring(v, 300, 200, 100, c.fraction, "42 %", "");
      // The 72 sprites ahead of the segments are the ones that move with ring time, so segment i
      // is found at index 72 + i. The empty small text adds no run, which leaves one text.
      ASSERT_EQ(v.sprites.size(), 72u + 60u);
      ASSERT_EQ(v.texts.size(), 1u);
      for (int i = 0; i < 60; ++i) {
        const ui::Sprite& s = v.sprites[72 + i];
        EXPECT_EQ(s.id, 0);
        const bool lit = i < c.lit;
        EXPECT_EQ(s.color, lit ? accent() : track()) << c.fraction << " #" << i;
        EXPECT_FLOAT_EQ(s.alpha, lit ? 1 : 0.6f);
      }
    }
  }
  // Segment 0 at the top, 15 at three o'clock; each points outward.
  ui::LiveView v;
  // Segments are 6 degrees apart, so number 15 sits at 90 degrees. With radius 100 around (300,
  // 200) that is (400, 200).
  progress_ring(v, 300, 200, 100, 0, "", "");
  EXPECT_NEAR(v.sprites[72].x, 300, 1e-3);
  EXPECT_NEAR(v.sprites[72].y, 100, 1e-3);
  EXPECT_NEAR(v.sprites[72 + 15].x, 400, 1e-3);
  EXPECT_NEAR(v.sprites[72 + 15].y, 200, 1e-3);
  EXPECT_FLOAT_EQ(v.sprites[72 + 15].angle, 90);
  EXPECT_FLOAT_EQ(v.sprites[72].h, 18);
  EXPECT_FLOAT_EQ(v.sprites[72].w, 5);
}

// The spinner's head: the brightest segment j and how far spin is past it.
float spin_of(const ui::LiveView& v) {
  int head = 0;
  for (int i = 1; i < 60; ++i)
    if (v.sprites[72 + i].alpha > v.sprites[72 + head].alpha) head = i;
  // Undoes alpha = 0.35 + 0.65 * k, where k falls from 1 to 0 over 140 degrees behind the spin.
  // With head 10 and alpha 0.9805, k is 0.97 and the spin is 60 + 4.2 = 64.2 degrees. This holds
  // only for views drawn with a negative fraction, since lit and unlit segments use other alphas.
  const float k = (v.sprites[72 + head].alpha - 0.35f) / 0.65f;
  return std::fmod(6.0f * static_cast<float>(head) + 140 * (1 - k), 360.0f);
}

// Adding 360 keeps the step positive when the spin wraps: from 355 to 5 gives 10, not -350.
float angle_step(float before, float after) { return std::fmod(after - before + 360, 360.0f); }

// The spin runs at 220 degrees a second, so 16 ms is 3.52 degrees. The one-second stall moves it
// by only 11, what 50 ms would give, and the next 40 ms step is a plain 8.8, so the lost time is
// not caught up later.
TEST_F(RingTest, TheSpinnerStepIsCappedAfterALongGap) {
  ui::LiveView v0, v1, v2, v3;
  ctx.now = 500000;
  // How far this first call moves depends on when an earlier test last drew a ring, so v0 serves
  // only as the starting point for the differences.
  progress_ring(v0, 0, 0, 100, -1, "", "");  // syncs the shared clock
  ctx.now += 16;
  progress_ring(v1, 0, 0, 100, -1, "", "");
  ctx.now += 1000;  // a one-second stall
  progress_ring(v2, 0, 0, 100, -1, "", "");
  ctx.now += 40;
  progress_ring(v3, 0, 0, 100, -1, "", "");
  EXPECT_NEAR(angle_step(spin_of(v0), spin_of(v1)), 220 * 0.016f, 0.01f);
  EXPECT_NEAR(angle_step(spin_of(v1), spin_of(v2)), 11, 0.01f);
  EXPECT_NEAR(angle_step(spin_of(v2), spin_of(v3)), 220 * 0.04f, 0.01f);
  // Spinner colours blend from track to accent with the alpha.
  for (int i = 0; i < 60; ++i) {
    const ui::Sprite& s = v3.sprites[72 + i];
    const float k = (s.alpha - 0.35f) / 0.65f;
    EXPECT_EQ(s.color, theme::mix(track(), accent(), k)) << i;
  }
}

TEST_F(RingTest, WhileTheScanIsPausedTheRingStandsStillAndSaysSo) {
  // A walk slowed to 300 ms per folder stays running while the test looks.
  scan::set_slow_ms(300);
  testing_support::TempDir dir;
  for (int i = 0; i < 5; ++i) testing_support::write_file(dir.at("d" + std::to_string(i) + "/f"), "x");
  scan::Options options;
  options.roots = {dir.path()};
  options.mode = 1;
  ASSERT_TRUE(scan::start(options));
  scan::set_paused(true);
  ASSERT_TRUE(scan::paused());
  // Both views are drawn while paused. With the clock running, the second between them would turn
  // the spin by its capped step and move the sparks.
  ui::LiveView v0, v1;
  ctx.now = 900000;
  progress_ring(v0, 0, 0, 100, -1, "7", "files");
  ctx.now += 1000;
  progress_ring(v1, 0, 0, 100, -1, "7", "files");
  // The scan is stopped and the delay reset before the checks, so that a failing ASSERT below
  // cannot leave a slowed walk running into later tests.
  scan::cancel();
  scan::join();
  scan::set_slow_ms(0);
  EXPECT_FLOAT_EQ(spin_of(v0), spin_of(v1));
  for (int i = 0; i < 72; ++i) EXPECT_EQ(v0.sprites[i].x, v1.sprites[i].x) << "ring time stood still";
  ASSERT_EQ(v1.texts.size(), 2u);
  std::string small;
  // The run holds one cell per code point, so the cells are joined again before comparing. The
  // result must be the pause text in place of the "files" passed in.
  for (const std::string& g : v1.texts[1].glyphs) small += g;
  EXPECT_EQ(small, i18n::T("scan.paused"));
}

TEST_F(RingTest, TextsAreSizedByTheRadiusAndCentred) {
  // The big size fits 0.33 of the radius kept within 18 to 36: 80 gives 26.4, while 30 would give
  // 9.9 and 200 would give 66.
  struct Case { float radius, big; } cases[] = {{30, 18}, {80, 26.4f}, {200, 36}};
  for (const auto& c : cases) {
    ui::LiveView v;
    progress_ring(v, 300, 200, c.radius, 0.3f, "1234", "files");
    ASSERT_EQ(v.texts.size(), 2u);
    EXPECT_FLOAT_EQ(v.texts[0].size, c.big);
    EXPECT_FLOAT_EQ(v.texts[0].y, 200 - 0.75f * c.big);
    EXPECT_TRUE(v.texts[0].bold);
    EXPECT_EQ(v.texts[0].color, theme::colors()[8]);
    EXPECT_FLOAT_EQ(v.texts[1].y, 200 + 0.55f * c.big);
    EXPECT_FLOAT_EQ(v.texts[1].size, 12);
    EXPECT_EQ(v.texts[1].color, theme::colors()[7]);
    float w = 0;
    for (float cw : v.texts[0].ws) w += cw;
    // A run stores its left end, so the centre is that plus half the summed cell widths.
    EXPECT_NEAR(v.texts[0].x + w / 2, 300, 1e-3);
  }
}

TEST_F(RingTest, SparksAreDeterministicAndTouchOnlySprites) {
  for (double t : {0.0, 1.25, 1000.5}) {
    ui::LiveView a, b;
    // A fill put in beforehand shows that the effects append sprites without clearing or adding to
    // the view's other lists.
    a.fills.push_back({{1, 2, 3, 4}, 5});
    // The order of the calls fixes the indices used below: ring sparks are 0 to 71, logo sparks 72
    // to 93.
    fx_ring(a, 400, 300, 100, t);
    fx_ring(b, 400, 300, 100, t);
    fx_logo(a, t);
    fx_logo(b, t);
    ASSERT_EQ(a.sprites.size(), 72u + 22u);
    ASSERT_EQ(a.fills.size(), 1u);
    EXPECT_TRUE(a.texts.empty() && a.tiles.empty() && a.clipped.empty());
    for (size_t i = 0; i < a.sprites.size(); ++i) {
      EXPECT_EQ(a.sprites[i].x, b.sprites[i].x);
      EXPECT_EQ(a.sprites[i].y, b.sprites[i].y);
      EXPECT_EQ(a.sprites[i].alpha, b.sprites[i].alpha);
    }
    for (int i = 0; i < 72; ++i) {
      const ui::Sprite& s = a.sprites[i];
      EXPECT_EQ(s.id, 2);
      EXPECT_EQ(s.color, accent());
      // Sparks start 10 units outside the radius of 100 and travel up to 85 further, so they stay
      // between 110 and 195 from the centre. The small slack absorbs float rounding.
      const float d = std::hypot(s.x - 400, s.y - 300);
      EXPECT_GE(d, 110 - 1e-3) << "a ring spark starts outside the ring";
      EXPECT_LE(d, 110 + 85 + 1e-3);
      EXPECT_GE(s.alpha, 0);
      EXPECT_LE(s.alpha, 0.95f + 1e-6f);
      EXPECT_TRUE(s.w == 3 || s.w == 4 || s.w == 6);
    }
    EXPECT_EQ(a.sprites[0].w, 4);
    for (int i = 72; i < 94; ++i) {
      const ui::Sprite& s = a.sprites[i];
      EXPECT_GE(s.x, 51);
      EXPECT_LE(s.x, 55 + 340 + 1e-3);
      EXPECT_GE(s.y, 5 - 1.5 - 1.5 - 1e-3);
      EXPECT_LE(s.y, 55 + 1.5 + 1.5 + 1e-3);
      EXPECT_TRUE(s.color == accent() || s.color == theme::colors()[7]);
      EXPECT_TRUE(s.w == 3 || s.w == 4);
    }
    EXPECT_EQ(a.sprites[72].w, 3);
  }
  // Time moves the sparks.
  ui::LiveView p, q;
  fx_ring(p, 0, 0, 100, 2.0);
  fx_ring(q, 0, 0, 100, 2.1);
  int moved = 0;
  for (int i = 0; i < 72; ++i) moved += p.sprites[i].x != q.sprites[i].x;
  // Not all 72 have to differ, because a spark heading almost straight up or down may keep its x.
  EXPECT_GT(moved, 60);
}

}  // namespace
