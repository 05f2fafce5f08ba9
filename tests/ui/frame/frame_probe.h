// The frame driven the way the window shell drives it, without SDL: a
// 1280 x 720 image surface, ui::init over a fresh record, both layers
// painted per step, input through the ui:: handlers, the recording platform
// and its clock, and a hit map instead of guessed coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/platform_fake.h"
#include "gfx/canvas.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "store/settings.h"
#include "support/slow_scans.h"
#include "support/temp_dir.h"
#include "ui/core/hit.h"
#include "ui/core/hit_map.h"
#include "ui/core/toast.h"
#include "ui/frame/ui.h"
#include "ui/screens/screen_table.h"

namespace frame_probe {

struct FrameProbe : ::testing::Test {
  testing_support::TempDir home;
  Settings s;
  std::unique_ptr<gfx_test::Canvas> canvas;
  ui::ScreenTable real_screens;

  void SetUp() override {
    testing_support::isolate_home(home.path());
    fake_platform::reset();
    i18n::set_language("en");
    for (const char* v : {"QORB_DIR", "QORB_THEME", "QORB_MODE", "QORB_OPEN", "QORB_SHOT", "QORB_AUTOSTART"})
      unsetenv(v);
    theme::set_dark(false);
    real_screens = ui::screens();
    gfx::init(nullptr);
    canvas = std::make_unique<gfx_test::Canvas>(1280, 720);
    s.safety_seen = true;  // past the start-up safety notice
    ui::init(&s);
    paint();
  }
  void TearDown() override {
    ui::screens() = real_screens;
    ui::shutdown();
    ui::core::ctx.ov = ui::core::Overlay::none;
    ui::core::ctx.save_at = 0;
    canvas.reset();
    theme::set_dark(false);
  }

  // One composed frame: the base layer, then the overlay layer over it.
  void paint() {
    ui::draw_base(1280, 720);
    ui::draw_overlay(1280, 720);
  }
  std::map<std::string, gfx::Rect> hits() const { return uicore_test::hit_map(1280, 720); }
  gfx::Rect box(const std::string& id) const {
    const auto m = hits();
    auto it = m.find(id);
    EXPECT_NE(it, m.end()) << "no region " << id;
    return it == m.end() ? gfx::Rect{} : it->second;
  }
  // A left press on the centre of id's region through the frame's
  // dispatch, then a repaint.
  void click(const std::string& id) {
    const gfx::Rect b = box(id);
    ui::on_mouse_down(b.x + b.w / 2, b.y + b.h / 2, 1, 0, 1);
    paint();
  }
  uint32_t px(float x, float y) { return canvas->px(static_cast<int>(x), static_cast<int>(y)); }
};

// The interface's scan running over a small tree, slowed so that it lasts
// until the object goes; it is then cancelled and its result dropped.
class RunningScan {
 public:
  RunningScan() : slowed_(50) {
    for (int i = 0; i < 20; ++i) testing_support::write_file(tree_.at("d" + std::to_string(i) + "/f"), "x");
    scan::Options o;
    o.roots = {tree_.path()};
    o.mode = 1;
    started_ = scan::start(o);
  }
  ~RunningScan() {
    scan::cancel();
    scan::join();
    scan::take_result();
  }
  bool started() const { return started_; }

 private:
  testing_support::TempDir tree_;
  testing_support::SlowScans slowed_;
  bool started_ = false;
};

}  // namespace frame_probe
