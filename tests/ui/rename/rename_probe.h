// The rename screen painted into an image surface at the frame's place for
// a 1280 x 720 window, with the overlay layer over it, driven by hit id and
// by list rows; the files load for real from a small temp tree, and renames
// and undos run on the real operations worker.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ops/journal.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/frame/layout.h"
#include "ui/screen_probe.h"
#include "ui/screens/rename/layout.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"

namespace rename_test {

namespace renameui = ui::core::renameui;
using probe::logged;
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

struct RenameTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    testing_support::isolate_home(home.path());
    logger::reset();
    ui::core::ctx.now = 1000;
    renameui::reset();
    s.mode = static_cast<int>(ui::Mode::rename);
    s.ren_root = {tree.path()};
    ops::clear_journal();
  }
  void TearDown() override {
    probe::end_scan();
    probe::wait_for_action();
    probe::ScreenTest::TearDown();
  }
  void draw() override { renameui::draw_base(kArea); }
  void clear() override { renameui::reset(); }

  void files(const std::vector<std::string>& rels) {
    for (const std::string& r : rels) testing_support::write_file(tree.at(r), r);
  }
  // Loads the tree's files and steps frames until they are taken over.
  void load() {
    renameui::load_files();
    ASSERT_TRUE(renameui::busy());
    take_load();
    ASSERT_FALSE(renameui::busy());
    paint();
  }
  // Frames until a load under way is taken over.
  static void take_load() {
    probe::frames_while(renameui::busy, [] { renameui::frame(0.016); });
  }
  void rules(std::vector<renamer::Rule> r) {
    s.rule = std::move(r);
    renameui::recompute();
    paint();
  }

  ui::LiveView live() { return probe::live_of(renameui::live); }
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
    probe::wait_for_action();
    take_load();
    paint();
  }
  void close_report() {
    if (ui::core::ctx.ov != ui::core::Overlay::none) ui::core::close_overlay();
    paint();
  }

  const TempDir& home = probe::shared_home();
  TempDir tree;
};

}  // namespace rename_test
