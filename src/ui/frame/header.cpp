// The header band: logo, word mark, the mode tabs and the settings, help and
// history buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/jobs.h"
#include "store/settings.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_state.h"
#include "ui/core/logo.h"
#include "ui/screens/help/help.h"
#include "ui/screens/screen_table.h"

namespace ui {
namespace {

using i18n::T;

// mode is the value kept in the settings, not the tab's place in the row: the first tab is mode 3.
// on_key holds the same display order in its own table, so a change here needs one there.
struct Tab {
  int mode;
  const char* key;
  core::Icon icon;
};

// Left to right: search, duplicates, rename, regex tester, jobs.
constexpr Tab kTabs[] = {
    {3, "mode.find", core::Icon::search},    {0, "mode.dupes", core::Icon::duplicates},
    {1, "mode.rename", core::Icon::rename},  {4, "mode.regex", core::Icon::filter},
    {2, "mode.jobs", core::Icon::history},
};

uint32_t band_colour() { return theme::dark() ? 0xff2b2b2b : 0xfff7f7f7; }

std::string tab_label(const Tab& tab) {
  std::string label = T(tab.key);
  // With three jobs the label ends in " (3)"; with none it stays bare.
  if (tab.mode == 2 && !jobs::all().empty()) label += " (" + std::to_string(jobs::all().size()) + ")";
  return label;
}

// Pressing the active tab returns early, so it causes no repaint and no save. Focus is dropped
// while the old mode is still set.
void select_mode(int mode) {
  if (core::S->mode == mode) return;
  core::blur_field();
  core::S->mode = mode;
  core::ctx.dirty = true;
  core::changed();
}

// The strip is centred, at most 980 wide, and shared out in proportion to the tabs' natural
// widths. At W = 1280 it is 720 wide from x = 280, and a tab with 150 of a natural total of 750
// gets 144.
void draw_tabs() {
  const uint32_t* pal = theme::colors();
  const float W = core::ctx.W;
  const float sw = std::min(W - 560, 980.0f);
  std::vector<std::string> labels;
  std::vector<float> natural;
  float total = 0;
  for (const Tab& tab : kTabs) {
    labels.push_back(tab_label(tab));
    // Measured in the active tab's weight for all tabs, so that selecting another one does not
    // shift the row.
    natural.push_back(gfx::text_width(labels.back(), 14, true) + 56);
    total += natural.back();
  }
  float x = (W - sw) / 2;
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    const Tab& tab = kTabs[i];
    const float w = sw * natural[i] / total;
    const std::string id = "mode" + std::to_string(tab.mode);
    const bool active = core::S->mode == tab.mode;
    if (active) {
      // The active tab merges into the body below the header line.
      gfx::fill_rect({x, 14, w - 2, 47}, pal[0]);
      gfx::line(x + 0.5f, 14, x + 0.5f, 60, pal[4], 1);
      gfx::line(x + w - 2 - 0.5f, 14, x + w - 2 - 0.5f, 60, pal[4], 1);
      gfx::fill_rect({x, 14, w - 2, 3}, core::accent());
    } else if (core::hovered(id)) {
      gfx::fill_rect({x, 16, w - 2, 43}, pal[23]);
    }
    const float tw = gfx::text_width(labels[i], 14, active);
    // Icon and text are centred as one group, 24 being the 16 wide icon and a gap of 8, but start
    // at least 6 from the tab's edge. With w = 144 and tw = 60 the lead is (142 - 84) / 2 = 29.
    const float x0 = x + std::max(6.0f, ((w - 2) - (tw + 24)) / 2);
    core::icon(tab.icon, x0, 30.5f, 16, active ? core::accent() : pal[7]);
    core::label_el({x0 + 24, 17, (x + w - 2) - x0 - 28, 43}, labels[i], 14, active ? pal[8] : pal[6],
                   gfx::Ellipsize::at_end, gfx::Align::left, active);
    if (tab.mode == 2 && jobs::running_count() > 0) gfx::fill_circle(x + w - 2 - 10, 26, 4, core::keep_color());
    // The callback runs on a later press, after this loop has ended, so it carries its own copy of
    // the number.
    const int mode = tab.mode;
    core::add_hit({x, 14, w - 2, 46}, id, [mode] { select_mode(mode); }, Cursor::hand);
    x += w;
  }
}

}  // namespace

void draw_header() {
  const uint32_t* pal = theme::colors();
  const float W = core::ctx.W;
  gfx::fill_rect({0, 0, W, 60}, band_colour());
  gfx::line(0, 59.5f, W, 59.5f, pal[4], 1);

  gfx::push_translate(16, 12, 1);
  paint_logo(36);
  gfx::pop_translate();
  // The whole name stands on the first line of the word mark.
  core::label({60, 8, 330, 26}, "Pallmoor", 17, pal[8], gfx::Align::left, true);

  // Must follow the band's bottom line: the active tab's fill reaches from y 14 to 61 and covers
  // that line.
  draw_tabs();

  core::icon_button({W - 54, 12, 36, 36}, "hdr.settings", core::Icon::gear,
                    [] {
                      core::open_overlay(core::Overlay::settings);
                      core::ctx.dirty = true;
                    },
                    true, 0);
  // The buttons are placed from the right edge inwards, so longer translations grow to the left.
  // With W = 1280, jw = 100 and hw = 80, history spans 1118 to 1218 and help starts at 1030.
  const float jw = core::button_width(T("menu.journal"), true, 12);
  // The extra 26 makes room for the framed question mark, which is painted by hand over the button
  // below.
  const float hw = core::button_width(T("help.btn"), false, 12) + 26;
  const float hx = W - 62 - jw - 8 - hw;
  core::button({hx, 14, hw, 32}, "hdr.help", T("help.btn"),
               [] { screens().help.open(core::help::topic_for_mode()); }, core::Style::flat, true, -1, 12);
  gfx::stroke_round_rect({hx + 7, 22, 16, 16}, 2, pal[7], 1);
  core::label({hx + 7, 20, 16, 20}, "?", 10.5f, pal[8], gfx::Align::center, true);
  core::button({W - 62 - jw, 14, jw, 32}, "hdr.journal", T("menu.journal"), core::open_journal, core::Style::flat,
               true, static_cast<int>(core::Icon::history), 12);
}

}  // namespace ui
