// The frame step, start switches, quit sequence and title, driven with the
// recording platform and its clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fakes/platform_fake.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ops/plan.h"
#include "search/job.h"
#include "base/paths.h"
#include "store/settings.h"
#include "store/store_wedge.h"
#include "support/temp_dir.h"
#include "ui/core/hit.h"
#include "ui/core/dialogs.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/frame/ui.h"
#include "ui/screens/screen_table.h"

namespace {

using testing_support::TempDir;

// Drives the frame without a window: tests move the fake platform's clock, call the ui:: handlers
// or on_frame, then read ui::core::ctx, the dirty flag, the settings record and the platform's
// call counters. Time comes from fake_platform::now_ms, so the save delay and a toast's expiry are
// checked to the millisecond without waiting. The ctx state, the screen table and the theme
// outlive a test, which is why TearDown and some tests put them back.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::isolate_home(home_.path());
    fake_platform::reset();
    i18n::set_language("en");
    for (const char* v : {"QORB_DIR", "QORB_THEME", "QORB_MODE", "QORB_OPEN", "QORB_SHOT", "QORB_AUTOSTART"})
      unsetenv(v);
    s_.safety_seen = true;  // past the start-up safety notice
    ui::init(&s_);
    // ui::init may leave the frame marked dirty. Taking the flag here means that a later
    // take_dirty answers for the test's own steps.
    ui::take_dirty();
  }
  void TearDown() override {
    ui::shutdown();
    // ctx is global: a save time or a toast left here would be acted on by the first frames of the
    // next test.
    ui::core::ctx.save_at = 0;
    ui::core::ctx.toast.text.clear();
    ui::core::ctx.toast.until = 0;
    ui::core::ctx.ov = ui::core::Overlay::none;
    theme::set_dark(false);
  }
  void frame_at(uint64_t ms) {
    fake_platform::now_ms = ms;
    ui::on_frame();
  }
  TempDir home_;
  Settings s_;
};

// The zoom k is the smaller of w / 1280 and h / 720, but at least 0.4, and the logical size is the
// window divided by k. 800 x 600 gives min(0.625, 0.833) = 0.625, hence 1280 x 960. 1920 x 720
// gives min(1.5, 1) = 1, so the extra width becomes canvas and not zoom. 300 x 200 would give
// 0.234, is held at 0.4 and yields 750 x 500.
TEST_F(Frame, ZoomAndLogicalCanvasForAWindowSize) {
  struct Case {
    int w, h;
    float k, W, H;
  } cases[] = {
      {1280, 720, 1, 1280, 720},   {2560, 1440, 2, 1280, 720},  {800, 600, 0.625f, 1280, 960},
      {1100, 681, 1100 / 1280.0f, 1280, 681 / (1100 / 1280.0f)}, {1920, 720, 1, 1920, 720},
      {300, 200, 0.4f, 750, 500},  {0, 0, 0.4f, 0, 0},
  };
  for (const Case& c : cases) {
    const ui::View v = ui::view_for(c.w, c.h);
    EXPECT_FLOAT_EQ(v.k, c.k) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.W, c.W) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(v.H, c.H) << c.w << "x" << c.h;
  }
}

TEST_F(Frame, EveryScreenStepsEachFrameAndOnlyTheModesScreenIsLive) {
  static std::vector<std::string> calls;
  calls.clear();
  const ui::ScreenTable real = ui::screens();
  ui::ScreenTable& t = ui::screens();
  t.mode[0].frame = [](double) { calls.push_back("frame0"); return false; };
  t.mode[1].frame = [](double) { calls.push_back("frame1"); return false; };
  t.mode[2].frame = [](double) { calls.push_back("frame2"); return false; };
  // The one stub that reports an animation. It is called third, so frame2 and frame4 after it show
  // that a true result does not cut the round short.
  t.mode[3].frame = [](double) { calls.push_back("frame3"); return true; };
  t.mode[4].frame = [](double) { calls.push_back("frame4"); return false; };
  t.mode[0].live = [](ui::LiveView&) { calls.push_back("live0"); };
  t.mode[3].live = [](ui::LiveView&) { calls.push_back("live3"); };
  s_.mode = 3;
  frame_at(1000);
  EXPECT_EQ(calls, (std::vector<std::string>{"frame0", "frame1", "frame3", "frame2", "frame4"}));
  EXPECT_FALSE(ui::decor_only());  // one screen animates
  calls.clear();
  ui::live_view();
  s_.mode = 4;  // the regex tester has no live content
  ui::live_view();
  EXPECT_EQ(calls, std::vector<std::string>{"live3"});
  ui::screens() = real;
}

// Each change moves the save to 800 ms after itself. The burst runs from 1000 to 1900, so the
// first change's deadline, 1800, falls inside it: a delay that did not restart would have written
// the file by the check at i = 8.
TEST_F(Frame, ABurstOfChangesIsSavedOnce800MsAfterTheLast) {
  const std::string file = settings::file_path();
  ASSERT_FALSE(testing_support::exists(file));
  uint64_t t = 1000;
  for (int i = 0; i < 10; ++i, t += 100) {
    frame_at(t);
    ui::settings_changed();
    frame_at(t + 50);
    EXPECT_FALSE(testing_support::exists(file)) << i;
  }
  // The loop leaves t at 2000, one step beyond the last change at 1900. The save is therefore due
  // at 2700 and must not have happened at 2699.
  const uint64_t last_change = t - 100;
  frame_at(last_change + 799);
  EXPECT_FALSE(testing_support::exists(file));
  frame_at(last_change + 800);
  EXPECT_TRUE(testing_support::exists(file));
  EXPECT_EQ(ui::core::ctx.save_at, 0u);
}

TEST_F(Frame, ASaveThatFailsIsShownOnceWithTheFileAndTheReasonAndAgainAfterOneWorked) {
  const std::string file = settings::file_path();
  const std::string shown = ui::core::disp_path(file + ".tmp") + ": " +
                            ui::core::problem_text("err.fs_exists|" + std::string(std::strerror(EEXIST)));
  uint64_t t = 1000;
  auto save = [&] {
    frame_at(t);
    ui::settings_changed();
    t += 800;
    frame_at(t);
    t += 10;
  };
  // The four steps trace the rule: the first failure is told, a second in a row is silent, a save
  // that works resets this, and the next failure is told again.
  struct Step {
    bool wedged;
    bool toast;  // a new toast tells of it
  } steps[] = {{true, true}, {true, false}, {false, false}, {true, true}};
  for (const Step& st : steps) {
    if (st.wedged) store_test::wedge_store(paths::config_dir(), "settings.dat");
    else store_test::unwedge_store(paths::config_dir(), "settings.dat");
    // Both are emptied before the save, so that a toast found afterwards is new and the problem
    // list opened by an earlier step does not count again.
    ui::core::ctx.toast.text.clear();
    ui::core::ctx.ov = ui::core::Overlay::none;
    save();
    EXPECT_EQ(ui::core::ctx.toast.text, st.toast ? shown : "");
    if (!st.wedged) {
      EXPECT_TRUE(testing_support::exists(file));
    }
    if (!st.toast) continue;
    // Its link opens the problem list, which names the file and the reason.
    EXPECT_EQ(ui::core::ctx.toast.link, "Show list");
    ASSERT_TRUE(ui::core::ctx.toast.fn);
    ui::core::ctx.toast.fn();
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::problems);
  }
  store_test::unwedge_store(paths::config_dir(), "settings.dat");
}

// until is the first moment at which the toast is gone: it still stands at 4999 and is emptied at
// 5000.
TEST_F(Frame, AnExpiredToastIsEmptiedAndRepainted) {
  ui::core::ctx.toast.text = "Done";
  ui::core::ctx.toast.link = "Undo";
  ui::core::ctx.toast.until = 5000;
  frame_at(4999);
  EXPECT_EQ(ui::core::ctx.toast.text, "Done");
  EXPECT_FALSE(ui::take_dirty());
  frame_at(5000);
  EXPECT_EQ(ui::core::ctx.toast.text, "");
  EXPECT_EQ(ui::core::ctx.toast.until, 0u);
  EXPECT_EQ(ui::core::ctx.toast.link, "Undo");  // the link stays as it is
  EXPECT_TRUE(ui::take_dirty());
  EXPECT_EQ(ui::core::ctx.now, 5000u);
}

TEST_F(Frame, TheBusyStateMarksDirtyOncePerToggleAndNamesTheWindow) {
  TempDir tree;
  for (int i = 0; i < 20; ++i) testing_support::write_file(tree.at("d" + std::to_string(i) + "/f"), "x");
  EXPECT_EQ(ui::window_title(), "Pallmoor");
  scan::set_slow_ms(50);
  scan::Options o;
  o.roots = {tree.path()};
  o.mode = 1;
  ASSERT_TRUE(scan::start(o));
  frame_at(100);
  // Going from idle to busy marks the frame dirty; the frame at 200 finds the same state and does
  // not. The frames at 300 and 400 repeat this for busy to idle.
  EXPECT_TRUE(ui::take_dirty());
  frame_at(200);
  EXPECT_FALSE(ui::take_dirty());
  EXPECT_EQ(ui::window_title(), std::string(i18n::T("status.searching")) + " \u2014 Pallmoor");
  scan::cancel();
  // Joined before the next frame, since cancel alone does not prove that the scan has ended when
  // the frame looks.
  scan::join();
  scan::set_slow_ms(0);
  frame_at(300);
  EXPECT_TRUE(ui::take_dirty());
  frame_at(400);
  EXPECT_FALSE(ui::take_dirty());
  EXPECT_EQ(ui::window_title(), "Pallmoor");
  scan::take_result();
}

TEST_F(Frame, QuitWithoutAFileActionEndsTheLoopAtOnce) {
  EXPECT_TRUE(ui::request_quit());
  EXPECT_EQ(fake_platform::quits, 1);
  EXPECT_EQ(fake_platform::hides, 0);
}

TEST_F(Frame, QuitDuringAFileActionHidesTheWindowAndWaitsForItToStop) {
  std::atomic<bool> stopped{false};
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx& ctx, ops::Report&) {
    while (!ctx.cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Makes the worker linger after the cancel. A quit that did not wait for it would return
    // within these 60 ms, and stopped would still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    stopped = true;
  }));
  ASSERT_TRUE(ops::running());
  ui::request_quit();
  EXPECT_EQ(fake_platform::hides, 1);
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(ops::running());
  EXPECT_EQ(fake_platform::quits, 1);
  ops::take_report();
}

TEST_F(Frame, CtrlQQuitsAndAnOpenOverlayTakesEveryKey) {
  EXPECT_TRUE(ui::on_key('q', 1));
  EXPECT_EQ(fake_platform::quits, 1);
  EXPECT_FALSE(ui::on_key('q', 0));
  EXPECT_EQ(fake_platform::quits, 1);

  ui::core::open_overlay(ui::core::Overlay::message);
  EXPECT_TRUE(ui::on_key('x', 0));  // swallowed, the message stays
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);
  EXPECT_TRUE(ui::on_key(257, 0));  // Return closes the message
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  ui::core::open_overlay(ui::core::Overlay::confirm);
  EXPECT_TRUE(ui::on_key(257, 0));  // but not the confirmation
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
  EXPECT_TRUE(ui::on_key(256, 0));  // Escape closes any overlay
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
}

TEST_F(Frame, APressBesideAnOpenOverlayReachesNothingBelow) {
  int clicks = 0;
  // add_hit takes no layer and files the region under ctx.layer, so the layer is set before
  // regions are added. Clearing first removes what an earlier paint left.
  ui::core::ctx.layer = ui::core::Layer::base;
  ui::core::clear_hits(ui::core::Layer::base);
  ui::core::add_hit({0, 0, 100, 100}, "below", [&] { ++clicks; }, ui::Cursor::hand);
  ui::core::open_overlay(ui::core::Overlay::settings);
  ui::core::ctx.layer = ui::core::Layer::overlay;
  ui::core::clear_hits(ui::core::Layer::overlay);
  ui::core::add_hit({200, 200, 50, 50}, "dlg", nullptr, ui::Cursor::arrow);
  ui::core::ctx.layer = ui::core::Layer::base;
  EXPECT_TRUE(ui::on_mouse_down(10, 10, 1, 0, 1));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings);
  ui::core::open_overlay(ui::core::Overlay::popup);
  EXPECT_TRUE(ui::on_mouse_down(10, 10, 1, 0, 1));  // beside a popup: it closes
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
}

// The callback touches no setting, and still the click schedules a save: running a region counts
// as a change, due at 1000 + 800 = 1800.
TEST_F(Frame, AClickRunsTheRegionAndSchedulesTheSave) {
  int clicks = 0;
  ui::core::ctx.layer = ui::core::Layer::base;
  ui::core::clear_hits(ui::core::Layer::base);
  ui::core::add_hit({10, 10, 20, 20}, "b", [&] { ++clicks; }, ui::Cursor::hand);
  ui::core::add_hit({40, 10, 20, 20}, "", nullptr, ui::Cursor::hand);
  fake_platform::now_ms = 1000;
  EXPECT_TRUE(ui::on_mouse_down(15, 15, 1, 0, 1));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui::core::ctx.save_at, 1800u);
  EXPECT_TRUE(ui::take_dirty());
  EXPECT_TRUE(ui::on_mouse_down(15, 15, 3, 0, 1));  // a right press on a region is swallowed
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ui::on_mouse_down(100, 100, 3, 0, 1));  // beside every region: the screen's
  EXPECT_EQ(ui::cursor_at(15, 15), ui::Cursor::hand);
  EXPECT_EQ(ui::cursor_at(45, 15), ui::Cursor::arrow);  // no callback: the arrow
  EXPECT_EQ(ui::cursor_at(30, 15), ui::Cursor::arrow);  // right edge is outside
  ui::on_mouse_move(15, 15, 0);
  EXPECT_TRUE(ui::core::hovered("b"));
  ui::on_mouse_leave();
  EXPECT_FALSE(ui::core::hovered("b"));
  EXPECT_EQ(ui::core::ctx.mx, -1);
}

// Each switch is an environment variable read by ui::init. Unknown values fall back: "nonsense"
// leaves mode 0 and "blue" ends as the light theme. QORB_DIR fills three root lists at once.
TEST_F(Frame, StartSwitchesWriteIntoTheSettings) {
  struct Case {
    const char* name;
    const char* value;
    std::function<void(const Settings&)> check;
  } cases[] = {
      {"QORB_MODE", "find", [](const Settings& s) { EXPECT_EQ(s.mode, 3); }},
      {"QORB_MODE", "regex", [](const Settings& s) { EXPECT_EQ(s.mode, 4); }},
      {"QORB_MODE", "nonsense", [](const Settings& s) { EXPECT_EQ(s.mode, 0); }},
      {"QORB_THEME", "dark",
       [](const Settings& s) {
         EXPECT_EQ(s.theme, "dark");
         EXPECT_TRUE(theme::dark());
       }},
      {"QORB_THEME", "blue",
       [](const Settings& s) {
         EXPECT_EQ(s.theme, "light");
         EXPECT_FALSE(theme::dark());
       }},
      {"QORB_DIR", "/srv/x",
       [](const Settings& s) {
         EXPECT_EQ(s.dup_root, std::vector<std::string>{"/srv/x"});
         EXPECT_EQ(s.find_root, std::vector<std::string>{"/srv/x"});
         EXPECT_EQ(s.ren_root, std::vector<std::string>{"/srv/x"});
       }},
      {"QORB_OPEN", "settings",
       [](const Settings&) { EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::settings); }},
      {"QORB_SHOT", "spaces",
       [](const Settings& s) {
         ASSERT_EQ(s.rule.size(), 1u);
         EXPECT_EQ(s.rule[0].text, " ");
         EXPECT_EQ(s.rule[0].with, "_");
       }},
      {"QORB_SHOT", "conds",
       [](const Settings& s) {
         ASSERT_EQ(s.dup_cond.size(), 3u);
         EXPECT_EQ(s.dup_cond[2].text, "Backup");
         EXPECT_TRUE(s.advanced);
       }},
  };
  for (const Case& c : cases) {
    Settings s;
    setenv(c.name, c.value, 1);
    ui::init(&s);
    unsetenv(c.name);
    c.check(s);
    EXPECT_EQ(ui::core::S, &s);
    ui::core::ctx.ov = ui::core::Overlay::none;
  }
  // ui::core::S still points at the last case's record, which is gone by now. This points it back
  // at s_ before TearDown runs.
  ui::init(&s_);
}

}  // namespace

namespace {

TEST_F(Frame, WhileAFileActionRunsItsCardTakesThePauseClick) {
  std::atomic<bool> stop{false};
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx& ctx, ops::Report&) {
    while (!ctx.cancel->load() && !stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }));
  ui::draw_base(1280, 720);
  // The card: 620 wide, centred in the content area {416, 64, 848, 618}, its
  // top 150 above the content's bottom (682).
  const ui::core::Hit* pause = ui::core::hit_at(530 + 620 - 150 + 15, 532 + 8 + 15);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->id, "op.pause");
  // This point is 10 right of the card's left edge at 530 and 18 below its top at 532, far left of
  // the pause button, which starts near 1000.
  const ui::core::Hit* card = ui::core::hit_at(540, 550);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->id, "");  // the rest of the card swallows clicks
  ui::on_mouse_down(530 + 620 - 150 + 15, 532 + 8 + 15, 1, 0, 1);
  EXPECT_TRUE(ops::paused());
  stop = true;
  ops::cancel();
  while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ops::take_report();
  // The card's regions stay registered until the next paint, so without this one the check below
  // would still find the card.
  ui::draw_base(1280, 720);
  EXPECT_EQ(ui::core::hit_at(540, 550), nullptr);
}

}  // namespace
