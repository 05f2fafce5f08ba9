// What the screen probes share: a screen, or a part of one, painted at its
// place in a 1280 x 720 window with the frame's overlay layer over it and
// driven by hit id; the log's tail, one home folder per test program, and
// the waits for the scans and file actions a screen starts for real.
// Main thread only, as the toolkit itself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "base/logger.h"
#include "ops/plan.h"
#include "search/job.h"
#include "support/temp_dir.h"
#include "ui/core/action_card.h"
#include "ui/core/field.h"
#include "ui/core/live_view.h"
#include "ui/core/widget_probe.h"
#include "ui/frame/ui.h"

namespace probe {

// True when a line of the log's tail holds text.
inline bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(500))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// One home for the whole test program: GLib keeps the first home folder it
// sees for the run, and the trash lives there.
inline const testing_support::TempDir& shared_home() {
  static testing_support::TempDir home;
  return home;
}

using testing_support::set_mtime;

// Success when rel is gone from below folder from and stands at the same
// place below folder to.
inline ::testing::AssertionResult moved_below(const std::string& from, const std::string& to, const std::string& rel) {
  if (testing_support::exists(from + "/" + rel)) return ::testing::AssertionFailure() << rel << " is still below " << from;
  if (!testing_support::exists(to + "/" + rel)) return ::testing::AssertionFailure() << rel << " is not below " << to;
  return ::testing::AssertionSuccess();
}

// Steps frame while busy holds, 2 ms apart, 4000 steps at the most.
inline void frames_while(const std::function<bool()>& busy, const std::function<void()>& frame) {
  for (int i = 0; i < 4000 && busy(); ++i) {
    frame();
    if (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Cancels the interface's scan, waits for it and drops its result.
inline void end_scan() {
  scan::cancel();
  scan::join();
  scan::take_result();
}

// Waits (10 s at the most) for a running file action, then hands its report
// over as the frame does.
inline void wait_for_action() {
  for (int i = 0; i < 5000 && ops::running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ui::core::action_frame();
}

// What a screen module puts into the frame's live layer now.
inline ui::LiveView live_of(void (*fill)(ui::LiveView&)) {
  ui::LiveView v;
  fill(v);
  return v;
}

// A screen's fixture in the light theme with nothing saved in the
// background. draw() paints the screen on the base layer; clear() puts the
// screen's own state back after its fields are let go.
struct ScreenTest : ToolkitTest {
  void SetUp() override {
    ToolkitTest::SetUp();
    theme::set_dark(false);
    ui::core::ctx.save_at = 0;
  }
  void TearDown() override {
    ui::core::release_fields();  // before the strings they are bound to go
    clear();
    ToolkitTest::TearDown();
  }
  virtual void draw() = 0;
  virtual void clear() {}
  // Paints; true when id is on the hit map (a screen that scrolls brings it
  // into view first).
  virtual bool reveal(const std::string& id) {
    paint();
    return p.has(id);
  }

  // The base at its place, then the frame's own overlay painting over it on
  // the same canvas.
  void paint() {
    p.base([this] { draw(); });
    ui::draw_overlay(static_cast<int>(p.w), static_cast<int>(p.h));
  }
  // Presses the centre of id's region, then paints again.
  void click(const std::string& id) {
    ASSERT_TRUE(reveal(id)) << "no region " << id;
    p.click(id);
    paint();
  }
  // Opens the drop-down or menu id and picks entry n.
  void pick(const std::string& id, int n) {
    click(id);
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup) << id;
    click("popup#" + std::to_string(n));
  }
  bool has(const std::string& id) {
    paint();
    return p.has(id);
  }
  gfx::Rect box(const std::string& id) {
    paint();
    return p.box(id);
  }

  Settings& s = settings;
  Probe p;
};

}  // namespace probe
