// The rename screen painted into an image surface at the frame's place for
// a 1280 x 720 window, with the overlay layer over it, driven by hit id and
// by list rows; the files load for real from a small temp tree, and renames
// and undos run on the real operations worker.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.h"
#include "ops/journal.h"
#include "ops/plan.h"
#include "rename/rules.h"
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
#include "ui/screens/rename/layout.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"

namespace rename_test {

namespace renameui = ui::core::renameui;
using testing_support::TempDir;

inline const gfx::Rect kArea = ui::layout_for(1280, 720).content;

// A find-and-replace rule; regex with case respected, else literal.
inline renamer::Rule replace(const std::string& find, const std::string& with, bool regex = false) {
  renamer::Rule r;
  r.type = renamer::replace;
  r.text = find;
  r.with = with;
  r.regex = regex ? 1 : 0;
  r.icase = regex ? 0 : 1;
  return r;
}

inline bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(500))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

inline const TempDir& shared_home() {
  static TempDir home;
  return home;
}

struct RenameTest : probe::ToolkitTest {
  void SetUp() override {
    probe::ToolkitTest::SetUp();
    theme::set_dark(false);
    testing_support::isolate_home(shared_home().path());
    logger::reset();
    ui::core::S = &s;
    ui::core::ctx.save_at = 0;
    ui::core::ctx.now = 1000;
    renameui::reset();
    s.mode = static_cast<int>(ui::Mode::rename);
    s.ren_root = {tree.path()};
    ops::clear_journal();
  }
  void TearDown() override {
    scan::cancel();
    scan::join();
    scan::take_result();
    wait_ops();
    ui::core::action_frame();
    ui::core::release_fields();
    renameui::reset();
    probe::ToolkitTest::TearDown();
  }
  static void wait_ops() {
    for (int i = 0; i < 4000 && ops::running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  void files(const std::vector<std::string>& rels) {
    for (const std::string& r : rels) testing_support::write_file(tree.at(r), r);
  }
  // Loads the tree's files and steps frames until they are taken over.
  void load() {
    renameui::load_files();
    ASSERT_TRUE(renameui::busy());
    for (int i = 0; i < 4000 && renameui::busy(); ++i) {
      renameui::frame(0.016);
      if (renameui::busy()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(renameui::busy());
    paint();
  }
  void rules(std::vector<renamer::Rule> r) {
    s.rule = std::move(r);
    renameui::recompute();
    paint();
  }

  void paint() {
    p.base([] { renameui::draw_base(kArea); });
    ui::draw_overlay(static_cast<int>(p.w), static_cast<int>(p.h));
  }
  ui::LiveView live() {
    ui::LiveView v;
    renameui::live(v);
    return v;
  }
  void click(const std::string& id) {
    paint();
    ASSERT_TRUE(p.has(id)) << "no region " << id;
    p.click(id);
    paint();
  }
  // A press on shown row i through the frame's dispatch; true when taken.
  bool press_row(size_t i, int button = 1, int clicks = 1) {
    live();
    const gfx::Rect& l = renameui::g_screen.list;
    const float y = l.y + 30 * static_cast<float>(i) + 15 - renameui::g_screen.table.scroll.pos;
    const bool took = ui::on_mouse_down(l.x + 200, y, button, 0, clicks);
    paint();
    return took;
  }

  // The shown rows' current names, in list order.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (uint32_t i : renameui::g_screen.visible) out.push_back(renameui::g_screen.items[i].name);
    return out;
  }
  const renamer::Item& item(const std::string& name) const {
    for (const renamer::Item& it : renameui::g_screen.items)
      if (it.name == name) return it;
    ADD_FAILURE() << "no item " << name;
    return renameui::g_screen.items.front();
  }

  // Confirms the open confirmation, waits for the run and hands its report
  // over as the frame does, which loads the list anew; then waits for that.
  void confirm_and_wait() {
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
    click("cf.yes");
    wait_ops();
    ui::core::action_frame();
    for (int i = 0; i < 4000 && renameui::busy(); ++i) {
      renameui::frame(0.016);
      if (renameui::busy()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    paint();
  }
  void close_report() {
    if (ui::core::ctx.ov != ui::core::Overlay::none) ui::core::close_overlay();
    paint();
  }

  const TempDir& home = shared_home();
  TempDir tree;
  Settings s;
  probe::Probe p;
};

}  // namespace rename_test
