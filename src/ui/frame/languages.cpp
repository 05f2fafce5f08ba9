// The language list over the settings dialog: "Automatic" and the 47
// languages by their own names, hanging under the language box, cut to the
// canvas and scrolled by the wheel.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_overlays.h"

namespace ui {
namespace {

constexpr float kRowH = 28;

// Stores the choice as well as applying it. Row 0 passes "auto", so that is what the setting holds
// for the automatic choice.
void pick(const std::string& code) {
  core::S->language = code;
  i18n::set_language(code);
  core::close_overlay();  // back to the settings
  core::ctx.dirty = true;
}

}  // namespace

void draw_lang_list() {
  const theme::Palette& pal = theme::palette();
  const std::vector<i18n::Language>& langs = i18n::languages();
  const gfx::Rect B = lang_box();
  const size_t n = 1 + langs.size();
  // Six units of padding lie above and below the rows: 47 languages give 48 rows and 12 + 28 * 48
  // = 1356.
  const float ch = 12 + kRowH * static_cast<float>(n);
  // Starts 4 below the box and ends no lower than 16 above the canvas foot; a longer list scrolls.
  const gfx::Rect L{B.x, B.y + B.h + 4, B.w, std::min(core::ctx.H - (B.y + B.h) - 20, ch)};

  // Covers the whole canvas, so a press beside the list closes it; the list's own regions are
  // added afterwards.
  core::add_hit({0, 0, core::ctx.W, core::ctx.H}, "lang.away", core::close_overlay, Cursor::arrow);
  gfx::fill_rect({L.x + 2, L.y + 3, L.w, L.h}, pal.popup_shadow);
  gfx::fill_rect(L, pal.field);
  gfx::stroke_round_rect(L, 0, pal.card_border, 1);
  core::block(L);

  // An empty setting counts as automatic, so the check mark lands on row 0.
  const std::string chosen = core::S->language.empty() ? "auto" : core::S->language;
  // The inner max keeps the upper bound at 0 when the list fits; std::clamp needs its bounds in
  // order.
  core::ctx.list_scroll = std::clamp(core::ctx.list_scroll, 0.0f, std::max(0.0f, ch - L.h));
  gfx::push_clip(L);
  core::push_hit_clip(L);
  for (size_t i = 0; i < n; ++i) {
    const gfx::Rect R{L.x + 6, L.y + 6 + kRowH * static_cast<float>(i) - core::ctx.list_scroll, L.w - 12, 26};
    if (R.y + R.h <= L.y || R.y >= L.y + L.h) continue;
    const std::string code = i == 0 ? "auto" : langs[i - 1].code;
    const std::string name = i == 0 ? std::string(i18n::T("settings.auto")) : langs[i - 1].name;
    const std::string id = "lang#" + std::to_string(i);
    const bool hov = core::hovered(id);
    if (hov) gfx::fill_rect(R, pal.accent);
    const uint32_t colour = hov ? pal.on_accent : pal.text;
    if (chosen == code) core::icon(core::Icon::check, R.x + 6, R.y + (R.h - 14) / 2, 14, hov ? pal.on_accent : pal.accent);
    core::label({R.x + 26, R.y, R.w - 36, R.h}, name, theme::font::dialog, colour, gfx::Align::left, false);
    // The closure holds its own copy of code, since the local ends with this pass.
    core::add_hit(R, id, [code] { pick(code); }, Cursor::hand);
  }
  core::pop_hit_clip();
  gfx::pop_clip();
}

}  // namespace ui
