// Repaints of the frame's base layer at 1280x720 as hovering the header
// causes them: the hovered tab changes, then ui::draw_base paints the whole
// layer. Prints the mean, 95th percentile and worst time per repaint.
// Usage: bench_frame_paint [--frames N]
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings.h"
#include "ui/core/hit.h"
#include "ui/frame/ui.h"

int main(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
  i18n::set_language("en");
  theme::set_dark(false);
  gfx::init(nullptr);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
  cairo_t* cr = cairo_create(surface);
  gfx::set_context(cr);
  Settings s;
  ui::init(&s);
  ui::draw_base(1280, 720);
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    ui::on_mouse_move(i % 2 ? 340.f : 640.f, 36, 0);  // from tab to tab
    const auto t0 = std::chrono::steady_clock::now();
    ui::draw_base(1280, 720);
    cairo_surface_flush(surface);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  std::printf("base layer 1280x720, hover repaint: mean %.3f ms, p95 %.3f ms, worst %.3f ms (%d frames)\n",
              sum / ms.size(), ms[ms.size() * 95 / 100], ms.back(), frames);
  ui::shutdown();
  gfx::set_context(nullptr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  gfx::shutdown();
  return 0;
}
