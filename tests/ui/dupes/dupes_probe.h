// The duplicates screen painted into an image surface at the frame's place
// for a 1280 x 720 window, with the overlay layer over it, driven by hit id
// and by list positions; searches run for real on a small temp tree.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "base/logger.h"
#include "ops/plan.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/core/widget_probe.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/ids.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/state.h"

namespace dupes_test {

namespace dupesui = ui::core::dupesui;
namespace ids = ui::core::dupesui::ids;
using testing_support::TempDir;

// The screen area of a 1280 x 720 window right of the search panel.
inline constexpr gfx::Rect kArea{412, 64, 852, 618};

// Sets a file's modification time to t seconds since the epoch.
inline void set_mtime(const std::string& path, int64_t t) {
  std::error_code ec;
  const auto sys = std::chrono::system_clock::time_point(std::chrono::seconds(t));
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::from_sys(sys), ec);
  ASSERT_FALSE(ec) << path;
}

// True when a log line of the tail begins with text after its time and level.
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

struct DupesTest : probe::ToolkitTest {
  void SetUp() override {
    probe::ToolkitTest::SetUp();
    theme::set_dark(false);
    testing_support::isolate_home(shared_home().path());
    logger::reset();
    ui::core::S = &s;
    ui::core::ctx.save_at = 0;
    dupesui::reset();
    s.dup_root = {tree.path()};
  }
  void TearDown() override {
    scan::cancel();
    scan::join();
    scan::take_result();
    while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ui::core::action_frame();
    ui::core::release_fields();
    dupesui::reset();
    probe::ToolkitTest::TearDown();
  }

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
    for (int i = 0; i < 4000 && dupesui::g_screen.state == dupesui::st_scanning; ++i) {
      dupesui::frame(0.016);
      if (dupesui::g_screen.state == dupesui::st_scanning) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(dupesui::g_screen.state, dupesui::st_result);
    paint();
  }

  // Both layers as a repaint of the frame paints them.
  void paint() {
    p.base([] { dupesui::draw_base(kArea); });
    ui::core::ctx.layer = ui::core::Layer::overlay;
    ui::core::clear_hits(ui::core::Layer::overlay);
    switch (ui::core::ctx.ov) {
      case ui::core::Overlay::popup: ui::core::draw_popup(); break;
      case ui::core::Overlay::message: ui::core::draw_message(); break;
      case ui::core::Overlay::confirm: ui::core::draw_confirm(); break;
      case ui::core::Overlay::problems: ui::core::draw_problems(); break;
      default: break;
    }
    ui::core::ctx.layer = ui::core::Layer::base;
  }
  ui::LiveView live() {
    ui::LiveView v;
    dupesui::live(v);
    return v;
  }
  void click(const std::string& id) {
    paint();
    ASSERT_TRUE(p.has(id)) << "no region " << id;
    p.click(id);
    paint();
  }
  void pick(const std::string& id, int n) {
    click(id);
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup) << id;
    click("popup#" + std::to_string(n));
  }

  // The screen y of the middle of row i (the list unscrolled).
  float row_y(size_t i) const {
    const auto& g = dupesui::g_screen;
    return g.list.y + g.rows[i].y - g.scroll.pos + g.rows[i].h / 2;
  }
  // A press at list x lx on row i; true when consumed.
  bool press_row(size_t i, float lx, int button = 1, int clicks = 1) {
    const bool took = dupesui::mouse_down(dupesui::g_screen.list.x + lx, row_y(i), button, clicks);
    paint();
    return took;
  }
  // Index of the first row of kind whose found index is item.
  size_t row_of(int kind, uint32_t item) const {
    const auto& rows = dupesui::g_screen.rows;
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
    for (int i = 0; i < 2000 && ops::running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ui::core::action_frame();
    paint();
  }

  const TempDir& home = shared_home();
  TempDir tree;
  Settings s;
  probe::Probe p;
};

}  // namespace dupes_test
