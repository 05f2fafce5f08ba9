/*
 * Measures benchmark frames and condenses their times into a few figures. A caller opens a canvas,
 * which also becomes gfx's drawing target, passes its context to the scroll loop, prints the
 * returned summary and closes the canvas last.
 */
#include "frame_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "i18n/i18n.h"
#include "ui/core/context.h"

namespace bench {

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

Times summarise(std::vector<double> ms) {
  Times t;
  if (ms.empty()) return t;
  for (double x : ms) t.mean += x;
  t.mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  // Multiplying before dividing keeps the integer index meaningful and below the size: 300 times
  // give index 285, a single one gives 0.
  t.p95 = ms[ms.size() * 95 / 100];
  t.best = ms.front();
  t.worst = ms.back();
  return t;
}

std::string times_text(const Times& t, int decimals) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "mean %.*f ms, p95 %.*f ms, worst %.*f ms", decimals, t.mean, decimals, t.p95,
                decimals, t.worst);
  return buf;
}

std::string frames_text(const Times& t) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "frame mean %.2f ms, p95 %.2f, worst %.2f", t.mean, t.p95, t.worst);
  return buf;
}

Canvas canvas_open(int w, int h, double scale) {
  Canvas c;
  c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_set_device_scale(c.surface, scale, scale);
  c.cr = cairo_create(c.surface);
  gfx::set_context(c.cr);
  return c;
}

void canvas_close(Canvas& c) {
  // Reset first, so gfx never holds a destroyed context.
  gfx::set_context(nullptr);
  cairo_destroy(c.cr);
  cairo_surface_destroy(c.surface);
  c = {};
}

Times scroll_frames(int frames, ui::core::Scroll& scroll, const gfx::Rect& list, bool (*frame)(double),
                    void (*live)(ui::LiveView&), cairo_t* cr) {
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    // Both are set, so position and target agree: frame 10 starts at 370.
    scroll.pos = scroll.target = static_cast<float>(i) * 37.0f;
    ui::core::ctx.mx = list.x + 200;
    ui::core::ctx.my = list.y + static_cast<float>(i % 300);
    // Scroll and pointer changes stay outside the measured time.
    const auto t0 = Clock::now();
    frame(1.0 / 60);
    ui::LiveView view;
    live(view);
    for (const ui::Clipped& c : view.clipped)
      for (const ui::Tile& tile : c.tiles) {
        // Keeps one tile's transform or clip from reaching the next; tiles are painted without
        // moving to their rect's position.
        cairo_save(cr);
        tile.paint(tile.rect.w, tile.rect.h);
        cairo_restore(cr);
      }
    ms.push_back(ms_since(t0));
  }
  return summarise(std::move(ms));
}

bool start_gfx() {
  if (!gfx::init(nullptr)) {
    std::fprintf(stderr, "gfx::init failed\n");
    return false;
  }
  i18n::set_language("en");
  return true;
}

const char* arg_value(int argc, char** argv, const char* name) {
  const char* value = nullptr;
  // A name that is the last word has no value and is skipped.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) value = argv[i + 1];
  return value;
}

int count_arg(int argc, char** argv, const char* name, int fallback) {
  const char* value = arg_value(argc, argv, name);
  // Text that is no number gives 0 from atoi and so counts as 1, not as fallback.
  return value ? std::max(1, std::atoi(value)) : fallback;
}

}  // namespace bench
