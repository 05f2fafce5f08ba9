// The screen's base layer: the summary panel, the content panel with its
// tabs, result search, second toolbar, column header and list frame, and
// the action bar below. Row text is live content, never painted here.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/criteria.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/number_date.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/categories.h"
#include "ui/screens/dupes/colour.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/ids.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

// draw_base starts the content panel at area.y + 104, which is this height plus a 12 px gap;
// change both together.
constexpr float kSummaryH = 92;

// Everything beyond one copy counts as wasted: three 10 MB files total 30 and waste 20. The
// comparison keeps the unsigned subtraction from wrapping.
uint64_t wasted_of(const scan::Group& grp) { return grp.total > grp.size ? grp.total - grp.size : 0; }

void draw_statistics(const gfx::Rect& area, const scan::Result& res) {
  const uint32_t* pal = theme::colors();
  // The category block takes 38 % of the width, at most 360 px, and the three figures share the
  // rest. A 900 px area gives b = 342 and c = 186.
  const float b = std::min(0.38f * area.w, 360.0f);
  const float c = (area.w - b) / 3;
  uint64_t files = 0, wasted = 0;
  uint64_t share[kCategories] = {};
  for (const scan::Group& grp : res.groups) {
    // Counts the surplus copies, so a group of 3 adds 2. An empty group is caught because size() -
    // 1 would wrap.
    files += grp.members.empty() ? 0 : grp.members.size() - 1;
    const uint64_t w = wasted_of(grp);
    wasted += w;
    // The first member's name decides the category for the whole group's wasted bytes. Clamping
    // keeps the value a valid index into share.
    if (!grp.members.empty()) share[clamp_category(criteria::category_of(res.found[grp.members[0]].entry.name))] += w;
  }
  const struct {
    const char* key;
    std::string value;
    uint32_t colour;
  } cells[3] = {{"sum.groups", count(res.groups.size()), pal[8]},
                {"sum.files", count(files), pal[8]},
                {"sum.wasted", bytes_text(wasted), mark_color()}};
  for (int i = 0; i < 3; ++i) {
    const float x = area.x + i * c;
    label_el({x + 18, area.y + 16, c - 26, 18}, T(cells[i].key), 12, pal[7], gfx::at_end, gfx::left, false);
    label_el({x + 18, area.y + 38, c - 26, 34}, cells[i].value, 24, cells[i].colour, gfx::at_end, gfx::left, true);
    gfx::line(area.x + (i + 1) * c + 0.5f, area.y + 14, area.x + (i + 1) * c + 0.5f, area.y + 78, pal[4], 1);
  }
  const float bx = area.x + 3 * c;
  // With nothing wasted, 1 stands in as the divisor to avoid dividing by zero; every share is then
  // 0 and no segment is drawn.
  const double whole = wasted == 0 ? 1 : static_cast<double>(wasted);
  const gfx::Rect track_r{bx + 16, area.y + 16, b - 32, 12};
  gfx::fill_rect(track_r, track());
  float x = track_r.x;
  for (int k = 0; k < kCategories; ++k) {
    if (share[k] == 0) continue;
    // Segments are laid end to end in proportion to their share: with b = 360 the track is 328 px
    // wide, and 25 of 100 MB fills 82 px.
    const float w = static_cast<float>(share[k] / whole * (b - 32));
    gfx::fill_rect({x, track_r.y, w, 12}, cat_color(k));
    x += w;
  }
  gfx::stroke_round_rect(track_r, 0, pal[4], 1);
  const float h = (b - 32) / 2;
  for (int i = 0; i < kCategories; ++i) {
    // The legend fills two columns of three from top to bottom, so category 4 lands in the second
    // column, second row.
    const float lx = bx + 16 + (i / 3) * h, ly = area.y + 36 + (i % 3) * 16.0f;
    gfx::fill_rect({lx, ly + 4, 8, 8}, cat_color(i));
    const bool some = share[i] != 0;
    label_el({lx + 14, ly, h - 84, 16}, T(kCatKey[i]), 10.5f, some ? pal[6] : pal[7], gfx::at_end, gfx::left, false);
    label({lx + h - 74, ly, 66, 16}, some ? bytes_text(share[i]) : "\u2014", 10.5f, some ? pal[6] : pal[7], gfx::right,
          false);
  }
}

// A search that found nothing says so; one that was cancelled or failed says
// that instead, since its empty list proves nothing.
void draw_empty_result(const gfx::Rect& area, const scan::Result& res) {
  const uint32_t* pal = theme::colors();
  const Outcome outcome = g_screen.dup_outcome;
  const bool complete = outcome == Outcome::done;
  const uint32_t stripe = complete ? keep_color() : pal[25];
  gfx::fill_rect({area.x, area.y, 4, kSummaryH}, stripe);
  if (complete) icon(Icon::check, area.x + 32, area.y + 32, 28, keep_color());
  // Any outcome other than done or cancelled is reported as failed.
  const char* title = complete ? "sum.none" : outcome == Outcome::cancelled ? "jobs.st_cancelled" : "jobs.st_failed";
  label({area.x + 86, area.y + 18, area.w - 100, 30}, T(title), 20, complete ? pal[8] : pal[25], gfx::left, true);
  label_el({area.x + 86, area.y + 50, area.w - 100, 20},
           fmt("sum.scanned", count(res.files), count(res.dirs), num(res.seconds, 1)), 12, pal[7], gfx::at_end,
           gfx::left, false);
}

// Used when the tab or the search text changes: both give a different set of rows, for which the
// old scroll offset means nothing.
void list_to_top() {
  Screen& g = g_screen;
  g.rows_dirty = true;
  g.scroll = {0, 0};
}

// Returns the x after the last tab.
float draw_tabs(const gfx::Rect& row) {
  Screen& g = g_screen;
  const uint32_t* pal = theme::colors();
  float x = row.x;
  // Draws one tab, registers its click region and moves x on past it and a 6 px gap, so the order
  // of the calls below is the order on screen.
  auto tab_button = [&](int t, const std::string& text, Icon ic) {
    const float w = gfx::text_width(text, 12, true) + 46;
    const gfx::Rect r{x, row.y, w, 34};
    const std::string id = ids::tab(t);
    const bool active = g.tab == t;
    if (active) {
      gfx::fill_rect({x + 4, row.y + 34 - 3, w - 8, 3}, pal[9]);
    } else if (hovered(id)) {
      gfx::fill_round_rect(r, 3, pal[23]);
    }
    icon(ic, x + 12, row.y + 9, 16, active ? pal[9] : pal[7]);
    label({x + 34, row.y, w - 38, 34}, text, 12, active ? pal[8] : pal[6], gfx::left, active);
    add_hit(r, id,
            [t] {
              g_screen.tab = t;
              list_to_top();
              ctx.dirty = true;
            },
            ui::Cursor::hand);
    x += w + 6;
  };
  if (const scan::Result* dup = g.model.result.get()) {
    tab_button(tab_dupes, fmt("tab.dupes", count(dup->groups.size())), Icon::duplicates);
    // Shown only if the search looked for empty folders; otherwise a count of 0 would claim
    // something that was not checked.
    if (dup->options.empty_dirs)
      tab_button(tab_empty, fmt("tab.empty", count(dup->empty_dirs.size())), Icon::folder_outline);
  }
  if (g.hits) tab_button(tab_hits, fmt("tab.hits", count(g.hits->found.size())), Icon::eye);
  return x;
}

void draw_search_field(const gfx::Rect& row, float x) {
  // Space left between the tabs and the right edge. At 120 px or less the field is dropped, below
  // 240 it shrinks to fit, and above that it stays at 240. A 600 px row at x 0 whose tabs end at
  // 300 has 290 left, so the field starts at 360.
  const float room = row.x + row.w - x - 10;
  if (room <= 120) return;
  const float w = room >= 240 ? 240 : room;
  const gfx::Rect r{row.x + row.w - w, row.y + 2, w, 30};
  text_field(r, ids::kSearch, &g_screen.search_text, T("res.search_ph"), list_to_top, false, 12, false);
  icon(Icon::search, r.x - 22, r.y + 7, 16, theme::colors()[7]);
}

// The tabs are drawn first, as the argument, because their end decides how much room the field
// gets.
void draw_tabs_toolbar(const gfx::Rect& row) { draw_search_field(row, draw_tabs(row)); }

// The key serves both as the text to translate and as the id of the click region. x is advanced by
// reference past the button, so consecutive calls line up from left to right.
void toolbar_button(float& x, const gfx::Rect& row, const char* key, std::function<void()> fn) {
  const std::string text = T(key);
  const float w = button_width(text, false, 12) - 6;
  button({x, row.y, w, 30}, key, text,
         [fn] {
           fn();
           ctx.dirty = true;
         },
         Style::normal, true, -1, 12);
  x += w + 6;
}

// One open group is enough to fold them all; only when every group is folded does the call open
// them. {1, 0, 1} becomes all 1, and the next call makes it all 0.
void fold_all() {
  Screen& g = g_screen;
  const bool any_open = std::find(g.collapsed.begin(), g.collapsed.end(), 0) != g.collapsed.end();
  std::fill(g.collapsed.begin(), g.collapsed.end(), any_open ? 1 : 0);
  g.rows_dirty = true;
}

void draw_toolbar2(const gfx::Rect& row) {
  Screen& g = g_screen;
  const uint32_t* pal = theme::colors();
  float x = row.x;
  if (g.tab == tab_dupes) {
    label({x, row.y, 70, 30}, T("keep.label"), 12, pal[7], gfx::left, false);
    x += gfx::text_width(T("keep.label"), 12, false) + 10;
    std::vector<std::string> rules;
    // The position in this list is cast straight to dupes::Keep when the user picks, and
    // S->dup_keep stores the same number, so the list has to follow the enum's order.
    for (int k = 0; k < 5; ++k) rules.emplace_back(T(dupes::keep_key(static_cast<dupes::Keep>(k))));
    dropdown({x, row.y, 210, 30}, ids::kKeep, rules, S->dup_keep,
             [](int k) {
               S->dup_keep = k;
               g_screen.model.apply_rule(static_cast<dupes::Keep>(k));
               changed();
               ctx.dirty = true;
             },
             12);
    x += 222;
    toolbar_button(x, row, ids::kMarkAll, [] { g_screen.model.mark_all(); });
    toolbar_button(x, row, ids::kMarkNone, [] { g_screen.model.mark_none(); });
    toolbar_button(x, row, ids::kInvert, [] { g_screen.model.invert(); });
    toolbar_button(x, row, ids::kFold, fold_all);
  } else if (g.tab == tab_empty) {
    // The ids are the same as on the duplicates tab, which works because only one tab's toolbar is
    // drawn at a time. These two act on the folder marks, not the file marks.
    toolbar_button(x, row, ids::kMarkAll, [] { g_screen.model.mark_empty_all(true); });
    toolbar_button(x, row, ids::kMarkNone, [] { g_screen.model.mark_empty_all(false); });
    wrapped({x + 10, row.y + 6, row.x + row.w - x - 10, 30}, T("empty.hint"), 10.5f, pal[7], gfx::left);
  } else if (g.hits) {
    const scan::Result& h = *g.hits;
    std::string text = fmt("hits.info", count(h.found.size()), count(h.dirs), num(h.seconds, 2));
    if (h.limit_hit) text += std::string("  \u00b7  ") + T("hits.truncated");
    label_el({x, row.y, row.w, 30}, text, 12, h.limit_hit ? pal[25] : pal[7], gfx::at_end, gfx::left, false);
  }
}

void draw_column_header(const gfx::Rect& p, float t) {
  const Screen& g = g_screen;
  const uint32_t* pal = theme::colors();
  const gfx::Rect& list = g.list;
  const Columns c = columns(g.tab);
  // The header shifts with the horizontal scroll offset like the columns below it; the clip cuts
  // off what moves outside the list.
  const float base = list.x - g.hs.x;
  gfx::push_clip({list.x, t - 20, list.w, 20});
  const float y = t - 19;
  label({base + c.indent, y, c.name_end - c.indent, 18}, T("crit.field.name"), 10.5f, pal[7], gfx::left, true);
  label({base + c.name_end, y, c.modified - c.name_end, 18}, T("ren.col_folder"), 10.5f, pal[7], gfx::left, true);
  label({base + c.modified, y, 128, 18}, T("crit.field.modified"), 10.5f, pal[7], gfx::left, true);
  if (g.tab != tab_empty) label({base + c.modified + 128, y, 84, 18}, T("crit.field.size"), 10.5f, pal[7], gfx::right, true);
  // divider_at in input.cpp looks for the dividers at these same places, 9 px left of a column's
  // start, and in the same strip from t - 22 to t. Move them together or the handles can't be
  // grabbed where they are drawn.
  const float xs[2] = {base + c.name_end - 9, base + c.modified - 9};
  for (int d = 0; d < 2; ++d) {
    // g.drag numbers the dividers from 1, with 0 for none, hence d + 1. A dragged divider stays
    // lit even when the pointer leaves it.
    const bool hot = g.drag == d + 1 || (std::abs(ctx.mx - xs[d]) < 5 && ctx.my >= t - 22 && ctx.my <= t);
    const uint32_t colour = hot ? pal[9] : with_alpha(pal[7], 0.45f);
    gfx::fill_round_rect({xs[d] - 1.5f, y, 3, 18}, 1.5f, colour);
  }
  gfx::pop_clip();
  gfx::line(p.x + 10, t, p.x + p.w - 10, t, pal[4], 1);
}

const char* empty_list_key() {
  const Screen& g = g_screen;
  // The search text is tested first, since an empty filtered list does not show that the tab
  // itself has nothing.
  if (!g.search_text.empty()) return "list.no_match";
  if (g.tab == tab_empty) return "list.no_empty";
  if (g.tab == tab_hits) return "list.no_hits";
  return "list.no_dupes";
}

}  // namespace

// Lays out the screen from top to bottom and records the list rectangle that the input functions
// work with. While scanning or on the intro, the list is set to an empty rectangle, which makes
// key and divider_at ignore input.
void draw_base(const gfx::Rect& area) {
  Screen& g = g_screen;
  g.area = area;
  if (g.state == st_scanning) {
    draw_scanning(area);
    g.list = {};
    return;
  }
  const scan::Result* dup = g.model.result.get();
  if (g.state == st_intro || (!dup && !g.hits)) {
    draw_intro(area);
    g.list = {};
    return;
  }
  float c0 = area.y;
  if (dup && g.tab != tab_hits) {
    panel({area.x, area.y, area.w, kSummaryH}, 10);
    // The empty-folder tab gets the statistics even without duplicate groups, so the "none found"
    // panel appears only on the duplicates tab.
    if (!dup->groups.empty() || g.tab == tab_empty) draw_statistics(area, *dup);
    else draw_empty_result(area, *dup);
    c0 = area.y + 104;
  }
  // Height of the action bar: plain text for hits, an extra target row when the stored action is 1
  // (move), otherwise the main row alone. For a 700 px area on the duplicates tab with trash
  // chosen, the content panel is 700 - 104 - 72 - 12 = 512 high and the list 396.
  const float a = g.tab == tab_hits ? 52 : S->dup_action == 1 ? 106 : 72;
  const gfx::Rect p{area.x, c0, area.w, area.y + area.h - c0 - a - 12};
  panel(p, 10);
  draw_tabs_toolbar({p.x + 10, p.y + 10, p.w - 20, 34});
  draw_toolbar2({p.x + 14, p.y + 52, p.w - 28, 30});
  const float t = p.y + 108;
  g.list = {p.x + 6, p.y + 110, p.w - 12, p.h - 116};
  // Has to happen before g.rows.empty() is tested below, or the message would refer to the
  // previous tab or search text.
  if (g.rows_dirty) rebuild_rows();
  g.hs.view = g.list.w - 8;
  g.hs.content = columns(g.tab).content;
  // A wider window or narrower columns can leave the offset past the end, so it is clamped before
  // the column header uses it.
  g.hs.clamp();
  draw_column_header(p, t);
  if (g.rows.empty())
    label({g.list.x, g.list.y + 30, g.list.w, 24}, T(empty_list_key()), 14, theme::colors()[7], gfx::center, false);
  draw_action_bar({area.x, area.y + area.h - a, area.w, a});
}

}  // namespace ui::core::dupesui
