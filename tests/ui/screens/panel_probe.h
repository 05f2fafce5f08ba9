// The search panel painted into an image surface at the frame's place for a
// 1280 x 720 window, driven by hit id, with the overlay layer (popups, the
// saved-searches dialog) painted over it as the frame does.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "screens_fake.h"
#include "store/settings_record.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/toast.h"
#include "ui/frame/layout.h"
#include "ui/frame/ui.h"
#include "ui/screen_probe.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace panel_test {

namespace search = ui::core::search;
namespace ids = ui::core::search::ids;

// The panel of a 1280 x 720 window, as the frame lays it out.
inline const gfx::Rect kPanel = ui::layout_for(1280, 720).panel;

struct PanelTest : probe::ScreenTest {
  void SetUp() override {
    probe::ScreenTest::SetUp();
    testing_support::isolate_home(home.path());
    screens_fake::reset();
    search::g_edit_job = 0;
    // The panel keeps its scroll offset between paintings: back to the top.
    paint();
    search::wheel(kPanel.x + 50, kPanel.y + 50, 1e6f);
    ui::core::release_fields();
    ui::core::ctx.ov = ui::core::Overlay::none;
  }
  // The panel at its place; the overlay comes over it.
  void draw() override { search::draw(kPanel); }
  void clear() override { ui::core::ctx.save_at = 0; }
  // Scrolls the panel until id is on the hit map (from the top down); false
  // when it is nowhere.
  bool reveal(const std::string& id) override {
    paint();
    if (p.has(id)) return true;
    search::wheel(kPanel.x + 50, kPanel.y + 50, 1e6f);
    paint();
    for (int i = 0; i < 200 && !p.has(id); ++i) {
      search::wheel(kPanel.x + 50, kPanel.y + 50, -1);
      paint();
    }
    return p.has(id);
  }
  // Focuses the text field id, empties it and types text.
  void type(const std::string& id, const std::string& text) {
    ui::core::blur_field();
    click(id);  // a newly focused field has its text selected
    ui::core::field_key(ui::key_backspace, 0);
    ui::core::field_text(text);
    paint();
  }

  // The canvas as a PNG (for looking at it while writing a test).
  void png(const std::string& path) { cairo_surface_write_to_png(p.canvas->surface, path.c_str()); }

  testing_support::TempDir home;
};

}  // namespace panel_test
