// The find screen's action bar painted on its own at the bottom of the
// screen area of a 1280 x 720 window, with the overlay layer over it, over
// a real list search of a small temp tree; controls pressed by hit id.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "search/job.h"
#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/frame/layout.h"
#include "ui/screen_probe.h"
#include "ui/screens/find/actions.h"
#include "ui/screens/find/state.h"

namespace find_test {

namespace findui = ui::core::findui;
using probe::logged;
using probe::wait_for_action;
using testing_support::TempDir;

// The bar's place: the bottom of the screen area, as tall as the action
// chosen asks.
inline gfx::Rect bar_rect() {
  const gfx::Rect a = ui::layout_for(1280, 720).content;
  const float h = findui::action_bar_height();
  return {a.x, a.y + a.h - h, a.w, h};
}

struct ActionsTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    testing_support::isolate_home(home.path());
    logger::reset();
    findui::g_screen = findui::Screen{};
  }
  void TearDown() override {
    wait_for_action();
    probe::ScreenTest::TearDown();
  }
  // The bar in the base layer; the overlay comes over it.
  void draw() override { findui::draw_action_bar(bar_rect()); }
  void clear() override { findui::g_screen = findui::Screen{}; }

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

  // The go button, then OK in its confirmation, then the report.
  void go() {
    click(findui::kGoId);
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
    click("cf.yes");
    wait_for_action();
    paint();
  }

  const TempDir& home = probe::shared_home();
  TempDir tree;
};

}  // namespace find_test
