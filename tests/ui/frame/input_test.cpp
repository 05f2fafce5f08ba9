// The input order: scrollbars, regions, the open overlay, the global keys,
// the search panel and the mode's screen, with recorders in the screen
// table standing in for the screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frame_probe.h"
#include "ops/plan.h"
#include "search/job.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/keys.h"
#include "ui/frame/layout.h"

namespace {

using frame_probe::FrameProbe;

std::vector<std::string> g_calls;
bool g_panel_takes = true;  // the panel takes wheel steps over itself
bool g_screen_drags = false;
gfx::Rect g_divider{700, 0, 4, 720};  // where the recorders' "column divider" lies

std::string last() { return g_calls.empty() ? "" : g_calls.back(); }

template <int M>
void install() {
  ui::ScreenRow& row = ui::screens().mode[M];
  if (row.mouse_down)
    row.mouse_down = [](float, float, int button, int) {
      g_calls.push_back("down" + std::to_string(M) + "/" + std::to_string(button));
      return true;
    };
  if (row.mouse_move)
    row.mouse_move = [](float, float) {
      g_calls.push_back("move" + std::to_string(M));
      return g_screen_drags;
    };
  if (row.mouse_up) row.mouse_up = [] { g_calls.push_back("up" + std::to_string(M)); };
  if (row.wheel)
    row.wheel = [](float, float, float dx, float dy) {
      g_calls.push_back("wheel" + std::to_string(M) + " " + std::to_string(int(dx)) + "," + std::to_string(int(dy)));
    };
  if (row.key)
    row.key = [](int key, int) {
      g_calls.push_back("key" + std::to_string(M) + " " + std::to_string(key));
      return true;
    };
  if (row.over_divider) row.over_divider = [](float x, float y) { return ui::core::inside(g_divider, x, y); };
}

struct FrameInput : FrameProbe {
  void SetUp() override {
    FrameProbe::SetUp();
    g_calls.clear();
    g_panel_takes = true;
    g_screen_drags = false;
    install<0>();
    install<1>();
    install<2>();
    install<3>();
    install<4>();
    ui::screens().panel.wheel = [](float x, float y, float dy) {
      if (!g_panel_takes || !ui::core::inside(ui::L.panel, x, y)) return false;
      g_calls.push_back("panel " + std::to_string(int(dy)));
      return true;
    };
    ui::screens().help.open = [](int topic) { g_calls.push_back("help " + std::to_string(topic)); };
  }
  // A text field drawn into the base layer after the frame's paint, focused.
  void focus_a_field() {
    ui::core::ctx.layer = ui::core::Layer::base;
    ui::core::text_field({420, 100, 200, 30}, "probe.field", &text, "", nullptr, false, 12, false);
    ui::core::focus_field("probe.field");
    ASSERT_TRUE(ui::core::text_focused());
  }
  std::string text;
};

TEST_F(FrameInput, AnOpenOverlayIsModalForClicksKeysAndTheWheel) {
  ui::core::open_overlay(ui::core::Overlay::journal);
  paint();
  // The tab's place under the shade: the click reaches nothing below.
  ui::on_mouse_down(700, 30, 1, 0, 1);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
  ui::on_mouse_down(700, 300, 3, 0, 1);  // a right press neither
  ui::on_mouse_down(40, 690, 1, 0, 1);   // nor beside the dialog
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
  EXPECT_TRUE(ui::on_key('a', 0));
  EXPECT_TRUE(ui::on_key(ui::key_tab, ui::mod_ctrl));
  EXPECT_EQ(s.mode, 0);
  ui::on_wheel(700, 300, 0, -1, 0);  // the journal's list takes the step
  EXPECT_EQ(ui::core::ctx.list_scroll, 40);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(ui::cursor_at(702, 300), ui::Cursor::arrow);  // no divider under an overlay

  ui::core::open_overlay(ui::core::Overlay::message);
  ui::on_wheel(700, 300, 0, -1, 0);  // any other overlay swallows it
  EXPECT_EQ(ui::core::ctx.list_scroll, 40);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(FrameInput, GlobalKeysInTheirOrder) {
  // F1 opens the help, also over another overlay.
  EXPECT_TRUE(ui::on_key(ui::key_f1, 0));
  EXPECT_EQ(last(), "help 2");  // the duplicates tab's topic
  ui::core::open_overlay(ui::core::Overlay::journal);
  EXPECT_TRUE(ui::on_key(ui::key_f1, 0));
  EXPECT_EQ(g_calls.size(), 2u);
  // Escape closes the overlay first; Enter closes messages and problem lists only.
  EXPECT_TRUE(ui::on_key(ui::key_escape, 0));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  for (auto [ov, closes] : {std::pair{ui::core::Overlay::message, true}, {ui::core::Overlay::problems, true},
                            {ui::core::Overlay::confirm, false}, {ui::core::Overlay::journal, false}}) {
    ui::core::ctx.ov = ov;
    EXPECT_TRUE(ui::on_key(ui::key_enter, 0));
    EXPECT_EQ(ui::core::ctx.ov == ui::core::Overlay::none, closes) << int(ov);
  }
  ui::core::ctx.ov = ui::core::Overlay::none;
  // Without an overlay other keys reach the screen of the mode.
  EXPECT_TRUE(ui::on_key('a', 0));
  EXPECT_EQ(last(), "key0 97");
  s.mode = 4;
  EXPECT_FALSE(ui::on_key('a', 0));  // the regex tester takes no keys
  EXPECT_EQ(fake_platform::quits, 0);
  EXPECT_TRUE(ui::on_key(ui::key_q, ui::mod_ctrl));
  EXPECT_EQ(fake_platform::quits, 1);
}

TEST_F(FrameInput, CtrlTabWalksTheTabsInTheirOrderShiftOrNot) {
  const int next[] = {1, 4, 3, 0, 2};
  for (int shift : {0, int(ui::mod_shift)}) {
    for (int mode = 0; mode < 5; ++mode) {
      s.mode = mode;
      fake_platform::now_ms = 100;
      EXPECT_TRUE(ui::on_key(ui::key_tab, ui::mod_ctrl | shift));
      EXPECT_EQ(s.mode, next[mode]) << mode;
      EXPECT_EQ(ui::core::ctx.save_at, 900u);
    }
  }
  s.mode = 2;
  ui::on_key(ui::key_tab, ui::mod_ctrl);
  EXPECT_EQ(s.mode, 3);  // jobs to search
  s.mode = 9;
  ui::on_key(ui::key_tab, ui::mod_ctrl);
  EXPECT_EQ(s.mode, 2);  // out of range counts as the last
}

TEST_F(FrameInput, CtrlTabFollowsTheTablesOrderWhateverItIs) {
  using ui::Mode;
  const Mode order[] = {Mode::jobs, Mode::regex, Mode::dupes, Mode::find, Mode::rename};
  std::copy(std::begin(order), std::end(order), ui::screens().order);
  s.mode = static_cast<int>(Mode::jobs);
  std::vector<Mode> walked;
  for (int i = 0; i < ui::kModeCount; ++i) {
    ASSERT_TRUE(ui::on_key(ui::key_tab, ui::mod_ctrl));
    walked.push_back(ui::core::mode());
  }
  EXPECT_EQ(walked, (std::vector<Mode>{Mode::regex, Mode::dupes, Mode::find, Mode::rename, Mode::jobs}));
}

TEST_F(FrameInput, AFocusedFieldTakesEveryKeyCtrlQIncluded) {
  focus_a_field();
  EXPECT_TRUE(ui::on_key(ui::key_q, ui::mod_ctrl));
  EXPECT_TRUE(ui::on_key(ui::key_f1, 0));
  ui::on_text("ab");
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(ui::on_key(ui::key_tab, ui::mod_ctrl));  // Tab drops the focus, the mode stays
  EXPECT_FALSE(ui::core::text_focused());
  EXPECT_EQ(fake_platform::quits, 0);
  EXPECT_EQ(s.mode, 0);
  EXPECT_TRUE(g_calls.empty());
  focus_a_field();
  // Escape only drops the focus; an open overlay stays open.
  ui::core::open_overlay(ui::core::Overlay::journal);
  EXPECT_TRUE(ui::on_key(ui::key_escape, 0));
  EXPECT_FALSE(ui::core::text_focused());
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
  ui::on_text("c");  // no field: dropped
  EXPECT_EQ(text, "ab");
  ui::core::ctx.ov = ui::core::Overlay::none;
  EXPECT_TRUE(ui::on_key(ui::key_q, ui::mod_ctrl));
  EXPECT_EQ(fake_platform::quits, 1);
}

TEST_F(FrameInput, EscapeCancelsTheScanBeforeAFileAction) {
  frame_probe::RunningScan running;
  ASSERT_TRUE(running.started());
  std::atomic<bool> cancelled{false};
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx& ctx, ops::Report&) {
    while (!ctx.cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cancelled = true;
  }));
  EXPECT_TRUE(ui::on_key(ui::key_escape, 0));
  scan::join();
  EXPECT_FALSE(scan::running());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(ops::running());  // the action goes on
  EXPECT_TRUE(ui::on_key(ui::key_escape, 0));
  while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(cancelled.load());
  ops::take_report();
}

TEST_F(FrameInput, TheWheelReachesTheAreaUnderThePointer) {
  const gfx::Rect panel = ui::L.panel, content = ui::L.content;
  struct Case {
    int mode;
    float x, y, dx, dy;
    int mods;
    const char* want;
  } cases[] = {
      {0, panel.x + 20, panel.y + 20, 0, 1, 0, "panel 1"},
      {0, content.x + 20, content.y + 20, 0, -2, 0, "wheel0 0,-2"},
      {3, panel.x + 20, panel.y + 20, 0, -1, 0, "panel -1"},
      {1, content.x + 20, content.y + 20, 0, 1, 0, "wheel1 0,1"},
      // Shift turns the vertical step sideways: the panel is skipped.
      {0, panel.x + 20, panel.y + 20, 0, 1, ui::mod_shift, "wheel0 -1,0"},
      {3, content.x + 20, content.y + 20, 2, 1, ui::mod_shift, "wheel3 2,1"},
      // Jobs and the regex tester span panel and content and have no panel.
      {2, panel.x + 20, panel.y + 20, 0, 1, 0, "wheel2 0,1"},
      {4, panel.x + 20, panel.y + 20, 0, -1, 0, "wheel4 0,-1"},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    s.mode = c.mode;
    ui::on_wheel(c.x, c.y, c.dx, c.dy, c.mods);
    ASSERT_EQ(g_calls.size(), 1u) << c.want;
    EXPECT_EQ(g_calls[0], c.want);
  }
  // A panel that does not take the step (its foot, say) leaves it to the screen.
  g_panel_takes = false;
  g_calls.clear();
  s.mode = 0;
  ui::on_wheel(panel.x + 20, panel.y + panel.h - 10, 0, 1, 0);
  EXPECT_EQ(last(), "wheel0 0,1");
}

TEST_F(FrameInput, PressesMovesAndReleasesReachTheScreenAfterTheRegions) {
  fake_platform::now_ms = 1000;
  const gfx::Rect tab = box("mode1");
  // A right press on a region is swallowed; beside every region the screen gets it.
  EXPECT_TRUE(ui::on_mouse_down(tab.x + 10, tab.y + 10, 3, 0, 1));
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(ui::on_mouse_down(600, 400, 3, 0, 1));
  EXPECT_EQ(last(), "down0/3");
  EXPECT_EQ(ui::core::ctx.save_at, 1800u);  // the screen changed something
  // A middle press on a region goes to the screen too.
  ui::on_mouse_down(tab.x + 10, tab.y + 10, 2, 0, 1);
  EXPECT_EQ(last(), "down0/2");
  EXPECT_EQ(s.mode, 0);
  // A left press in the body blurs the field and reaches the screen.
  focus_a_field();
  ui::on_mouse_down(600, 400, 1, 0, 2);
  EXPECT_EQ(last(), "down0/1");
  EXPECT_FALSE(ui::core::text_focused());
  s.mode = 2;
  g_calls.clear();
  EXPECT_FALSE(ui::on_mouse_down(600, 400, 1, 0, 1));  // jobs take no presses
  EXPECT_TRUE(g_calls.empty());

  // A drag of the screen decides the hover itself.
  s.mode = 3;
  g_screen_drags = true;
  ui::on_mouse_move(tab.x + 10, tab.y + 10, 0);
  EXPECT_EQ(last(), "move3");
  EXPECT_FALSE(ui::core::hovered("mode1"));
  g_screen_drags = false;
  ui::on_mouse_move(tab.x + 10, tab.y + 10, 0);
  EXPECT_TRUE(ui::core::hovered("mode1"));

  // Releases: rename and find their own, every other mode the duplicates list.
  for (auto [mode, want] : {std::pair{1, "up1"}, {3, "up3"}, {0, "up0"}, {2, "up2"}, {4, "up4"}}) {
    s.mode = mode;
    ui::on_mouse_up(10, 10, 1);
    EXPECT_EQ(last(), want);
  }
  EXPECT_EQ(real_screens.mode[2].mouse_up, real_screens.mode[0].mouse_up);
}

TEST_F(FrameInput, TheCursorShowsDividersThenRegionsThenTheArrow) {
  const gfx::Rect tab = box("mode1");
  g_divider = {tab.x + 10, 0, 4, 720};  // a divider even across a tab
  EXPECT_EQ(ui::cursor_at(tab.x + 11, 30), ui::Cursor::size_we);
  EXPECT_EQ(ui::cursor_at(tab.x + 30, 30), ui::Cursor::hand);
  EXPECT_EQ(ui::cursor_at(600, 400), ui::Cursor::arrow);
  s.mode = 2;  // the jobs screen has no dividers
  EXPECT_EQ(ui::cursor_at(tab.x + 11, 30), ui::Cursor::hand);
  s.mode = 0;
  focus_a_field();
  EXPECT_EQ(ui::cursor_at(430, 110), ui::Cursor::ibeam);
  ui::core::open_overlay(ui::core::Overlay::journal);
  paint();
  EXPECT_EQ(ui::cursor_at(tab.x + 11, 30), ui::Cursor::arrow);  // the shade
  EXPECT_EQ(ui::cursor_at(box("jr.close").x + 5, box("jr.close").y + 5), ui::Cursor::hand);
  g_divider = {700, 0, 4, 720};
}

}  // namespace
