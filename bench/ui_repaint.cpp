// Full repaints of a 1280x720 base layer holding 40 buttons, 10 text fields
// and a 30-row list with a scrollbar and a toast: time per painting and Pango
// layouts made per painting, with unchanged content and with a list that
// scrolls to new rows every painting.
//
//   build/bench/bench_ui_repaint [paintings]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fakes/platform_fake.h"
#include "gfx/canvas.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"

namespace {

using namespace ui::core;

// paint hands out pointers to entries 0 to 9, so the size must not drop below ten.
std::vector<std::string> g_fields(10);

// Paints the whole layer, back to front. first_row picks the 30 consecutive rows shown; their
// names, sizes and dates derive from the row number, so a new first_row means new strings while
// buttons and fields keep theirs.
void paint(int first_row) {
  const uint32_t* pal = theme::colors();
  clear_hits(Layer::base);
  vbars_begin(0);
  gfx::clear(pal[0]);
  for (int i = 0; i < 40; ++i) {
    // Remainder and integer division give eight columns: button 9 lands in column 1, row 1, at x
    // 170, y 60.
    const gfx::Rect r{20 + static_cast<float>(i % 8) * 150, 20 + static_cast<float>(i / 8) * 40, 140, 32};
    button(r, "b#" + std::to_string(i), i18n::T(i % 3 == 0 ? "btn.search" : i % 3 == 1 ? "btn.cancel" : "act.move"),
           [] {}, i % 5 == 0 ? Style::primary : Style::normal, true, i % 4 == 0 ? static_cast<int>(Icon::search) : -1,
           13);
  }
  for (int i = 0; i < 10; ++i)
    text_field({20 + static_cast<float>(i % 5) * 250, 230 + static_cast<float>(i / 5) * 40, 240, 30},
               "f#" + std::to_string(i), &g_fields[static_cast<size_t>(i)], i18n::T("crit.ph_text"), nullptr, false, 12,
               false);
  const gfx::Rect list{20, 320, 1240, 30 * 12.5f};
  panel(list, 3);
  std::vector<ui::Fill> fills;
  for (int i = 0; i < 30; ++i) {
    const int row = first_row + i;
    const float y = list.y + static_cast<float>(i) * 12.5f;
    if (row % 2) gfx::fill_rect({list.x, y, list.w, 12.5f}, pal[24]);
    const std::string name = "/srv/archive/2026/project-" + std::to_string(row) + "/report-" + std::to_string(row * 7) + ".pdf";
    label_el({list.x + 8, y, 700, 12.5f}, disp_path(name), 10, pal[6], gfx::in_middle, gfx::left, false);
    // The cast comes before the multiplication because row 1000 already gives 8021947000, which
    // does not fit in 32 bits.
    label({list.x + 720, y, 120, 12.5f}, bytes_text(static_cast<uint64_t>(row) * 7919 * 1013), 10, pal[7], gfx::right,
          false);
    label({list.x + 860, y, 160, 12.5f}, date_text(1600000000 + row * 86400, true), 10, pal[7], gfx::left, false);
  }
  scrollbar(list, 30 * 12.5f * 40, static_cast<float>(first_row) * 12.5f, &fills, [](float) {});
  // Painted after the rows, so that the fills collected for the scrollbar lie on top of them.
  for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
  draw_toast();
}

struct Figures {
  double mean_ms, p95_ms, max_ms, layouts_per_paint;
};

// Times n paintings and averages the layouts made during them. n must be above zero, since it
// divides both sums.
Figures run(int n, bool scrolling) {
  std::vector<double> ms;
  const uint64_t before = gfx::layouts_made();
  for (int i = 0; i < n; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    // A step of 30, the number of rows shown, means that no row comes back within a run.
    paint(scrolling ? 1000 + i * 30 : 0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : ms) sum += v;
  // For n = 200 the index is 190, the 191st smallest time; for n = 20 it is 19, the last entry.
  return {sum / n, sorted[static_cast<size_t>(n * 0.95)], sorted.back(),
          static_cast<double>(gfx::layouts_made() - before) / n};
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and, like other small counts, is raised to 20.
  const int n = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;
  setenv("TZ", "UTC", 1);
  gfx::init(nullptr);
  i18n::set_language("en");
  theme::set_dark(true);
  for (size_t i = 0; i < g_fields.size(); ++i) g_fields[i] = i % 2 ? "Urlaub " + std::to_string(2000 + i) : "";
  // The fake clock is set once and not moved again here, so the toast's age by it does not change
  // between paintings.
  fake_platform::now_ms = 1000;
  toast("12 files moved", "Undo", [] {});
  for (double scale : {1.0, 2.0}) {
    gfx_test::Canvas canvas(static_cast<int>(1280 * scale), static_cast<int>(720 * scale), scale);
    g_k = static_cast<float>(scale);
    const uint64_t before = gfx::layouts_made();
    // Painted outside the timed runs, so that layouts made once for a new scale count towards
    // first and stay out of the unchanged figures.
    paint(0);
    const uint64_t first = gfx::layouts_made() - before;
    const Figures same = run(n, false);
    const Figures scrolled = run(n, true);
    std::printf("scale %.0f: first painting %llu layouts\n", scale, static_cast<unsigned long long>(first));
    std::printf("  unchanged: mean %.2f ms  p95 %.2f ms  max %.2f ms  %.1f layouts/painting\n", same.mean_ms,
                same.p95_ms, same.max_ms, same.layouts_per_paint);
    std::printf("  new rows:  mean %.2f ms  p95 %.2f ms  max %.2f ms  %.1f layouts/painting\n", scrolled.mean_ms,
                scrolled.p95_ms, scrolled.max_ms, scrolled.layouts_per_paint);
  }
  reset();
  gfx::shutdown();
  return 0;
}
