// The duplicates screen's ring as the frame's live view carries it while a
// search runs: which segments are lit for the bytes read, where the ring
// stands, and where the spinner's head is while the walk counts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dupes_probe.h"
#include "search/scan.h"
#include "ui/core/icons.h"
#include "ui/frame/ui.h"

namespace dupes_test {
namespace {

struct ScanningRing : DupesTest {
  void SetUp() override {
    DupesTest::SetUp();
    auto& g = dupesui::g_screen;
    g.state = dupesui::st_scanning;
    g.area = kArea;
    g.prog = {};
  }
  // The ring's 60 segments in the frame's live view, clockwise from the top
  // (the sparks around it and beside the logo are discs, not pills).
  std::vector<ui::Sprite> segments() {
    std::vector<ui::Sprite> out;
    for (const ui::Sprite& s : ui::live_view().sprites)
      if (s.id == 0) out.push_back(s);
    return out;
  }
};

TEST_F(ScanningRing, ReadingLightsTheSegmentsClockwiseFromTheTopByTheBytesRead) {
  struct Case {
    uint64_t done, total;
    int lit;
  } cases[] = {{0, 1000, 0},  {1, 3600, 1},     {60, 3600, 1},     {61, 3600, 2},
               {500, 1000, 30}, {3540, 3600, 59}, {3599, 3600, 60}, {1000, 1000, 60}};
  for (bool dark : {false, true}) {
    theme::set_dark(dark);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total) + (dark ? " dark" : " light"));
      auto& p = dupesui::g_screen.prog;
      p.phase = scan::full;
      p.bytes_done = c.done;
      p.bytes_total = c.total;
      const std::vector<ui::Sprite> seg = segments();
      ASSERT_EQ(seg.size(), 60u);
      for (int i = 0; i < 60; ++i) {
        const bool lit = i < c.lit;
        EXPECT_EQ(seg[i].color, lit ? ui::core::accent() : ui::core::track()) << "segment " << i;
        EXPECT_FLOAT_EQ(seg[i].alpha, lit ? 1.0f : 0.6f) << "segment " << i;
      }
    }
  }
  // Centred across the screen area and a little above its middle: segment 0
  // at the top, 15 at three o'clock, 110 from the centre.
  const std::vector<ui::Sprite> seg = segments();
  const float cx = kArea.x + kArea.w / 2, cy = kArea.y + 0.36f * kArea.h;
  EXPECT_NEAR(seg[0].x, cx, 1e-3);
  EXPECT_NEAR(seg[0].y, cy - 110, 1e-3);
  EXPECT_NEAR(seg[15].x, cx + 110, 1e-3);
  EXPECT_NEAR(seg[15].y, cy, 1e-3);
}

TEST_F(ScanningRing, WhileTheWalkCountsTheHeadIsAtTheSpinAngleWithItsTailBehind) {
  auto& g = dupesui::g_screen;
  g.prog.phase = scan::walk;
  g.prog.bytes_total = 1000;  // bytes known in the walk still spin
  g.prog.bytes_done = 500;
  struct Case {
    float spin;
    int head;
  } cases[] = {{0, 0}, {90, 15}, {354, 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin);
    g.spin = c.spin;
    const std::vector<ui::Sprite> seg = segments();
    ASSERT_EQ(seg.size(), 60u);
    EXPECT_EQ(seg[c.head].color, ui::core::accent());
    EXPECT_FLOAT_EQ(seg[c.head].alpha, 1);
    // Counter-clockwise behind the head each segment is dimmer; ahead of it
    // the track shows at its faintest.
    for (int back = 1; back <= 23; ++back)
      EXPECT_LT(seg[(c.head - back + 60) % 60].alpha, seg[(c.head - back + 61) % 60].alpha) << back;
    for (int ahead = 1; ahead <= 30; ++ahead) {
      EXPECT_FLOAT_EQ(seg[(c.head + ahead) % 60].alpha, 0.35f) << ahead;
      EXPECT_EQ(seg[(c.head + ahead) % 60].color, ui::core::track()) << ahead;
    }
  }
}

}  // namespace
}  // namespace dupes_test
