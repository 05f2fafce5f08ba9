// The text hot path: a painting lays out each distinct text at most once,
// even when a widget measures its text before drawing it, and repainting
// unchanged widgets lays out nothing.
#include <gtest/gtest.h>

#include "fakes/platform_fake.h"
#include "gfx/canvas.h"
#include "i18n/i18n.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"

namespace {

using namespace ui::core;

void paint() {
  clear_hits(Layer::base);
  button({20, 20, 140, 32}, "b#0", "Search", [] {}, Style::primary, true, -1, 13);
  button({170, 20, 140, 32}, "b#1", "Cancel", [] {}, Style::normal, true, -1, 13);
  button({320, 20, 140, 32}, "b#2", "Search", [] {}, Style::primary, true, -1, 13);  // same look, same text
  label_el({20, 70, 400, 20}, "~/Pictures/2020/a.jpg", 12, 0xffffffff, gfx::at_start, gfx::left, false);
  section_title({20, 100, 400, 28}, 1, "Folders");
  draw_toast();  // measures its text and link, then draws both
}

TEST(TextLayout, EachTextIsLaidOutOncePerPaintingAndNotAgainOnARepaint) {
  gfx::init(nullptr);
  i18n::set_language("en");
  reset();
  fake_platform::now_ms = 1000;
  ctx.W = 1280, ctx.H = 720;
  toast("3 files moved to the trash", "Undo", [] {});
  for (double scale : {1.0, 2.0}) {
    gfx_test::Canvas canvas(static_cast<int>(1280 * scale), static_cast<int>(720 * scale), scale);
    const uint64_t start = gfx::layouts_made();
    paint();
    // Distinct texts: two button labels, the path, "1." and the title, the
    // toast's text and link.
    EXPECT_LE(gfx::layouts_made() - start, 7u) << scale;
    const uint64_t second = gfx::layouts_made();
    paint();
    EXPECT_EQ(gfx::layouts_made(), second) << scale;
  }
  reset();
}

}  // namespace
