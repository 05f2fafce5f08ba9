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
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/list_columns.h"
#include "ui/core/list_search.h"
#include "ui/core/number_date.h"
#include "ui/core/tab_strip.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/categories.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/ids.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

constexpr float kSummaryH = 92;

uint64_t wasted_of(const scan::Group& grp) { return grp.total > grp.size ? grp.total - grp.size : 0; }

void draw_statistics(const gfx::Rect& area, const scan::Result& res) {
  const theme::Palette& pal = theme::palette();
  const float b = std::min(0.38f * area.w, 360.0f);
  const float c = (area.w - b) / 3;
  uint64_t files = 0, wasted = 0;
  uint64_t share[kCategories] = {};
  for (const scan::Group& grp : res.groups) {
    files += grp.members.empty() ? 0 : grp.members.size() - 1;
    const uint64_t w = wasted_of(grp);
    wasted += w;
    if (!grp.members.empty()) share[clamp_category(criteria::category_of(res.found[grp.members[0]].entry.name))] += w;
  }
  const struct {
    const char* key;
    std::string value;
    uint32_t colour;
  } cells[3] = {{"sum.groups", count(res.groups.size()), pal.text_strong},
                {"sum.files", count(files), pal.text_strong},
                {"sum.wasted", bytes_text(wasted), mark_color()}};
  for (int i = 0; i < 3; ++i) {
    const float x = area.x + i * c;
    label_el({x + 18, area.y + 16, c - 26, 18}, T(cells[i].key), theme::font::body, pal.text_dim, gfx::at_end, gfx::left, false);
    label_el({x + 18, area.y + 38, c - 26, 34}, cells[i].value, theme::font::display, cells[i].colour, gfx::at_end, gfx::left, true);
    gfx::line(area.x + (i + 1) * c + 0.5f, area.y + 14, area.x + (i + 1) * c + 0.5f, area.y + 78, pal.border, 1);
  }
  const float bx = area.x + 3 * c;
  const double whole = wasted == 0 ? 1 : static_cast<double>(wasted);
  const gfx::Rect track_r{bx + 16, area.y + 16, b - 32, 12};
  gfx::fill_rect(track_r, track());
  float x = track_r.x;
  for (int k = 0; k < kCategories; ++k) {
    if (share[k] == 0) continue;
    const float w = static_cast<float>(share[k] / whole * (b - 32));
    gfx::fill_rect({x, track_r.y, w, 12}, cat_color(k));
    x += w;
  }
  gfx::stroke_round_rect(track_r, 0, pal.border, 1);
  const float h = (b - 32) / 2;
  for (int i = 0; i < kCategories; ++i) {
    const float lx = bx + 16 + (i / 3) * h, ly = area.y + 36 + (i % 3) * 16.0f;
    gfx::fill_rect({lx, ly + 4, 8, 8}, cat_color(i));
    const bool some = share[i] != 0;
    label_el({lx + 14, ly, h - 84, 16}, T(kCatKey[i]), theme::font::caption, some ? pal.text : pal.text_dim, gfx::at_end, gfx::left, false);
    label({lx + h - 74, ly, 66, 16}, some ? bytes_text(share[i]) : "\u2014", theme::font::caption, some ? pal.text : pal.text_dim, gfx::right,
          false);
  }
}

// A search that found nothing says so; one that was cancelled or failed says
// that instead, since its empty list proves nothing.
void draw_empty_result(const gfx::Rect& area, const scan::Result& res) {
  const theme::Palette& pal = theme::palette();
  const Outcome outcome = g_screen.dup_outcome;
  const bool complete = outcome == Outcome::done;
  const uint32_t stripe = complete ? keep_color() : pal.warning;
  gfx::fill_rect({area.x, area.y, 4, kSummaryH}, stripe);
  if (complete) icon(Icon::check, area.x + 32, area.y + 32, 28, keep_color());
  else icon(Icon::warning, area.x + 32, area.y + 32, 28, pal.warning);
  const char* title = complete ? "sum.none" : outcome == Outcome::cancelled ? "jobs.st_cancelled" : "jobs.st_failed";
  label({area.x + 86, area.y + 18, area.w - 100, 30}, T(title), theme::font::heading, complete ? pal.text_strong : pal.warning, gfx::left, true);
  label_el({area.x + 86, area.y + 50, area.w - 100, 20},
           no_root_read(res) ? unread_roots_line(res)
                             : fmt("sum.scanned", count(res.files), count(res.dirs), num(res.seconds, 1)),
           theme::font::body, pal.text_dim, gfx::at_end, gfx::left, false);
}

void list_to_top() {
  Screen& g = g_screen;
  g.rows_dirty = true;
  g.list.scroll = {0, 0};
}

// Returns the x after the last tab.
float draw_tabs(const gfx::Rect& row) {
  Screen& g = g_screen;
  std::vector<TabItem> tabs;
  std::vector<int> shown;  // the Tab of each entry
  auto add = [&](int t, std::string text, Icon ic) {
    tabs.push_back({ids::tab(t), std::move(text), ic});
    shown.push_back(t);
  };
  if (const scan::Result* dup = g.model.result.get()) {
    add(tab_dupes, fmt("tab.dupes", count(dup->groups.size())), Icon::duplicates);
    if (dup->options.empty_dirs)
      add(tab_empty, fmt("tab.empty", count(dup->empty_dirs.size())), Icon::folder_outline);
  }
  if (g.hits) add(tab_hits, fmt("tab.hits", count(g.hits->found.size())), Icon::eye);
  const auto at = std::find(shown.begin(), shown.end(), g.tab);
  return tab_strip(row, tabs, at == shown.end() ? -1 : static_cast<int>(at - shown.begin()),
                   [shown](int i) {
                     g_screen.tab = shown[i];
                     list_to_top();
                     ctx.dirty = true;
                   },
                   TabLook::underline);
}

void draw_tabs_toolbar(const gfx::Rect& row) {
  list_search_field(row, draw_tabs(row), ids::kSearch, &g_screen.search_text, list_to_top);
}

void toolbar_button(float& x, const gfx::Rect& row, const char* key, std::function<void()> fn) {
  const std::string text = T(key);
  const float w = button_width(text, false, theme::font::body) - 6;
  button({x, row.y, w, 30}, key, text,
         [fn] {
           fn();
           ctx.dirty = true;
         },
         Style::normal, true, -1, theme::font::body);
  x += w + 6;
}

void fold_all() {
  Screen& g = g_screen;
  const bool any_open = std::find(g.collapsed.begin(), g.collapsed.end(), 0) != g.collapsed.end();
  std::fill(g.collapsed.begin(), g.collapsed.end(), any_open ? 1 : 0);
  g.rows_dirty = true;
}

void draw_toolbar2(const gfx::Rect& row) {
  Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  float x = row.x;
  if (g.tab == tab_dupes) {
    label({x, row.y, 70, 30}, T("keep.label"), theme::font::body, pal.text_dim, gfx::left, false);
    x += gfx::text_width(T("keep.label"), theme::font::body, false) + 10;
    std::vector<std::string> rules;
    for (int k = 0; k < 5; ++k) rules.emplace_back(T(dupes::keep_key(static_cast<dupes::Keep>(k))));
    dropdown({x, row.y, 210, 30}, ids::kKeep, rules, S->dup_keep,
             [](int k) {
               S->dup_keep = k;
               g_screen.model.apply_rule(static_cast<dupes::Keep>(k));
               changed();
               ctx.dirty = true;
             },
             theme::font::body);
    x += 222;
    toolbar_button(x, row, ids::kMarkAll, [] { g_screen.model.mark_all(); });
    toolbar_button(x, row, ids::kMarkNone, [] { g_screen.model.mark_none(); });
    toolbar_button(x, row, ids::kInvert, [] { g_screen.model.invert(); });
    toolbar_button(x, row, ids::kFold, fold_all);
  } else if (g.tab == tab_empty) {
    toolbar_button(x, row, ids::kMarkAll, [] { g_screen.model.mark_empty_all(true); });
    toolbar_button(x, row, ids::kMarkNone, [] { g_screen.model.mark_empty_all(false); });
    wrapped({x + 10, row.y + 6, row.x + row.w - x - 10, 30}, T("empty.hint"), theme::font::caption, pal.text_dim, gfx::left);
  } else if (g.hits) {
    const scan::Result& h = *g.hits;
    std::string text = fmt("hits.info", count(h.found.size()), count(h.dirs), num(h.seconds, 2));
    if (h.limit_hit) text += std::string("  \u00b7  ") + T("hits.truncated");
    label_el({x, row.y, row.w, 30}, text, theme::font::body, h.limit_hit ? pal.warning : pal.text_dim, gfx::at_end, gfx::left, false);
  }
}

void draw_list_header(const gfx::Rect& p, float t) {
  const Screen& g = g_screen;
  const std::vector<std::string> titles = {T("crit.field.name"), T("ren.col_folder"), T("crit.field.modified"),
                                           g.tab == tab_empty ? "" : T("crit.field.size")};
  draw_column_header(g.list, columns(g.tab), titles);
  gfx::line(p.x + 10, t, p.x + p.w - 10, t, theme::palette().border, 1);
}

const char* empty_list_key() {
  const Screen& g = g_screen;
  if (!g.search_text.empty()) return "list.no_match";
  if (g.tab == tab_empty) return "list.no_empty";
  if (g.tab == tab_hits) return "list.no_hits";
  return "list.no_dupes";
}

}  // namespace

void draw_base(const gfx::Rect& area) {
  Screen& g = g_screen;
  g.area = area;
  if (g.state == st_scanning) {
    draw_scanning(area);
    g.list.rect = {};
    return;
  }
  const scan::Result* dup = g.model.result.get();
  if (g.state == st_intro || (!dup && !g.hits)) {
    draw_intro(area);
    g.list.rect = {};
    return;
  }
  float c0 = area.y;
  if (dup && g.tab != tab_hits) {
    panel({area.x, area.y, area.w, kSummaryH}, 10);
    if (!dup->groups.empty() || g.tab == tab_empty) {
      draw_statistics(area, *dup);
      if (g.dup_outcome != Outcome::done) draw_outcome_note({area.x, area.y, area.w, kSummaryH});
    } else {
      draw_empty_result(area, *dup);
    }
    c0 = area.y + 104;
  }
  const float a = g.tab == tab_hits ? 52 : S->dup_action == 1 ? 106 : 72;
  const gfx::Rect p{area.x, c0, area.w, area.y + area.h - c0 - a - 12};
  panel(p, 10);
  draw_tabs_toolbar({p.x + 10, p.y + 10, p.w - 20, 34});
  draw_toolbar2({p.x + 14, p.y + 52, p.w - 28, 30});
  const float t = p.y + 108;
  List& l = g.list;
  l.rect = {p.x + 6, p.y + 110, p.w - 12, p.h - 116};
  l.head = {l.rect.x, t - 20, l.rect.w, 20};
  if (g.rows_dirty) rebuild_rows();
  l.hs.view = l.rect.w - kListBarW;
  l.hs.content = columns(g.tab).content;
  l.hs.clamp();
  draw_list_header(p, t);
  if (l.rows.empty())
    label({l.rect.x, l.rect.y + 30, l.rect.w, 24}, T(empty_list_key()), theme::font::dialog, theme::palette().text_dim, gfx::center, false);
  draw_action_bar({area.x, area.y + area.h - a, area.w, a});
}

}  // namespace ui::core::dupesui
