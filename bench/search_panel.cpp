// Repaints of the search panel at 1280x720 with 20 condition cards, as the
// frame paints the base layer: clear the regions, the background, the panel.
// Between repaints the pointer moves over the panel (hover changes), so
// every repaint is a real one. Prints mean, 95th percentile and worst time at
// device scale 1 and 2, and the compiles of the condition list the repaints caused.
// Usage: bench_search_panel [--frames N] [--png DIR]  (DIR: light, dark and
// right-to-left pictures of the panel with the demo cards)
#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/frame/demo.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace {

constexpr gfx::Rect kPanel{16, 64, 384, 618};

void paint_base() {
  ui::core::ctx.layer = ui::core::Layer::base;
  ui::core::clear_hits(ui::core::Layer::base);
  gfx::clear(theme::colors()[0]);
  ui::core::search::draw(kPanel);
}

// Twenty cards of every kind, two of them opposite, one invalid expression.
void twenty_cards(Settings& s) {
  s.dup_root = {"/home/anna/Pictures", "/media/backup/2024"};
  s.advanced = true;
  for (int i = 0; i < 20; ++i) {
    criteria::Cond c;
    ui::core::search::reset_for_field(c, i % 8);
    c.text = i % 8 < 3 ? "IMG_" + std::to_string(i) + "*" : "";
    if (i == 5) c.negate = 1;
    s.dup_cond.push_back(c);
  }
  s.dup_cond[9].kind = 1;
  s.dup_cond[9].text = "(a";
}

void paint_saved_dialog() {
  ui::core::ctx.layer = ui::core::Layer::overlay;
  ui::core::clear_hits(ui::core::Layer::overlay);
  ui::core::search::draw_saved();
  ui::core::ctx.layer = ui::core::Layer::base;
}

void shot(const std::string& path, Settings& s, bool dark, const char* lang) {
  theme::set_dark(dark);
  i18n::set_language(lang);
  s.theme = dark ? "dark" : "light";
  bench::Canvas canvas = bench::canvas_open(1280, 720, 1);
  paint_base();  // the first painting lays the content out, the second shows it
  paint_base();
  if (ui::core::ctx.ov == ui::core::Overlay::saved) {
    paint_saved_dialog();
    paint_saved_dialog();
  }
  cairo_surface_write_to_png(canvas.surface, path.c_str());
  bench::canvas_close(canvas);
  std::printf("%s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::count_arg(argc, argv, "--frames", 300);
  const char* png = bench::arg_value(argc, argv, "--png");
  const std::string png_dir = png ? png : "";
  gfx::init(nullptr);
  gfx::set_radius_cap(3);
  Settings s;
  ui::core::S = &s;
  if (!png_dir.empty()) {
    s.dup_root = {"/home/anna/Pictures"};
    ui::apply_demo("conds", s);
    shot(png_dir + "/panel-light.png", s, false, "en");
    shot(png_dir + "/panel-dark.png", s, true, "en");
    shot(png_dir + "/panel-rtl.png", s, false, "ar");
    s.mode = 3;
    s.find_root = {"/home/anna"};
    s.find_cond = {s.dup_cond[1]};
    s.find_cond[0].text = "(a";
    s.find_cond[0].field = criteria::name;
    s.find_cond[0].op = criteria::matches;
    s.find_cond[0].kind = 1;
    shot(png_dir + "/panel-find-dark.png", s, true, "en");
    s.mode = 0;
    ui::core::search::save_as("Holiday photos");
    s.dup_root.push_back("/media/backup");
    ui::core::search::save_as("Camera uploads, every folder");
    ui::core::search::open_saved();
    shot(png_dir + "/saved-light.png", s, false, "en");
    shot(png_dir + "/saved-rtl-dark.png", s, true, "he");
    return 0;
  }
  theme::set_dark(false);
  i18n::set_language("en");
  twenty_cards(s);

  for (const int scale : {1, 2}) {
    bench::Canvas canvas = bench::canvas_open(1280 * scale, 720 * scale, scale);
    paint_base();
    const uint64_t compiles_before = ui::core::search::compile_count();
    std::vector<double> ms;
    for (int f = 0; f < frames; ++f) {
      ui::core::ctx.mx = kPanel.x + 40 + (f * 37) % 300;
      ui::core::ctx.my = kPanel.y + 20 + (f * 53) % 560;
      ui::core::set_hover_from_mouse();
      const auto t0 = bench::Clock::now();
      paint_base();
      cairo_surface_flush(canvas.surface);
      ms.push_back(bench::ms_since(t0));
    }
    bench::canvas_close(canvas);
    std::printf("search panel, 20 cards, 1280x720 at scale %d, %d repaints: %s; compiles %llu\n", scale, frames,
                bench::times_text(bench::summarise(ms), 2).c_str(),
                static_cast<unsigned long long>(ui::core::search::compile_count() - compiles_before));
  }
  return 0;
}
