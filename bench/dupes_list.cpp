// The duplicate list at real sizes: a result of N groups of three files is
// installed, its rows built (with the automatic column widths) and the base
// layer painted; then frames of the live list are built while the list
// scrolls and the pointer hovers, and each visible row's tile is painted
// once, as the compositor does for a new key. Prints the row build time and
// the mean, 95th percentile and worst frame for 10,000 and 100,000 groups, in
// a 1280 x 720 window and in a 2560 x 1440 one (zoom 2: the same layout,
// four times the pixels per tile).
// The frame cost must not grow with the result size.
// Also the resident memory the result takes and what the screen adds.
// Usage: bench_dupes_list [--frames N]
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/state.h"

namespace {

namespace dupesui = ui::core::dupesui;
using bench::Clock;
using bench::ms_since;

// Resident memory of this process in MB (0 when /proc cannot be read).
double rss_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / 1e6;
}

std::shared_ptr<scan::Result> make_result(size_t groups) {
  auto res = std::make_shared<scan::Result>();
  res->options.roots = {"/data"};
  res->found.reserve(groups * 3);
  for (size_t g = 0; g < groups; ++g) {
    scan::Group grp;
    grp.size = 1000 + g;
    for (int m = 0; m < 3; ++m) {
      scan::Found f;
      const std::string dir = "/data/photos/" + std::to_string(g / 50) + "/set" + std::to_string(m);
      f.entry.name = "IMG_" + std::to_string(g) + (m ? "_copy" + std::to_string(m) : "") + ".jpg";
      f.path = dir + "/" + f.entry.name;
      f.rel = f.path.substr(6);
      f.entry.size = grp.size;
      f.entry.mtime = 1600000000 + static_cast<int64_t>(g) * 10 + m;
      f.entry.is_file = 1;
      grp.members.push_back(static_cast<uint32_t>(res->found.size()));
      grp.total += grp.size;
      res->found.push_back(std::move(f));
    }
    res->groups.push_back(std::move(grp));
  }
  res->files = groups * 3;
  return res;
}

void run(size_t groups, int frames, cairo_t* cr, const char* size, bool with_memory) {
  Settings s;
  ui::core::S = &s;
  dupesui::reset();
  const double rss0 = rss_mb();
  auto res = make_result(groups);
  const double rss_scan = rss_mb() - rss0;
  const gfx::Rect area{412, 64, 852, 618};
  auto t0 = Clock::now();
  dupesui::show_result(res);
  const double install = ms_since(t0);
  t0 = Clock::now();
  ui::core::clear_hits(ui::core::Layer::base);
  dupesui::draw_base(area);  // builds the rows
  const double build = ms_since(t0);
  auto& g = dupesui::g_screen;
  const bench::Times t = bench::scroll_frames(frames, g.list.scroll, g.list.rect, dupesui::frame, dupesui::live, cr);
  const double rss_window = rss_mb() - rss0 - rss_scan;
  std::printf("%s, %7zu groups: install %.1f ms, rows %.1f ms (%zu rows); %s", size, groups, install, build,
              g.list.rows.size(), bench::frames_text(t).c_str());
  // Later passes reuse the freed pages, so only the first one measures memory.
  if (with_memory) std::printf("; memory: result %.1f MB, screen %.1f MB", rss_scan, rss_window);
  std::printf("\n");
  dupesui::reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::count_arg(argc, argv, "--frames", 300);
  if (!bench::start_gfx()) return 1;
  for (int zoom : {1, 2}) {
    bench::Canvas canvas = bench::canvas_open(1280 * zoom, 720 * zoom, 1);
    cairo_scale(canvas.cr, zoom, zoom);
    for (size_t groups : {size_t{10000}, size_t{100000}})
      run(groups, frames, canvas.cr, zoom == 1 ? "1280x720" : "2560x1440", zoom == 1);
    bench::canvas_close(canvas);
  }
  return 0;
}
