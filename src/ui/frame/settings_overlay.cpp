// The settings dialog: language, appearance, the advanced options, the
// sandbox note on the left; the about column on the right. And the link
// label every frame overlay shares.
#include <algorithm>
#include <string>
#include <vector>

#include "base/paths.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/platform.h"
#include "store/settings.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_overlays.h"
#include "ui/core/maker.h"
#include "ui/screens/screen_table.h"

namespace ui {
namespace {

using i18n::T;

// The dialog on the current canvas.
gfx::Rect settings_rect() {
  // At most 920 x 640, and 30 less than the canvas either way: a height of 600 gives 570.
  // draw_settings and lang_box both start from it, so they agree on the dialog's place.
  return core::dialog_rect(std::min(core::ctx.W - 30, 920.0f), std::min(core::ctx.H - 30, 640.0f));
}

// The name the box shows: the chosen language's own name, else "Automatic".
std::string chosen_name() {
  // A setting that matches no language code, such as an empty one, falls through to the automatic
  // text.
  for (const i18n::Language& l : i18n::languages())
    if (l.code == core::S->language) return l.name;
  return T("settings.auto");
}

void language_row(float x, float y, float cw) {
  const theme::Palette& pal = theme::palette();
  core::label({x, y, 0.4f * cw, 34}, T("settings.language"), theme::font::dialog, pal.text_dim, gfx::Align::left, false);
  // Taken from lang_box rather than from x and y, because the language list hangs from the same
  // rectangle.
  const gfx::Rect B = lang_box();
  const bool hov = core::hovered("lang");
  gfx::fill_round_rect(B, 3, hov ? pal.control_hover : pal.control);
  gfx::stroke_round_rect(B, 3, hov ? pal.accent : pal.border, 1);
  core::label({B.x + 12, B.y, B.w - 40, B.h}, chosen_name(), theme::font::dialog, pal.text_strong, gfx::Align::left, false);
  gfx::fill_triangle(B.x + B.w - 24, B.y + 14, B.x + B.w - 12, B.y + 14, B.x + B.w - 18, B.y + 21, pal.text_dim);
  core::add_hit(B, "lang", [] {
    core::open_overlay(core::Overlay::languages);
    // The licences overlay scrolls by the same list_scroll, so an offset left there would
    // otherwise open this list part-way down.
    core::ctx.list_scroll = 0;
  }, Cursor::hand);
}

void theme_row(float x, float y, float cw) {
  core::label({x, y, 0.4f * cw, 34}, T("settings.theme"), theme::font::dialog, theme::palette().text_dim, gfx::Align::left,
              false);
  // Segment 0 is dark and 1 is light; the shown index and the callback must keep the same order.
  core::segmented({x + 0.42f * cw, y, 0.58f * cw, 34}, "theme", {T("settings.dark"), T("settings.light")},
                  theme::dark() ? 0 : 1,
                  [](int i) {
                    theme::set_dark(i == 0);
                    core::S->theme = i == 0 ? "dark" : "light";
                    core::ctx.dirty = true;
                  },
                  theme::font::dialog);
}

// Inside a snap or a flatpak: why some folders are out of reach, and where
// to read more or grant them.
void sandbox_note(float x, float y, float cw) {
  const ScreenTable& t = screens();
  const bool snap = t.notice.is_snap();
  // Outside a sandbox nothing is drawn. snap is tested first, so a snap gets its note whatever
  // is_sandboxed says.
  if (!snap && !paths::is_sandboxed()) return;
  const float h = core::wrapped({x, y, cw, 80}, T(snap ? "sandbox.snap" : "sandbox.flatpak"), theme::font::caption,
                                theme::palette().text_dim, gfx::Align::left);
  // wrapped returns the height used, so the links move down with a longer translation.
  const float yl = y + h + 4;
  link_text({x, yl, cw, 18}, maker::kWebPage, "lnk.web2", [] { platform::open_uri(maker::kWebPage); }, gfx::Align::left);
  if (snap) link_text({x, yl + 28, cw, 18}, T("perm.open"), "lnk.perm", t.notice.open_perm, gfx::Align::left);
}

}  // namespace

void link_text(const gfx::Rect& r, const std::string& text, const std::string& id, std::function<void()> fn,
               gfx::Align align) {
  const theme::Palette& pal = theme::palette();
  const bool hov = core::hovered(id);
  core::label({r.x, r.y - 1, r.w, r.h + 5}, text, theme::font::body, hov ? pal.text_strong : pal.accent, align, false);
  const float tw = gfx::text_width(text, theme::font::body, false);
  // A centred text starts half the spare width in: 80 wide in 200 starts at 60. Underline and
  // region both use x0.
  const float x0 = align == gfx::Align::center ? r.x + (r.w - tw) / 2 : r.x;
  gfx::line(x0, r.y + r.h + 1, x0 + tw, r.y + r.h + 1, theme::with_alpha(pal.accent, hov ? 0.9f : 0.45f), 1);
  // The region spans the measured text, not the whole of r, so the blank beside a short link does
  // not react.
  core::add_hit({x0, r.y, tw, r.h}, id, std::move(fn), Cursor::hand);
}

gfx::Rect lang_box() {
  const gfx::Rect D = settings_rect();
  const float cw = D.w / 2 - 44;
  // In a 920-wide dialog cw is 416, so the box starts 28 + 174.72 in and is 241.28 wide. The 28,
  // the 70 and cw repeat draw_settings' column and must change with it.
  return {D.x + 28 + 0.42f * cw, D.y + 70, 0.58f * cw, 34};
}

void draw_settings() {
  const theme::Palette& pal = theme::palette();
  core::shade();
  const gfx::Rect D = settings_rect();
  core::dialog_frame(D, T("menu.settings"), true);

  const float x = D.x + 28, y = D.y + 70, cw = D.w / 2 - 44;
  language_row(x, y, cw);
  theme_row(x, y + 46, cw);
  core::toggle({x, y + 96, cw, 28}, "set.adv", core::S->advanced, T("search.advanced_long"), [] {
    core::S->advanced = !core::S->advanced;
    core::ctx.dirty = true;
  });
  core::wrapped({x, y + 130, cw, 60}, T("search.advanced_hint"), theme::font::caption, pal.text_dim, gfx::Align::left);
  sandbox_note(x, y + 186, cw);

  gfx::line(D.x + D.w / 2, D.y + 66, D.x + D.w / 2, D.y + D.h - 70, pal.border, 1);
  // The column starts 20 right of the divider and stops 28 short of the dialog's edge: 412 wide at
  // 920.
  about_column(D.x + D.w / 2 + 20, D.w / 2 - 48, D.y + 60, D.y + D.h - 70);

  // Measured from the translated text, then set back from the right edge, so a longer word grows
  // to the left.
  const float bw = core::button_width(T("btn.close"), false, theme::font::dialog);
  core::button({D.x + D.w - 24 - bw, D.y + D.h - 54, bw, 36}, "set.close", T("btn.close"), core::close_overlay,
               core::Style::normal, true, -1, theme::font::dialog);
}

}  // namespace ui
