// The licences overlay: the components of other projects by group, each
// with its licence and a link to its sources, scrolled in one area.
#include <algorithm>
#include <string>
#include <vector>

#include "base/paths.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "shell/platform.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/core/widgets.h"
#include "ui/frame/frame_overlays.h"
#include "ui/frame/licenses_data.h"

namespace ui {
namespace {

using i18n::T;

// The first two groups return from the switch; system breaks out to the last line, which picks
// between two texts.
const char* group_title(licenses_data::Group g) {
  switch (g) {
    case licenses_data::built_in: return T("lic.group0");
    case licenses_data::installed: return T("lic.group1");
    case licenses_data::system: break;
  }
  // Wrapped in std::string so that == compares the characters, not two pointers.
  return T(std::string(paths::package_kind()) == "snap" ? "lic.group2_snap" : "lic.group2");
}

void draw_entry(const licenses_data::Entry& e, size_t i, float x, float y, float tw) {
  const theme::Palette& pal = theme::palette();
  core::label({x, y, 0.6f * tw, 20}, e.name, theme::font::dialog, pal.text_strong, gfx::Align::left, false);
  core::label({x + 0.6f * tw, y, 0.4f * tw, 20}, e.license, theme::font::body, pal.text_dim, gfx::Align::right, false);
  const std::string link = e.link;
  link_text({x, y + 22, tw, 18}, link, "lic#" + std::to_string(i), [link] { platform::open_uri(link); },
            gfx::Align::left);
  gfx::line(x, y + 46, x + tw, y + 46, theme::with_alpha(pal.border, 0.6f), 1);
}

// The height of everything the area scrolls, laid out as draw_licenses
// does, so the offset is clamped before the first row is placed.
float content_height(float tw) {
  // Must change together with draw_licenses: a differing step would let the scrolling end too
  // early or too late.
  float h = 14 + gfx::wrapped_height(T("lic.intro"), theme::font::body, tw) + 14;
  for (size_t i = 0; i < licenses_data::kCount; ++i) {
    // 34 is the 6 above a title plus the 28 it takes. The 11 entries in two groups add 11 * 54 + 2
    // * 34 = 662.
    if (i == 0 || licenses_data::kEntries[i].group != licenses_data::kEntries[i - 1].group) h += 34;
    h += 54;
  }
  return h + 4 + gfx::wrapped_height(T("lic.fulltext"), theme::font::body, tw) + 14;
}

}  // namespace

void draw_licenses() {
  const theme::Palette& pal = theme::palette();
  core::shade();
  const gfx::Rect D = core::dialog_rect(std::min(core::ctx.W - 30, 760.0f), std::min(core::ctx.H - 30, 680.0f));
  core::dialog_frame(D, T("lic.title"), true);

  // Leaves 62 above for the title and 70 below, where the close button starts 52 from the dialog's
  // foot.
  const gfx::Rect A{D.x + 22, D.y + 62, D.w - 44, D.h - 132};
  gfx::fill_round_rect(A, 2, pal.field);
  gfx::stroke_round_rect(A, 2, pal.border, 1);
  const float x = A.x + 16, tw = A.w - 32;
  const float ch = content_height(tw);
  // A taller window or a shorter translation can leave the stored offset past the end; when the
  // content fits, the range shrinks to 0.
  core::ctx.list_scroll = std::clamp(core::ctx.list_scroll, 0.0f, std::max(0.0f, ch - A.h));
  const float scroll = core::ctx.list_scroll;
  gfx::push_clip(A);
  core::push_hit_clip(A);
  float y = A.y + 14 - scroll;
  const float ih = gfx::wrapped_height(T("lic.intro"), theme::font::body, tw);
  core::wrapped({x, y, tw, ih + 2}, T("lic.intro"), theme::font::body, pal.text_dim, gfx::Align::left);
  y += ih + 14;
  for (size_t i = 0; i < licenses_data::kCount; ++i) {
    const licenses_data::Entry& e = licenses_data::kEntries[i];
    // Testing i == 0 first avoids reading before the array. Titles follow changes between
    // neighbours, so a group split up in kEntries would get its title twice.
    if (i == 0 || e.group != licenses_data::kEntries[i - 1].group) {
      y += 6;
      core::label({x, y, tw, 22}, group_title(e.group), theme::font::dialog, pal.text_strong, gfx::Align::left, true);
      gfx::line(x, y + 24, x + tw, y + 24, pal.border, 1);
      y += 28;
    }
    // Rows far outside the area are neither drawn nor clickable.
    if (y > A.y - 60 && y < A.y + A.h + 10) draw_entry(e, i, x, y, tw);
    // Advances for skipped rows too, or the ones after them would move.
    y += 54;
  }
  y += 4;
  const float fh = gfx::wrapped_height(T("lic.fulltext"), theme::font::body, tw);
  core::wrapped({x, y, tw, fh + 2}, T("lic.fulltext"), theme::font::body, pal.text_dim, gfx::Align::left);
  // Ends both clips before the close button, which lies below A and would otherwise be cut away.
  core::pop_hit_clip();
  gfx::pop_clip();

  std::vector<Fill> fills;
  // Collects its shapes in fills, painted just below. The callback stores the offset as given, and
  // the next paint clamps it.
  core::scrollbar(A, ch, scroll, &fills, [](float v) {
    core::ctx.list_scroll = v;
    core::ctx.dirty = true;
  });
  for (const Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);

  const float cw = core::button_width(T("btn.close"), false, theme::font::dialog);
  core::button({D.x + D.w - 22 - cw, D.y + D.h - 52, cw, 36}, "lic.close", T("btn.close"), core::close_overlay,
               core::Style::normal, true, -1, theme::font::dialog);
}

}  // namespace ui
