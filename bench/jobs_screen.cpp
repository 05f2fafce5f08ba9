// Frames of the jobs screen at 1280x720 with twenty jobs in every state, ten
// of them scanning (slowed walks over a small temp tree, two paused), as the
// frame makes them: the per-frame step of every job, then either a base
// repaint (the screen's cards after a change or a hover) or only the live
// records of the running cards. Prints mean, 95th percentile and worst time of
// each kind at device scale 1 and 2.
// Usage: bench_jobs_screen [--frames N]
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "search/scan.h"
#include "store/jobs.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/frame/layout.h"
#include "ui/screens/jobs/jobs.h"
#include "ui/screens/search/search.h"

namespace {

namespace jobsui = ui::core::jobsui;
using bench::Clock;
using bench::ms_since;

const ui::FrameLayout kL = ui::layout_for(1280, 720);
const gfx::Rect kBody{kL.panel.x, kL.panel.y, kL.content.x + kL.content.w - kL.panel.x, kL.panel.h};

void paint_base() {
  ui::core::ctx.layer = ui::core::Layer::base;
  ui::core::clear_hits(ui::core::Layer::base);
  ui::core::vbars_begin(0);
  gfx::clear(theme::colors()[0]);
  jobsui::draw_base(kBody);
}

void print(const char* what, int scale, const std::vector<double>& ms) {
  std::printf("jobs screen, 20 jobs, 1280x720 at scale %d, %zu %s: %s\n", scale, ms.size(), what,
              bench::times_text(bench::summarise(ms), 3).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::count_arg(argc, argv, "--frames", 300);
  gfx::init(nullptr);
  theme::set_dark(false);
  i18n::set_language("en");

  const std::filesystem::path tree = std::filesystem::temp_directory_path() / ("bench-jobs-" + std::to_string(getpid()));
  for (int i = 0; i < 40; ++i) {
    std::filesystem::create_directories(tree / ("d" + std::to_string(i)));
    std::ofstream(tree / ("d" + std::to_string(i)) / "f.txt") << i;
  }
  Settings s;
  ui::core::S = &s;
  s.dup_root = s.ren_root = s.find_root = {tree.string(), "/home/anna/Pictures"};
  jobs::init(&s);
  // Slow enough that the scans outlast the bench.
  scan::set_slow_ms(2000);
  const ui::Mode modes[3] = {ui::Mode::find, ui::Mode::dupes, ui::Mode::rename};
  for (int i = 0; i < 20; ++i) {
    const int64_t id =
        jobs::add(ui::core::search::capture_for(modes[i % 3], "Nightly job " + std::to_string(i + 1)));
    jobs::Entry* e = jobs::find(id);
    if (i < 10) {
      jobs::start(id);
      if (i % 5 == 4) jobs::set_paused(id, true);
      continue;
    }
    // The rest as the jobs module leaves them after runs of their own.
    const int32_t states[5] = {jobs::done, jobs::ready, jobs::cancelled, jobs::failed, jobs::done};
    e->live = e->state = states[i % 5];
    e->started = 1760000000 + i * 3600;
    e->res_a = 1234 * i;
    e->res_b = 98765432ull * i;
    if (i % 2 == 0) e->result = std::make_shared<scan::Result>();
  }

  for (const int scale : {1, 2}) {
    bench::Canvas canvas = bench::canvas_open(1280 * scale, 720 * scale, scale);
    paint_base();
    std::vector<double> base, live;
    for (int f = 0; f < frames; ++f) {
      ui::core::ctx.now = static_cast<uint64_t>(f) * 16;
      ui::core::ctx.mx = kBody.x + 60 + (f * 37) % 1100;
      ui::core::ctx.my = kBody.y + 60 + (f * 53) % 560;
      ui::core::set_hover_from_mouse();
      auto t0 = Clock::now();
      jobsui::frame();
      paint_base();
      ui::LiveView v1;
      jobsui::live(v1);
      cairo_surface_flush(canvas.surface);
      base.push_back(ms_since(t0));
      t0 = Clock::now();
      jobsui::frame();
      ui::LiveView v2;
      jobsui::live(v2);
      live.push_back(ms_since(t0));
    }
    bench::canvas_close(canvas);
    print("frames with a base repaint", scale, base);
    print("live-only frames", scale, live);
  }
  std::printf("running: %u\n", jobs::running_count());
  jobs::shutdown();
  scan::set_slow_ms(0);
  std::error_code ec;
  std::filesystem::remove_all(tree, ec);
  return 0;
}
