// The screen in the base layer: the rules area, the preview area with its
// title, counts, filter field, column header and notices, and the action
// bar. The rows themselves are the live view's (live.cpp).
#include <string>

#include "gfx/gfx.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/icons.h"
#include "ui/core/list_columns.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/rename/actions.h"
#include "ui/screens/rename/layout.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/rules.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {

using i18n::T;

namespace {

constexpr int kHelpTopic = 4;
constexpr float kFilterW = 200;

bool any_enabled() {
  for (const renamer::Rule& r : S->rule)
    if (r.enabled) return true;
  return false;
}

void info_text(const gfx::Rect& L, float fx) {
  const Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  std::string text;
  if (g.loading) text = T("ren.loading");
  else if (g.loaded) text = fmt("ren.counts", count(g.items.size()), count(g.changes), count(g.conflicts));
  else text = T("ren.not_loaded");
  const std::string more = std::string("  \u00b7  ") + T("hits.truncated");
  if (g.limited) text += more;
  if (g.truncated && g.loaded) text += more;
  const float ix = L.x + 52 + gfx::text_width(T("ren.preview"), theme::font::section, true) + 42;
  label_el({ix, L.y + 10, fx - 4 - 12 - ix, 28}, text, theme::font::body, g.conflicts ? pal.warning : pal.text_dim,
           gfx::at_end, gfx::left, false);
}

void filter_changed() {
  rebuild_visible();
  g_screen.table.scroll = {};
  ctx.dirty = true;
}

// The notices inside the list area; the no-change notice moves the list down.
void notices() {
  Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  gfx::Rect& l = g.list;
  if (!g.loaded) {
    if (!g.loading)
      wrapped({l.x + 40, l.y + 24, l.w - 80, 60}, T("ren.load_hint"), theme::font::dialog, pal.text_dim, gfx::center);
    return;
  }
  if (any_enabled() && g.changes == 0 && !g.items.empty() && g.bad_rule < 0) {
    gfx::fill_round_rect({l.x, l.y, l.w - 8, 30}, 6, theme::with_alpha(pal.warning, 0.22f));
    icon(Icon::warning, l.x + 10, l.y + 7, 16, pal.warning);
    label_el({l.x + 34, l.y, l.w - 44, 30}, T("ren.no_change"), theme::font::body, pal.text_strong, gfx::at_end,
             gfx::left, false);
    l.y += 34;
    l.h -= 34;
    return;
  }
  if (g.visible.empty())
    label({l.x, l.y + 24, l.w, 24}, T(g.items.empty() ? "list.no_hits" : "list.no_match"), theme::font::dialog,
          pal.text_dim, gfx::center, false);
}

}  // namespace

void draw_base(const gfx::Rect& r) {
  Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  const Areas a = areas(r);
  draw_rules(a.rules);

  const gfx::Rect& L = a.preview;
  panel(L, 12);
  const gfx::Rect title{L.x + 16, L.y + 10, 300, 28};
  section_title(title, 4, T("ren.preview"));
  help_after_title(title, 4, T("ren.preview"), kHelpTopic);
  const float fx = L.x + L.w - 16 - kFilterW;
  info_text(L, fx);
  text_field({fx, L.y + 10, kFilterW, 28}, "ren.filter", &g.filter, T("res.search_ph"), filter_changed, false,
             theme::font::body, false);

  g.list = {L.x + 6, L.y + 70, L.w - 12, L.h - 76};
  List& t = g.table;
  // The header's titles and marks stand 20 high, 2 below the band's top.
  t.head = {g.list.x, g.list.y - 24, g.list.w, 24};
  t.head_top = 0;
  t.head_bottom = 4;
  // The columns fit the list's width of this paint, as the rows will.
  t.rect = g.list;
  const Columns c = columns();
  t.hs.content = c.content;
  t.hs.view = L.w - 12;
  t.hs.clamp();
  draw_column_header(t, c, {T("ren.col_old"), T("ren.col_new"), T("ren.col_folder")});
  gfx::line(L.x + 10, L.y + 68, L.x + L.w - 10, L.y + 68, pal.border, 1);
  notices();
  t.rect = g.list;

  draw_bar(a.bar);
}

}  // namespace ui::core::renameui
