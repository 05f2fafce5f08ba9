// The find screen's action bar painted on its own at the bottom of the
// screen area of a 1280 x 720 window, with the overlay layer over it, over
// a real list search of a small temp tree; controls pressed by hit id.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.h"
#include "ops/plan.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/widget_probe.h"
#include "ui/frame/layout.h"
#include "ui/frame/ui.h"
#include "ui/screens/find/actions.h"
#include "ui/screens/find/state.h"

namespace find_test {

namespace findui = ui::core::findui;
using testing_support::TempDir;

// The bar's place: the bottom of the screen area, as tall as the action
// chosen asks.
inline gfx::Rect bar_rect() {
  const gfx::Rect a = ui::layout_for(1280, 720).content;
  const float h = findui::action_bar_height();
  return {a.x, a.y + a.h - h, a.w, h};
}

// True when a log line of the tail holds text.
inline bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(500))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// One home for the whole test program: GLib keeps the first home folder it
// sees for the run, and the trash lives there.
inline const TempDir& shared_home() {
  static TempDir home;
  return home;
}

struct ActionsTest : probe::ToolkitTest {
  void SetUp() override {
    probe::ToolkitTest::SetUp();
    theme::set_dark(false);
    testing_support::isolate_home(shared_home().path());
    logger::reset();
    ui::core::S = &s;
    ui::core::ctx.save_at = 0;
    findui::g_screen = findui::Screen{};
  }
  void TearDown() override {
    wait_for_action();
    ui::core::release_fields();
    findui::g_screen = findui::Screen{};
    probe::ToolkitTest::TearDown();
  }

  // Lists every file, folder and link below the tree, as the screen's
  // search does, and shows the result with nothing marked.
  void search() {
    scan::Options o;
    o.roots = {tree.path()};
    o.mode = 1;
    o.include_folders = 1;
    o.hidden = 1;
    auto res = std::make_shared<scan::Result>(scan::run_blocking(o, nullptr, {}));
    findui::g_screen.res = res;
    findui::g_screen.mark.assign(res->found.size(), 0);
    findui::g_screen.state = findui::st_result;
    paint();
  }
  // Found index of the entry at rel below the tree; fails when none.
  size_t found_of(const std::string& rel) const {
    const auto& f = findui::g_screen.res->found;
    for (size_t i = 0; i < f.size(); ++i)
      if (f[i].path == tree.at(rel)) return i;
    ADD_FAILURE() << "not found: " << rel;
    return 0;
  }
  void mark(const std::vector<std::string>& rels) {
    for (const std::string& rel : rels) findui::g_screen.mark[found_of(rel)] = 1;
    paint();
  }
  // Paths of the shown result's entries, below the tree.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const scan::Found& f : findui::g_screen.res->found) out.push_back(f.rel);
    return out;
  }

  // The bar in the base layer, then the frame's overlay painting over it.
  void paint() {
    p.base([] { findui::draw_action_bar(bar_rect()); });
    ui::draw_overlay(static_cast<int>(p.w), static_cast<int>(p.h));
  }
  void click(const std::string& id) {
    paint();
    ASSERT_TRUE(p.has(id)) << "no region " << id;
    p.click(id);
    paint();
  }
  // Waits for a running file action and handles its report as the frame does.
  void wait_for_action() {
    for (int i = 0; i < 5000 && ops::running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ui::core::action_frame();
  }
  // The go button, then OK in its confirmation, then the report.
  void go() {
    click(findui::kGoId);
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
    click("cf.yes");
    wait_for_action();
    paint();
  }

  const TempDir& home = shared_home();
  TempDir tree;
  Settings s;
  probe::Probe p;
};

}  // namespace find_test
