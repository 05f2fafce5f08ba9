// Repaints of the frame's base layer at 1280x720 as hovering the header
// causes them: the hovered tab changes, then ui::draw_base paints the whole
// layer. Prints the mean, 95th percentile and worst time per repaint.
// Usage: bench_frame_paint [--frames N]
#include <cairo.h>

#include <cstdio>
#include <vector>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings.h"
#include "ui/core/hit.h"
#include "ui/frame/ui.h"

int main(int argc, char** argv) {
  const int frames = bench::count_arg(argc, argv, "--frames", 300);
  i18n::set_language("en");
  theme::set_dark(false);
  gfx::init(nullptr);
  bench::Canvas canvas = bench::canvas_open(1280, 720, 1);
  Settings s;
  ui::init(&s);
  ui::draw_base(1280, 720);
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    ui::on_mouse_move(i % 2 ? 340.f : 640.f, 36, 0);  // from tab to tab
    const auto t0 = bench::Clock::now();
    ui::draw_base(1280, 720);
    cairo_surface_flush(canvas.surface);
    ms.push_back(bench::ms_since(t0));
  }
  std::printf("base layer 1280x720, hover repaint: %s (%d frames)\n", bench::times_text(bench::summarise(ms), 3).c_str(),
              frames);
  ui::shutdown();
  bench::canvas_close(canvas);
  gfx::shutdown();
  return 0;
}
