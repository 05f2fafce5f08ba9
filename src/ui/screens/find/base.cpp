// The screen's base layer: the intro, the scanning panel (its moving parts
// are live content), and the result display: summary cards, the list panel
// with its title, mark buttons, filter field and column header, and the
// action bar below. Row text is live content, never painted here.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/list_columns.h"
#include "ui/core/list_search.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/find/actions.h"
#include "ui/screens/find/find.h"
#include "ui/screens/find/ids.h"
#include "ui/screens/find/layout.h"
#include "ui/screens/find/state.h"

namespace ui::core::findui {

using i18n::T;

namespace {

// The divider's grab band reaches below the header band into the line under it.
constexpr float kDividerBelow = 2;

void draw_intro(const gfx::Rect& a) {
  const theme::Palette& pal = theme::palette();
  panel(a, 10);
  // The top margin is 14% of the height but at least 40: a height of 600 gives 84, one of 200
  // gives 40 instead of 28.
  const float top = a.y + std::max(40.0f, 0.14f * a.h);
  const float cx = a.x + 0.5f * a.w;
  icon(Icon::search, cx - 26, top + 22, 52, pal.text_dim);
  label({a.x, top + 116, a.w, 34}, T("find.intro_title"), theme::font::display, pal.text_strong, gfx::center, true);
  wrapped({a.x + 0.15f * a.w, top + 158, 0.7f * a.w, 80}, T("find.intro_text"), theme::font::dialog, pal.text_dim,
          gfx::center);
}

void draw_scanning(const gfx::Rect& a) {
  const theme::Palette& pal = theme::palette();
  panel(a, 10);
  label({a.x, a.y + 24, a.w, 30}, T("find.scan_title"), theme::font::heading, pal.text_strong, gfx::center, true);
  const float cx = a.x + 0.5f * a.w, cy = a.y + 0.36f * a.h;
  const float ty = cy + 0.22f * a.h + 36;
  static const char* const kCaptions[3] = {"scan.dirs", "scan.files", "find.card_hits"};
  // Three columns of 170 centred on cx: they start at cx - 255, cx - 85 and cx + 85, and the last
  // ends at cx + 255.
  for (int i = 0; i < 3; ++i)
    label({cx - 255 + 170.0f * i, ty + 30, 170, 18}, T(kCaptions[i]), theme::font::caption, pal.text_dim, gfx::center,
          false);
}

// Needs a result, since g.res is read unchecked; draw_base sees to that. The count covers all
// found entries, whatever the filter hides.
void draw_cards(const gfx::Rect& a) {
  const Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  panel({a.x, a.y, a.w, 76}, 10);
  const float cw = a.w / 3;
  const std::string values[3] = {count(g.res->found.size()), bytes_text(g.total_bytes), count(g.folders)};
  static const char* const kCaptions[3] = {"find.card_hits", "find.card_size", "find.card_dirs"};
  for (int i = 0; i < 3; ++i) {
    const float x = a.x + i * cw;
    label_el({x + 18, a.y + 12, cw - 26, 18}, T(kCaptions[i]), theme::font::body, pal.text_dim, gfx::at_end, gfx::left,
             false);
    label_el({x + 18, a.y + 32, cw - 26, 32}, values[i], theme::font::step, pal.text_strong, gfx::at_end, gfx::left, true);
    // Only the second and third card get a line at their left edge, so the lines fall between
    // cards and not on the panel's border.
    if (i > 0) gfx::line(x + 0.5f, a.y + 12, x + 0.5f, a.y + 64, pal.border, 1);
  }
}

// Returns where the title ends.
float draw_title(const gfx::Rect& r) {
  const scan::Result& res = *g_screen.res;
  const theme::Palette& pal = theme::palette();
  std::string title = fmt("tab.hits", count(res.found.size()));
  if (res.limit_hit) title += std::string("  \u00b7  ") + T("hits.truncated");
  // The title takes its measured width plus 16, up to 40% of the row, so the buttons and filter
  // field keep their room. In a row 900 wide it ends at 360 at the latest, and longer text is cut
  // at its end.
  const float tw = std::min(0.4f * r.w, gfx::text_width(title, theme::font::body, true) + 16);
  label_el({r.x, r.y, tw, 30}, title, theme::font::body, res.limit_hit ? pal.warning : pal.text_strong, gfx::at_end,
           gfx::left, true);
  return r.x + tw;
}

// Moves x past the button and a gap of 6, so successive calls line up from left to right. fn is
// captured by value because the click comes after this call has returned; the dirty flag then has
// the marked count in the action bar repainted.
void mark_button(float& x, const gfx::Rect& r, const char* id, const char* key, void (*fn)()) {
  const std::string text = T(key);
  const float w = button_width(text, false, theme::font::body) - 6;
  button({x, r.y, w, 30}, id, text,
         [fn] {
           fn();
           ctx.dirty = true;
         },
         Style::normal, true, -1, theme::font::body);
  x += w + 6;
}

// Works on the rows that pass the filter, so marks on hidden entries stay as they are. The rows
// must be fresh first: row.item indexes g.mark, and after prune has swapped in a shorter result,
// stale rows could point past its end.
void mark_shown(bool flip) {
  Screen& g = g_screen;
  fresh_rows();
  for (const ListRow& row : g.list.rows) {
    uint8_t& m = g.mark[row.item];
    m = flip ? !m : 1;
  }
}

// The mark buttons from x on, then the filter field at the row's end.
void draw_toolbar(const gfx::Rect& r, float x) {
  mark_button(x, r, ids::kMarkAll, "sel.all", [] { mark_shown(false); });
  // Unlike the other two buttons this clears hidden entries as well, as their marks would still
  // count in the action bar and go into the plan.
  mark_button(x, r, ids::kMarkNone, "sel.none", [] { std::fill(g_screen.mark.begin(), g_screen.mark.end(), 0); });
  mark_button(x, r, ids::kInvert, "sel.invert", [] { mark_shown(true); });
  list_search_field(r, x, ids::kFilter, &g_screen.filter, [] {
    Screen& g = g_screen;
    g.rows_dirty = true;
    // A narrower filter can leave far fewer rows, so the list starts again at the top.
    g.list.scroll = {0, 0};
  });
}

void draw_header(const gfx::Rect& lp, float y0) {
  const Columns c = cols();
  std::vector<std::string> titles = {T("crit.field.name"), T("ren.col_folder"), T("crit.field.modified"),
                                     T("crit.field.size")};
  // The stored value may be out of range and indexes the four titles below; 7, for example, is
  // read as 3, the size column.
  const int sorted = std::clamp(S->find_sort, 0, 3);
  titles[static_cast<size_t>(sorted)] += S->find_desc ? "  \u25bc" : "  \u25b2";
  draw_column_header(g_screen.list, c, titles, sorted);
  gfx::line(lp.x + 10, y0, lp.x + lp.w - 10, y0, theme::palette().border, 1);
}

// Stacks the cards, the list panel and the action bar, with gaps of 12. The bar's height is
// fetched before the list panel is sized because the list gets what remains: with a.h 700 it is
// 528 high beside a bar of 72, and 494 when a move raises the bar to 106.
void draw_result(const gfx::Rect& a) {
  Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  fresh_rows();
  refresh_known();
  draw_cards(a);
  const float bar = action_bar_height();
  const gfx::Rect lp{a.x, a.y + 88, a.w, a.h - 88 - bar - 12};
  panel(lp, 12);
  const gfx::Rect r{lp.x + 14, lp.y + 12, lp.w - 28, 30};
  draw_toolbar(r, draw_title(r) + 8);
  const float y0 = lp.y + 70;
  List& l = g.list;
  // The rows begin 2 below the header line at y0 and end 6 above the panel's bottom; the header
  // band is the 20 directly above that line.
  l.rect = {lp.x + 6, lp.y + 72, lp.w - 12, lp.h - 78};
  l.head = {l.rect.x, y0 - 20, l.rect.w, 20};
  l.divider_below = kDividerBelow;
  l.hs.content = cols().content;
  l.hs.view = l.rect.w - kListBarW;
  // Clamping needs the current content and view widths, so it follows both: a wider window or
  // narrower columns may leave the old offset beyond the end. It also precedes draw_header, which
  // hands this list on for drawing the titles.
  l.hs.clamp();
  draw_header(lp, y0);
  // A cancelled search that found nothing yet does not say nothing matches.
  if (g.res->found.empty())
    wrapped({lp.x + 40, y0 + 40, lp.w - 80, 80}, T(g.res->cancelled ? "phase.cancelled" : "find.none"), theme::font::dialog,
            pal.text_dim, gfx::center);
  else if (l.rows.empty())
    label({lp.x, y0 + 40, lp.w, 24}, T("find.no_match"), theme::font::dialog, pal.text_dim, gfx::center, false);
  draw_action_bar({a.x, a.y + a.h - bar, a.w, bar});
}

}  // namespace

// Picks the view from the state. A result state without a result falls back to the intro, which is
// what lets draw_result and its helpers use g.res unchecked.
void draw_base(const gfx::Rect& area) {
  Screen& g = g_screen;
  // No list input counts unless the result display lays the list out again.
  g.list.rect = {};
  g.area = area;
  if (g.state == st_scanning) draw_scanning(area);
  else if (g.state == st_intro || !g.res) draw_intro(area);
  else draw_result(area);
}

}  // namespace ui::core::findui
