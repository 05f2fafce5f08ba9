// Previews 100,000 generated names through each ready-made template, all
// four together, and one regular-expression rule, and prints names per
// second. The items live in 100 real folders, so the existence test of every
// rename reads them for real.
// Then the rename screen over the same names, at 100,000 and 10,000: one
// recomputation (engine, hit counts, shown rows, automatic widths, each
// timed) with a plain rule and with a regular-expression rule, and frames of
// the live list scrolled at 1280 x 720 with each visible row's tile painted
// once, as the compositor does for a new key (mean, 95th percentile, worst).
#include <cairo.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "rename/preview.h"
#include "rename/rules.h"
#include "search/scan.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"

namespace {

constexpr int kNames = 100000;
constexpr int kFolders = 100;

std::vector<renamer::Item> make_items(const std::string& root) {
  std::vector<renamer::Item> items;
  items.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    // Five shapes, one per template and one for the regex rule; unique per
    // folder, so the figures are not about conflicts.
    char name[128];
    const int y = 2000 + i % 25, m = 1 + i % 12, d = 1 + i % 28;
    switch (i % 5) {
      case 0: std::snprintf(name, sizeof name, "%04d-%02d-%02dabendspazieren %d.jpg", y, m, d, i); break;
      case 1: std::snprintf(name, sizeof name, "%02d.%02d.%04d Urlaub %d.jpg", d, m, y, i); break;
      case 2: std::snprintf(name, sizeof name, "Foto %d (%d).jpg", i, 1 + i % 7); break;
      case 3: std::snprintf(name, sizeof name, "mein foto vom see %d.jpg", i); break;
      default: std::snprintf(name, sizeof name, "IMG_%04d%02d%02d_%d.JPG", y, m, d, i); break;
    }
    renamer::Item it;
    it.dir = root + "/d" + std::to_string(i % kFolders);
    it.name = name;
    it.path = it.dir + "/" + it.name;
    it.mtime = 1700000000 + i;
    items.push_back(std::move(it));
  }
  return items;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void run(const char* what, std::vector<renamer::Item> items, const std::vector<renamer::Rule>& rules) {
  const auto t0 = std::chrono::steady_clock::now();
  const uint64_t changed = renamer::preview(items, rules);
  const double s = seconds_since(t0);
  std::printf("%-34s %7d names  %8.3f s  %10.0f names/s  (%llu renamed)\n", what, kNames, s,
              kNames / s, static_cast<unsigned long long>(changed));
}

namespace renameui = ui::core::renameui;
using bench::Clock;
using bench::ms_since;

std::shared_ptr<scan::Result> as_result(const std::vector<renamer::Item>& items, size_t n) {
  auto r = std::make_shared<scan::Result>();
  r->found.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    scan::Found f;
    f.path = items[i].path;
    f.rel = f.path;
    f.entry.name = items[i].name;
    f.entry.is_file = 1;
    f.entry.mtime = items[i].mtime;
    r->found.push_back(std::move(f));
  }
  return r;
}

void screen(const std::vector<renamer::Item>& items, size_t n, cairo_t* cr) {
  Settings s;
  ui::core::S = &s;
  renameui::reset();
  renameui::show_result(as_result(items, n));
  renamer::Rule plain;
  plain.text = "foto";
  plain.with = "Bild";
  renamer::Rule re;
  re.regex = 1;
  re.text = "^IMG_(\\d{4})(\\d{2})(\\d{2})_(\\d+)$";
  re.with = "$1-$2-$3 Bild $4";
  const gfx::Rect area{412, 64, 852, 618};
  for (const auto& [what, rule] : {std::pair{"plain rule", plain}, std::pair{"regex rule", re}}) {
    s.rule = {rule};
    auto t0 = Clock::now();
    renameui::recompute();
    const double all = ms_since(t0);
    // Where the time goes: the engine's preview and the shown rows with
    // their widths, each again on its own.
    t0 = Clock::now();
    renameui::rebuild_visible();
    const double shown = ms_since(t0);
    t0 = Clock::now();
    renamer::preview(renameui::g_screen.items, s.rule);
    const double engine = ms_since(t0);
    std::printf("screen %7zu names, %s: recompute %6.1f ms (%7.0f names/s); engine %5.1f ms, shown rows and widths "
                "%4.1f ms, %zu rows\n",
                n, what, all, static_cast<double>(n) / all * 1000, engine, shown, renameui::g_screen.visible.size());
  }
  ui::core::clear_hits(ui::core::Layer::base);
  renameui::draw_base(area);
  auto& g = renameui::g_screen;
  const bench::Times t = bench::scroll_frames(300, g.table.scroll, g.list, renameui::frame, renameui::live, cr);
  std::printf("screen %7zu names, scrolling at 1280 x 720: %s\n", n, bench::frames_text(t).c_str());
  renameui::reset();
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/bench-rename-XXXXXX";
  if (!mkdtemp(tmpl)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = tmpl;
  for (int f = 0; f < kFolders; ++f) mkdir((root + "/d" + std::to_string(f)).c_str(), 0700);
  const std::vector<renamer::Item> items = make_items(root);

  for (int t = 0; t < 4; ++t) {
    const std::string what = std::string("template ") + std::to_string(t) + " (" +
                             renamer::template_key(t) + ")";
    run(what.c_str(), items, {renamer::template_rule(t)});
  }
  std::vector<renamer::Rule> four;
  for (int t = 0; t < 4; ++t) four.push_back(renamer::template_rule(t));
  run("all four templates", items, four);

  renamer::Rule re;
  re.type = renamer::replace;
  re.regex = 1;
  re.text = "^IMG_(\\d{4})(\\d{2})(\\d{2})_(\\d+)$";
  re.with = "$1-$2-$3 Bild $4";
  run("one regex rule", items, {re});

  // The same rule through apply() one name at a time, which compiles the
  // expression on every call (a tenth of the names: it is that slow).
  const int n = kNames / 10;
  const auto t0 = std::chrono::steady_clock::now();
  size_t sink = 0;
  for (int i = 0; i < n; ++i) sink += renamer::apply({re}, items[i], 0, 0).size();
  const double s = seconds_since(t0);
  std::printf("%-34s %7d names  %8.3f s  %10.0f names/s  (%zu bytes)\n",
              "one regex rule, apply() per name", n, s, n / s, sink);

  if (!bench::start_gfx()) return 1;
  bench::Canvas canvas = bench::canvas_open(1280, 720, 1);
  for (size_t n : {static_cast<size_t>(kNames), static_cast<size_t>(kNames / 10)}) screen(items, n, canvas.cr);
  bench::canvas_close(canvas);

  for (int f = 0; f < kFolders; ++f) rmdir((root + "/d" + std::to_string(f)).c_str());
  rmdir(root.c_str());
  return 0;
}
