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
#include "ui/core/tab_strip.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_state.h"
#include "ui/core/logo.h"
#include "ui/frame/screen_table.h"
#include "ui/frame/screens.h"

namespace ui {
namespace {

using i18n::T;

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


std::string tab_label(const Tab& tab) {
  std::string label = T(tab.key);
  if (tab.mode == 2 && !jobs::all().empty()) label += " (" + std::to_string(jobs::all().size()) + ")";
  return label;
}

void select_mode(int mode) {
  if (core::S->mode == mode) return;
  core::blur_field();
  core::S->mode = mode;
  core::ctx.dirty = true;
  core::changed();
}

void draw_tabs() {
  const float W = core::ctx.W;
  const float sw = std::min(W - 560, 980.0f);
  std::vector<core::TabItem> tabs;
  int active = -1;
  for (const Tab& tab : kTabs) {
    if (core::S->mode == tab.mode) active = static_cast<int>(tabs.size());
    tabs.push_back({"mode" + std::to_string(tab.mode), tab_label(tab), tab.icon,
                    tab.mode == 2 && jobs::running_count() > 0});
  }
  core::tab_strip({(W - sw) / 2, 14, sw, 46}, tabs, active, [](int i) { select_mode(kTabs[i].mode); },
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
  core::label({60, 8, 330, 26}, "Pallmoor", 17, pal.text_strong, gfx::Align::left, true);

  draw_tabs();

  core::icon_button({W - 54, 12, 36, 36}, "hdr.settings", core::Icon::gear,
                    [] { core::open_overlay(core::Overlay::settings); }, true, 0);
  const float jw = core::button_width(T("menu.journal"), true, 12);
  const float hw = core::button_width(T("help.btn"), false, 12) + 26;
  const float hx = W - 62 - jw - 8 - hw;
  core::button({hx, 14, hw, 32}, "hdr.help", T("help.btn"),
               [] { screens().open_help(core::help::topic_for_mode()); }, core::Style::flat, true, -1, 12);
  gfx::stroke_round_rect({hx + 7, 22, 16, 16}, 2, pal.text_dim, 1);
  core::label({hx + 7, 20, 16, 20}, "?", 10.5f, pal.text_strong, gfx::Align::center, true);
  core::button({W - 62 - jw, 14, jw, 32}, "hdr.journal", T("menu.journal"), core::open_journal, core::Style::flat,
               true, static_cast<int>(core::Icon::history), 12);
}

}  // namespace ui
