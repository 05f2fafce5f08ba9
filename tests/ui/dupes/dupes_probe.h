// The duplicates screen painted into an image surface at the frame's place
// for a 1280 x 720 window, with the overlay layer over it, driven by hit id
// and by list positions; searches run for real on a small temp tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/frame/layout.h"
#include "ui/screen_probe.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/ids.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/state.h"

namespace dupes_test {

namespace dupesui = ui::core::dupesui;
namespace ids = ui::core::dupesui::ids;
using probe::logged;
using probe::set_mtime;
using testing_support::TempDir;

// The screen area of a 1280 x 720 window right of the search panel, as the
// frame lays it out.
inline const gfx::Rect kArea = ui::layout_for(1280, 720).content;

struct DupesTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    testing_support::isolate_home(home.path());
    logger::reset();
    dupesui::reset();
    s.dup_root = {tree.path()};
  }
  void TearDown() override {
    probe::end_scan();
    probe::wait_for_action();
    probe::ScreenTest::TearDown();
  }
  void draw() override { dupesui::draw_base(kArea); }
  void clear() override { dupesui::reset(); }

  // Two groups (a pair of small text files, three copies of a 4000-byte
  // file) with the newest copy known, one unique file and two empty folders.
  void make_tree() {
    using testing_support::write_file;
    write_file(tree.at("a/note.txt"), "hello");
    write_file(tree.at("b/note.txt"), "hello");
    const std::string big(4000, 'x');
    write_file(tree.at("c/big.bin"), big);
    write_file(tree.at("d/big.bin"), big);
    write_file(tree.at("d/sub/big copy.bin"), big);
    write_file(tree.at("u.txt"), "unique");
    testing_support::make_dirs(tree.at("e1"));
    testing_support::make_dirs(tree.at("e2/inner"));
    set_mtime(tree.at("a/note.txt"), 1600000000);
    set_mtime(tree.at("b/note.txt"), 1700000000);  // newest of its group
    set_mtime(tree.at("c/big.bin"), 1500000000);   // oldest
    set_mtime(tree.at("d/big.bin"), 1700000000);   // newest
    set_mtime(tree.at("d/sub/big copy.bin"), 1600000000);
  }

  // Starts the screen's search and steps frames until its result is shown.
  void search(bool test = false) {
    dupesui::start_search(test);
    ASSERT_EQ(dupesui::g_screen.state, dupesui::st_scanning);
    probe::frames_while([] { return dupesui::g_screen.state == dupesui::st_scanning; }, [] { dupesui::frame(0.016); });
    ASSERT_EQ(dupesui::g_screen.state, dupesui::st_result);
    paint();
  }
  ui::LiveView live() { return probe::live_of(dupesui::live); }

  // The screen y of the middle of row i.
  float row_y(size_t i) const {
    const ui::core::List& l = dupesui::g_screen.list;
    return l.rect.y + l.rows[i].y - l.scroll.pos + l.rows[i].h / 2;
  }
  // A press at list x lx on row i through the frame's dispatch, after a live
  // frame has drawn the rows as the frame draws one before every batch of
  // events; true when consumed.
  bool press_row(size_t i, float lx, int button = 1, int clicks = 1) {
    live();
    const bool took = ui::on_mouse_down(dupesui::g_screen.list.rect.x + lx, row_y(i), button, 0, clicks);
    paint();
    return took;
  }
  // Index of the first row of kind whose found index is item.
  size_t row_of(int kind, uint32_t item) const {
    const auto& rows = dupesui::g_screen.list.rows;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].kind == kind && rows[i].item == item) return i;
    ADD_FAILURE() << "no row";
    return 0;
  }
  const scan::Result& result() const { return *dupesui::g_screen.model.result; }
  // Found index of the entry with that path below the tree.
  uint32_t found_of(const std::string& rel) const {
    const auto& f = result().found;
    for (uint32_t i = 0; i < f.size(); ++i)
      if (f[i].path == tree.at(rel)) return i;
    ADD_FAILURE() << "not found: " << rel;
    return 0;
  }

  // Confirms the open confirmation and waits for the action's report.
  void confirm_and_wait() {
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
    click("cf.yes");
    probe::wait_for_action();
    paint();
  }

  const TempDir& home = probe::shared_home();
  TempDir tree;
};

}  // namespace dupes_test
