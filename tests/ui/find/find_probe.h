// The find screen painted into an image surface at the frame's place for a
// 1280 x 720 window, with the overlay layer over it, driven by hit id and by
// list positions; searches run for real on a small temp tree, and made-up
// results are handed in as the jobs screen hands them.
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
#include "ui/screens/find/find.h"
#include "ui/screens/find/ids.h"
#include "ui/screens/find/layout.h"
#include "ui/screens/find/state.h"

namespace find_test {

namespace findui = ui::core::findui;
namespace ids = ui::core::findui::ids;
using probe::logged;
using testing_support::TempDir;

inline const gfx::Rect kArea = ui::layout_for(1280, 720).content;

// A made-up entry below root "/r": rel "/"-joined, a folder when rel ends in "/".
inline scan::Found entry(std::string rel, uint64_t size = 0, int64_t mtime = 0) {
  scan::Found f;
  const bool dir = !rel.empty() && rel.back() == '/';
  if (dir) rel.pop_back();
  f.rel = rel;
  f.path = "/r/" + rel;
  f.entry.name = rel.substr(rel.rfind('/') == std::string::npos ? 0 : rel.rfind('/') + 1);
  f.entry.is_dir = dir;
  f.entry.is_file = !dir;
  f.entry.size = dir ? 0 : size;
  f.entry.mtime = mtime;
  return f;
}

inline std::shared_ptr<scan::Result> result_of(std::vector<scan::Found> found) {
  auto r = std::make_shared<scan::Result>();
  r->options.roots = {"/r"};
  r->options.mode = 1;
  r->found = std::move(found);
  r->files = r->found.size();
  r->dirs = 3;
  r->seconds = 0.25;
  return r;
}

struct FindTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    logger::reset();
    findui::reset();
    s.mode = static_cast<int32_t>(ui::Mode::find);
    s.find_root = {tree.path()};
  }
  void TearDown() override {
    probe::end_scan();
    probe::ScreenTest::TearDown();
  }
  void draw() override { findui::draw_base(kArea); }
  void clear() override { findui::reset(); }

  // Starts the screen's search and steps frames until it has ended.
  void search() {
    findui::start();
    ASSERT_EQ(findui::g_screen.state, findui::st_scanning);
    probe::frames_while([] { return findui::g_screen.state == findui::st_scanning; }, [] { findui::frame(0.016); });
    ASSERT_EQ(findui::g_screen.state, findui::st_result);
    paint();
  }
  void show(std::vector<scan::Found> found) {
    findui::show_result(result_of(std::move(found)));
    paint();
  }

  ui::LiveView live() { return probe::live_of(findui::live); }

  const ui::core::List& list() const { return findui::g_screen.list; }
  // The names of the rows in display order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const ui::core::ListRow& r : list().rows) out.push_back(findui::g_screen.res->found[r.item].entry.name);
    return out;
  }
  float row_y(size_t i) const { return list().rect.y + 32.0f * i - list().scroll.pos + 16; }
  // A press on row i through the frame's dispatch; true when consumed.
  bool press_row(size_t i, int button = 1, int clicks = 1) {
    live();
    const bool took = ui::on_mouse_down(list().rect.x + 300, row_y(i), button, 0, clicks);
    paint();
    return took;
  }
  // A left press on the column title band at list-content x lx.
  void press_title(float lx) {
    ui::on_mouse_down(list().rect.x - list().hs.x + lx, list().head.y + 10, 1, 0, 1);
    paint();
  }
  uint8_t mark_of(const std::string& name) const {
    const auto& g = findui::g_screen;
    for (size_t i = 0; i < g.res->found.size(); ++i)
      if (g.res->found[i].entry.name == name) return g.mark[i];
    ADD_FAILURE() << "no entry " << name;
    return 0;
  }
  void type_filter(const std::string& text) {
    click(ids::kFilter);
    ASSERT_EQ(ui::core::focused_id(), ids::kFilter);
    ui::on_text(text.c_str());
    paint();
  }

  TempDir tree;
};

}  // namespace find_test
