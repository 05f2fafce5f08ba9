// The find result list at real sizes: a list result of N hits (many folders,
// natural names, spread sizes and dates) is handed to the screen, its rows
// built (with the automatic column widths) and the base layer painted; then
// a sort by a column title, filter keystrokes (the first, which folds the
// paths once, and later ones), and frames of the live list while it scrolls
// and the pointer hovers, each visible row's tile painted once as the
// compositor does for a new key. Prints the times for 20,000 and 200,000
// hits at 1280 x 720; the frame cost must not grow with the number of hits.
// Usage: bench_find_list [--frames N]
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/screens/find/find.h"
#include "ui/screens/find/state.h"

namespace {

namespace findui = ui::core::findui;
using bench::Clock;
using bench::ms_since;

std::shared_ptr<scan::Result> make_result(size_t hits) {
  auto res = std::make_shared<scan::Result>();
  res->options.roots = {"/data"};
  res->options.mode = 1;
  res->found.reserve(hits);
  for (size_t i = 0; i < hits; ++i) {
    scan::Found f;
    const std::string dir = "/data/Archive " + std::to_string(i / 2000) + "/Photos/" + std::to_string(i / 40);
    f.entry.name = (i % 3 ? "IMG_" : "scan ") + std::to_string((i * 7919) % hits) + (i % 5 ? ".jpg" : ".pdf");
    f.path = dir + "/" + f.entry.name;
    f.rel = f.path.substr(6);
    f.entry.size = (i * 2654435761u) % 5000000;
    f.entry.mtime = 1600000000 + static_cast<int64_t>((i * 40503) % 100000000);
    f.entry.is_file = 1;
    res->found.push_back(std::move(f));
  }
  res->files = hits;
  res->dirs = hits / 40;
  return res;
}

// The base paint as the frame makes it after the screen was marked dirty.
double paint_base(const gfx::Rect& area) {
  const auto t0 = Clock::now();
  ui::core::clear_hits(ui::core::Layer::base);
  findui::draw_base(area);
  return ms_since(t0);
}

void run(size_t hits, int frames, cairo_t* cr) {
  Settings s;
  ui::core::S = &s;
  findui::reset();
  auto& g = findui::g_screen;
  const gfx::Rect area{416, 64, 848, 618};  // the content area of a 1280 x 720 window
  findui::show_result(make_result(hits));
  const double build = paint_base(area);
  // A press on the size title, then the paint that sorts.
  ui::core::ctx.mx = g.list.head.x + 1100;
  findui::mouse_down(g.list.rect.x + 700, g.list.head.y + 10, 1, 1);
  const double sort = paint_base(area);
  s.find_sort = 0;
  s.find_desc = false;
  g.rows_dirty = true;
  paint_base(area);
  // Keystrokes of "photos/1": each an edit, then the paint that filters.
  std::vector<double> keys;
  const std::string typed = "photos/1";
  for (size_t k = 1; k <= typed.size(); ++k) {
    g.filter = typed.substr(0, k);
    g.rows_dirty = true;
    keys.push_back(paint_base(area));
  }
  const size_t shown = g.list.rows.size();
  g.filter.clear();
  g.rows_dirty = true;
  paint_base(area);
  const bench::Times t = bench::scroll_frames(frames, g.list.scroll, g.list.rect, findui::frame, findui::live, cr);
  double later = 0;
  for (size_t k = 1; k < keys.size(); ++k) later = std::max(later, keys[k]);
  std::printf("1280x720, %7zu hits: rows %.1f ms, sort by size %.1f ms, filter first key %.1f ms, later keys worst %.1f ms "
              "(%zu rows left); %s\n",
              hits, build, sort, keys[0], later, shown, bench::frames_text(t).c_str());
  findui::reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::count_arg(argc, argv, "--frames", 300);
  if (!bench::start_gfx()) return 1;
  bench::Canvas canvas = bench::canvas_open(1280, 720, 1);
  for (size_t hits : {size_t{20000}, size_t{200000}}) run(hits, frames, canvas.cr);
  bench::canvas_close(canvas);
  return 0;
}
