// The header band: logo, word mark, the mode tabs and the settings, help and
// history buttons.
#include <algorithm>
#include <array>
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
#include "ui/core/logo.h"
#include "ui/core/mode.h"
#include "ui/core/tab_strip.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_state.h"
#include "ui/screens/screen_table.h"

namespace ui {
namespace {

using i18n::T;

struct Tab {
  Mode mode;
  const char* key;
  core::Icon icon;
};

// Left to right in the table's order, each with its row's key and icon.
std::array<Tab, kModeCount> tabs() {
  std::array<Tab, kModeCount> out{};
  for (int i = 0; i < kModeCount; ++i) {
    const ScreenRow& r = row(screens().order[i]);
    out[static_cast<size_t>(i)] = {r.mode, r.tab_key, r.icon};
  }
  return out;
}

std::string tab_label(const Tab& tab) {
  std::string label = T(tab.key);
  if (tab.mode == Mode::jobs && !jobs::all().empty()) label += " (" + std::to_string(jobs::all().size()) + ")";
  return label;
}

void select_mode(Mode mode) {
  if (core::mode() == mode) return;
  core::blur_field();
  core::set_mode(mode);
  core::ctx.dirty = true;
  core::changed();
}

void draw_tabs() {
  const float W = core::ctx.W;
  const float sw = std::min(W - 560, 980.0f);
  const std::array<Tab, kModeCount> order = tabs();
  std::vector<core::TabItem> items;
  int active = -1;
  for (const Tab& tab : order) {
    if (core::mode() == tab.mode) active = static_cast<int>(items.size());
    items.push_back({"mode" + std::to_string(static_cast<int>(tab.mode)), tab_label(tab), tab.icon,
                     tab.mode == Mode::jobs && jobs::running_count() > 0});
  }
  core::tab_strip({(W - sw) / 2, 14, sw, 46}, items, active, [order](int i) { select_mode(order[static_cast<size_t>(i)].mode); },
                  core::TabLook::folder);
}

}  // namespace

void draw_header() {
  const theme::Palette& pal = theme::palette();
  const float W = core::ctx.W;
  gfx::fill_rect({0, 0, W, 60}, theme::palette().band);
  gfx::line(0, 59.5f, W, 59.5f, pal.border, 1);

  gfx::push_translate(16, 12, 1);
  paint_logo(36);
  gfx::pop_translate();
  // The whole name stands on the first line of the word mark.
  core::label({60, 8, 330, 26}, "Pallmoor", theme::font::wordmark, pal.text_strong, gfx::Align::left, true);

  draw_tabs();

  core::icon_button({W - 54, 12, 36, 36}, "hdr.settings", core::Icon::gear,
                    [] { core::open_overlay(core::Overlay::settings); }, true, 0);
  const float jw = core::button_width(T("menu.journal"), true, theme::font::body);
  const float hw = core::button_width(T("help.btn"), false, theme::font::body) + 26;
  const float hx = W - 62 - jw - 8 - hw;
  core::button({hx, 14, hw, 32}, "hdr.help", T("help.btn"),
               [] { screens().help.open(screens().help.topic_for_mode()); }, core::Style::flat, true, -1, theme::font::body);
  gfx::stroke_round_rect({hx + 7, 22, 16, 16}, 2, pal.text_dim, 1);
  core::label({hx + 7, 20, 16, 20}, "?", theme::font::caption, pal.text_strong, gfx::Align::center, true);
  core::button({W - 62 - jw, 14, jw, 32}, "hdr.journal", T("menu.journal"), core::open_journal, core::Style::flat,
               true, static_cast<int>(core::Icon::history), theme::font::body);
}

}  // namespace ui
