// The frame's layout, the header (tabs in their order, the accent bar in
// both themes, the buttons) and the status line's texts.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frame_probe.h"
#include "ops/plan.h"
#include "search/job.h"
#include "store/jobs.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_state.h"
#include "ui/frame/layout.h"

namespace {

using frame_probe::FrameProbe;

// Checks where the frame puts its parts and what the header and status line show, by reading back
// the hit map, single canvas pixels and the status and title strings. The layout test is plain
// arithmetic; the others build on FrameProbe, which paints in SetUp and after a click. Regions and
// pixels belong to the last paint, so a test that changes state directly has to paint before it
// reads them, while status_text and window_title follow the state at once.
void expect_rect(const gfx::Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_FLOAT_EQ(r.x, x) << what;
  EXPECT_FLOAT_EQ(r.y, y) << what;
  EXPECT_FLOAT_EQ(r.w, w) << what;
  EXPECT_FLOAT_EQ(r.h, h) << what;
}

// The expected panel widths are 30 percent of W held between 380 and 430: 1280 gives 384, 1000
// would give 300 and gets 380, 1600 would give 480 and gets 430.
TEST(FrameLayout, PanelAndContentShareTheWidthBetweenHeaderAndStatusLine) {
  struct Case {
    float W, H, pw;
  } cases[] = {{1280, 720, 384}, {1000, 720, 380}, {1600, 900, 430}, {1280, 960, 384}};
  for (const Case& c : cases) {
    const ui::FrameLayout l = ui::layout_for(c.W, c.H);
    expect_rect(l.header, 0, 0, c.W, 60, "header");
    expect_rect(l.status, 0, c.H - 28, c.W, 28, "status");
    // Starting at 64 with height H - 102, panel and content both end at H - 38, 10 above the
    // status line. The content starts 16 after the panel and ends at W - 16.
    expect_rect(l.panel, 16, 64, c.pw, c.H - 102, "panel");
    expect_rect(l.content, c.pw + 32, 64, c.W - c.pw - 48, c.H - 102, "content");
  }
}

struct FrameHeader : FrameProbe {};

TEST_F(FrameHeader, TabsRunLeftToRightAcrossTheCentredStripThenTheButtons) {
  for (float W : {1280.f, 1920.f}) {
    SCOPED_TRACE(W);
    ui::draw_base(static_cast<int>(W), 720);
    const auto m = uicore_test::hit_map(W, 720);
    // 1280 gives a strip of 720 from x = 280; at 1920 it would be 1360 wide, is capped at 980 and
    // starts at 470.
    const float sw = std::min(W - 560, 980.f);
    float x = (W - sw) / 2;
    for (const char* id : {"mode3", "mode0", "mode1", "mode4", "mode2"}) {
      ASSERT_TRUE(m.count(id)) << id;
      const gfx::Rect r = m.at(id);
      EXPECT_NEAR(r.x, x, 2) << id;
      EXPECT_FLOAT_EQ(r.y, 14) << id;
      EXPECT_NEAR(r.y + r.h, 60, 0.01) << id;  // down to the header's foot
      x = r.x + r.w + 2;                        // 2 between tabs
    }
    // x already includes the 2 added after the last tab, which the tolerance takes in.
    EXPECT_NEAR(x, (W + sw) / 2, 2);  // the strip ends where it should
    expect_rect(m.at("hdr.settings"), W - 54, 12, 36, 36, "settings");
    const gfx::Rect j = m.at("hdr.journal"), h = m.at("hdr.help");
    EXPECT_NEAR(j.x + j.w, W - 62, 2);
    EXPECT_NEAR(j.w, ui::core::button_width("History", true, 12), 2);
    EXPECT_NEAR(h.x + h.w, j.x - 8, 2);
    EXPECT_GT(h.x, m.at("mode2").x + m.at("mode2").w);  // the buttons never cover a tab
  }
  EXPECT_EQ(ui::L.content.x, 462);  // the layout of the last paint, 1920 wide
}

TEST_F(FrameHeader, TheActiveTabCarriesTheAccentBarInEachTheme) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    theme::set_dark(dark);
    // Set again for the dark round, since the clicks below leave mode 3 behind, and set before the
    // paint that is measured.
    s.mode = 0;
    paint();
    const uint32_t accent = dark ? 0xff5b9bea : 0xff1f5fbf;
    const uint32_t band = dark ? 0xff2b2b2b : 0xfff7f7f7;
    EXPECT_EQ(ui::core::accent(), accent);
    const gfx::Rect on = box("mode0"), off = box("mode3");
    EXPECT_EQ(px(on.x + on.w / 2, 15), accent);
    EXPECT_EQ(px(on.x + on.w / 2, 59), theme::colors()[0]);  // the active tab merges into the body
    EXPECT_EQ(px(off.x + off.w / 2, 15), band);
    EXPECT_EQ(px(4, 4), band);      // the header band
    EXPECT_EQ(px(4, 716), band);    // the status line
    EXPECT_EQ(px(4, 400), theme::colors()[0]);  // the margin left of the panel

    fake_platform::now_ms = 1000;
    click("mode3");
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(ui::core::ctx.save_at, 1800u);
    // on and off were measured before the click, so these two checks also rely on the tabs keeping
    // their places when the active one changes.
    EXPECT_EQ(px(off.x + off.w / 2, 15), accent);  // the bar moved
    EXPECT_EQ(px(on.x + on.w / 2, 15), band);
    click("mode3");  // the active tab: nothing changes
    EXPECT_EQ(s.mode, 3);
  }
}

TEST_F(FrameHeader, HoveringAnInactiveTabShadesIt) {
  const gfx::Rect r = box("mode1");
  ui::on_mouse_move(r.x + r.w / 2, r.y + 20, 0);
  EXPECT_TRUE(ui::take_dirty());
  paint();
  EXPECT_EQ(px(r.x + 3, 40), theme::colors()[23]);
  ui::on_mouse_move(r.x + r.w / 2 + 3, r.y + 20, 0);
  EXPECT_FALSE(ui::take_dirty());  // the same region: no repaint
}

TEST_F(FrameHeader, TheJobsTabCountsItsJobsAndDotsARunningOne) {
  const float plain = box("mode2").w;
  testing_support::TempDir tree;
  for (int i = 0; i < 20; ++i) testing_support::write_file(tree.at("d" + std::to_string(i) + "/f"), "x");
  SavedSearch ss;
  ss.mode = 3;
  ss.roots = {tree.path()};
  const int64_t id = jobs::add(ss);
  ASSERT_NE(id, 0);
  paint();
  const gfx::Rect r = box("mode2");
  EXPECT_GT(r.w, plain);  // "Jobs (1)" is wider
  const float dot_x = r.x + r.w - 10, dot_y = 26;
  // The reading before the start: without it, a dot drawn for an idle job would go unnoticed.
  EXPECT_NE(px(dot_x, dot_y), ui::core::keep_color());
  testing_support::SlowScans slowed(50);
  ASSERT_TRUE(jobs::start(id));
  paint();
  EXPECT_EQ(px(dot_x, dot_y), ui::core::keep_color());
  EXPECT_EQ(ui::window_title(), "Searching \u2026 \u2014 Pallmoor");  // a job counts as a search
  jobs::cancel(id);
}

TEST_F(FrameHeader, SettingsAndHistoryButtonsOpenTheirOverlays) {
  click("hdr.settings");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  ui::core::ctx.ov = ui::core::Overlay::none;
  // A value the button has to reset, so the 0 below proves that opening the history starts its
  // list at the top.
  ui::core::ctx.list_scroll = 99;
  paint();
  click("hdr.journal");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
  EXPECT_EQ(ui::core::ctx.list_scroll, 0);
}

TEST_F(FrameHeader, TheStatusLineSaysWhatEachModeIsReadyFor) {
  struct Case {
    int mode;
    std::string text;
  } cases[] = {
      {0, i18n::T("status.ready_dupes")},
      {1, i18n::T("status.ready_rename")},
      {3, i18n::T("status.ready_find")},
      {4, i18n::T("rx.intro")},
      {2, ui::core::fmt("jobs.cpu", ui::core::count(scan::cores()), "0")},
  };
  for (const Case& c : cases) {
    s.mode = c.mode;
    EXPECT_EQ(ui::status_text(), c.text) << c.mode;
  }
  // The table compares the line with the lookup it comes from, so a wrong text would match itself;
  // this pins the English word.
  EXPECT_EQ(std::string(i18n::T("status.ready_dupes")).rfind("Ready", 0), 0u);
}

TEST_F(FrameHeader, WhileAScanRunsTheStatusAndTheTitleSaySearching) {
  {
    // Its destructor cancels and joins the scan at the end of the block, which is why the title is
    // plain again right after it.
    frame_probe::RunningScan running;
    ASSERT_TRUE(running.started());
    for (int mode : {0, 1, 2, 3, 4}) {
      s.mode = mode;
      EXPECT_EQ(ui::status_text(), "Searching \u2026") << mode;
    }
    EXPECT_EQ(ui::window_title(), "Searching \u2026 \u2014 Pallmoor");
  }
  EXPECT_EQ(ui::window_title(), "Pallmoor");

  std::atomic<bool> stop{false};
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx&, ops::Report&) {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }));
  EXPECT_EQ(ui::status_text(), "Working \u2026");
  // The worker reads stop by reference, so the wait below has to end before stop goes out of
  // scope.
  stop = true;
  while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ops::take_report();
  s.mode = 1;
  EXPECT_EQ(ui::status_text(), i18n::T("status.ready_rename"));
}

}  // namespace
