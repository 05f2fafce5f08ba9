// Full repaints of a 1280x720 base layer holding 40 buttons, 10 text fields
// (one focused) and a 30-row list, as the frame paints them: clear the
// layer's regions, paint every widget, register every region. Prints the
// mean, 95th percentile and worst time per repaint at device scale 1 and 2.
// Also counts the Pango layouts each repaint builds (every layout, for
// drawing or measuring, goes through pango_layout_new, which this program
// wraps), next to the number of text pieces the widgets draw.
// Usage: bench_widget_paint [--frames N] [--png PATH]  (PATH: the scale-1 frame)
#include <cairo.h>
#include <dlfcn.h>
#include <pango/pango.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"

// Layouts built since start; the wrapper forwards to Pango's own function.
static long g_layouts = 0;

extern "C" PangoLayout* pango_layout_new(PangoContext* context) {
  using Fn = PangoLayout* (*)(PangoContext*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pango_layout_new"));
  ++g_layouts;
  return real(context);
}

namespace {

using namespace ui::core;

// Text pieces one repaint draws: a label per button and field (text or
// placeholder), and per visible list row the highlighted and the plain part
// of the name, the path and the size.
int g_pieces = 0;

struct Screen {
  std::vector<std::string> fields;
  std::vector<std::string> names;
  std::vector<bool> checked;
};

void paint(Screen& s) {
  const uint32_t* pal = theme::colors();
  ctx.layer = Layer::base;
  clear_hits(Layer::base);
  gfx::clear(pal[0]);
  const char* labels[] = {"Search", "Cancel", "Move to trash", "Delete permanently", "Rename",
                          "Keep newest", "Select all", "Invert"};
  for (int i = 0; i < 40; ++i) {
    const float x = 20 + (i % 8) * 155.f, y = 20 + (i / 8) * 44.f;
    const int icon_id = i % 3 == 0 ? i % kIconCount : -1;
    button({x, y, 145, 34}, "b#" + std::to_string(i), labels[i % 8], [] {},
           static_cast<Style>(i % 5), i % 7 != 6, icon_id, 13);
  }
  for (int i = 0; i < 10; ++i) {
    const float x = 20 + (i % 5) * 250.f, y = 250 + (i / 5) * 44.f;
    text_field({x, y, 236, 34}, "f#" + std::to_string(i), &s.fields[i], "Name", nullptr, false, 12,
               false);
  }
  const gfx::Rect list{20, 350, 1240, 360};
  gfx::fill_round_rect(list, 2, pal[24]);
  push_hit_clip(list);
  gfx::push_clip(list);
  for (int i = 0; i < 30; ++i) {
    const float y = list.y + 4 + i * 24.f;
    if (y >= list.y + list.h) break;
    const std::string id = "row#" + std::to_string(i);
    if (hovered(id)) gfx::fill_rect({list.x, y, list.w, 24}, pal[23]);
    checkbox_paint({list.x + 10, y + 4, 16, 16}, s.checked[i] ? 1 : 0, accent());
    gfx::push_translate(list.x + 36, y, 1);
    name_with_spans(0, 520, 24, s.names[i], {{0, 4}}, pal[6], accent(), false);
    gfx::pop_translate();
    label_el({list.x + 570, y, 500, 24}, "/home/anna/Pictures/Holidays/2024/" + s.names[i], 12, pal[7],
             gfx::at_start, gfx::left, false);
    label({list.x + 1090, y, 130, 24}, bytes_text(1234567ull * (i + 1)), 12, pal[6], gfx::right, false);
    add_hit({list.x, y, list.w, 24}, id, [&s, i] { s.checked[i] = !s.checked[i]; }, ui::Cursor::hand);
  }
  gfx::pop_clip();
  pop_hit_clip();
  g_pieces = 40 + 10 + 4 * static_cast<int>((list.h - 4 + 23) / 24);
}

void run(double scale, int frames, const char* png) {
  const int w = static_cast<int>(1280 * scale), h = static_cast<int>(720 * scale);
  bench::Canvas canvas = bench::canvas_open(w, h, scale);
  ctx.k = static_cast<float>(scale);

  Screen s;
  for (int i = 0; i < 10; ++i) s.fields.push_back(i % 2 ? "" : "holiday photos " + std::to_string(i));
  for (int i = 0; i < 30; ++i) s.names.push_back("IMG_" + std::to_string(2000 + i) + "_copy.jpg");
  s.checked.assign(30, false);
  for (int i = 0; i < 30; i += 3) s.checked[i] = true;
  paint(s);
  focus_field("f#2");  // one focused field with its caret and tint
  ctx.mx = 600, ctx.my = 400;
  set_hover_from_mouse();

  std::vector<double> ms;
  const long layouts0 = g_layouts;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = bench::Clock::now();
    paint(s);
    cairo_surface_flush(canvas.surface);
    ms.push_back(bench::ms_since(t0));
  }
  const bench::Times t = bench::summarise(ms);
  std::printf("scale %.0f (%dx%d): %d repaints, mean %.2f ms, p95 %.2f ms, max %.2f ms\n", scale, w, h, frames, t.mean,
              t.p95, t.worst);
  std::printf("  Pango layouts per repaint: %.1f for %d text pieces\n",
              static_cast<double>(g_layouts - layouts0) / frames, g_pieces);
  if (png) cairo_surface_write_to_png(canvas.surface, png);
  bench::canvas_close(canvas);
  reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = bench::count_arg(argc, argv, "--frames", 200);
  const char* png = bench::arg_value(argc, argv, "--png");
  if (!gfx::init(nullptr)) {
    std::fprintf(stderr, "no fonts\n");
    return 1;
  }
  i18n::set_language("en");
  run(1, frames, png);
  run(2, frames, nullptr);
  gfx::shutdown();
  return 0;
}
