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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/live_view.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/state.h"

namespace {

namespace dupesui = ui::core::dupesui;
using Clock = std::chrono::steady_clock;

// Resident memory of this process in MB (0 when /proc cannot be read).
double rss_mb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / 1e6;
}

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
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

struct Times {
  double mean = 0, p95 = 0, worst = 0;
};

Times summarise(std::vector<double> v) {
  Times t;
  if (v.empty()) return t;
  for (double x : v) t.mean += x;
  t.mean /= static_cast<double>(v.size());
  std::sort(v.begin(), v.end());
  t.p95 = v[v.size() * 95 / 100];
  t.worst = v.back();
  return t;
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
  std::vector<double> times;
  auto& g = dupesui::g_screen;
  for (int i = 0; i < frames; ++i) {
    g.scroll.pos = g.scroll.target = static_cast<float>(i) * 37.0f;
    ui::core::ctx.mx = g.list.x + 200;
    ui::core::ctx.my = g.list.y + static_cast<float>(i % 300);
    t0 = Clock::now();
    dupesui::frame(1.0 / 60);
    ui::LiveView view;
    dupesui::live(view);
    // A scrolled-in row is a new key: paint every visible tile once.
    for (const ui::Clipped& c : view.clipped)
      for (const ui::Tile& tile : c.tiles) {
        cairo_save(cr);
        tile.paint(tile.rect.w, tile.rect.h);
        cairo_restore(cr);
      }
    times.push_back(ms_since(t0));
  }
  const Times t = summarise(times);
  const double rss_window = rss_mb() - rss0 - rss_scan;
  std::printf("%s, %7zu groups: install %.1f ms, rows %.1f ms (%zu rows); frame mean %.2f ms, p95 %.2f, worst %.2f",
              size, groups, install, build, g.rows.size(), t.mean, t.p95, t.worst);
  // Later passes reuse the freed pages, so only the first one measures memory.
  if (with_memory) std::printf("; memory: result %.1f MB, screen %.1f MB", rss_scan, rss_window);
  std::printf("\n");
  dupesui::reset();
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
  if (!gfx::init(nullptr)) {
    std::fprintf(stderr, "gfx::init failed\n");
    return 1;
  }
  i18n::set_language("en");
  for (int zoom : {1, 2}) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280 * zoom, 720 * zoom);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, zoom, zoom);
    gfx::set_context(cr);
    for (size_t groups : {size_t{10000}, size_t{100000}}) run(groups, frames, cr, zoom == 1 ? "1280x720" : "2560x1440", zoom == 1);
    gfx::set_context(nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  return 0;
}
