// The visible rows of the result list as tiles, and painting one row into
// its tile: a group header, a file of a group, or a plain row (an empty
// folder or a filter-test match).
//
// Tile keys (RES the shown result's identity, A,B the column widths):
//   header        g|RES|GROUP|CHECK|FOLDED|KEEPER|MAXW|LANG
//   file          f|RES|ITEM|KM|LANG|A,B   (K keeper, M marked)
//   empty folder  e|RES|ITEM|M|A,B         (no language-dependent text)
//   match         h|RES|ITEM|LANG|A,B
#include <algorithm>
#include <span>
#include <string>

#include "base/fsops.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/criteria.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/list_tiles.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/categories.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/painters.h"
#include "ui/screens/dupes/rows.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

// Folder, modified and (unless a folder) size columns of a file or plain row.
void paint_columns(const scan::Found& e, const Columns& c, float h, bool with_size) {
  const theme::Palette& pal = theme::palette();
  const float folder = c.x[col_folder], modified = c.x[col_modified];
  label_el({folder, 0, modified - 18 - folder, h}, rel_dir(fsops::parent(e.path)), theme::font::body, pal.text_dim, gfx::at_start,
           gfx::left, false);
  label({modified, 0, 128, h}, date_text(e.entry.mtime, true), theme::font::caption, pal.text_dim, gfx::left, false);
  if (with_size) label({c.x[col_size], 0, 84, h}, bytes_text(e.entry.size), theme::font::body, pal.text, gfx::right, false);
}

// Check state of a group header: 0 none marked, 1 all but the keeper, 2 mixed.
int group_state(uint32_t g) {
  const dupes::Model& m = g_screen.model;
  const uint64_t marked = m.group_marked(g);
  if (marked == 0) return 0;
  return marked + 1 == m.result->groups[g].members.size() ? 1 : 2;
}

void add_parts(List& l, size_t i, std::span<const PartBand> bands) {
  for (const PartBand& b : bands) add_part(l, i, b.part, b.x0, b.x1, b.scrolls);
}

}  // namespace

void live_rows(ui::LiveView& view) {
  Screen& g = g_screen;
  List& l = g.list;
  if (l.rect.w <= 0 || l.rows.empty()) return;
  const theme::Palette& pal = theme::palette();
  const bool dark = theme::dark();
  ui::Clipped clip = begin_live(l);
  const int hover = overlay_active() ? -1 : row_at(l, ctx.mx, ctx.my);
  const std::string lang = i18n::effective_language();
  const std::string widths = widths_key(columns(g.tab));
  const std::shared_ptr<scan::Result> dup = g.model.result;
  const std::shared_ptr<scan::Result> hits = g.hits;
  each_visible_row(l, [&](size_t i, float sy) {
    const Row& row = l.rows[i];
    const bool hovered_row = static_cast<int>(i) == hover;
    const gfx::Rect band = row_band(l, sy, row.h);
    const gfx::Rect wide = row_wide(l, sy, row.h);
    const uint32_t it = row.item;
    switch (row.kind) {
      case row_header: {
        const uint32_t gi = row.group;
        const int state = group_state(gi);
        const bool folded = g.collapsed[gi] != 0;
        const uint32_t keeper = g.model.keeper[gi];
        clip.under.push_back({{band.x, sy + 2, band.w, row.h - 4},
                              hovered_row ? pal.control_hover : theme::with_alpha(pal.control, 0.75f)});
        const TileKey key = TileKey("g").add(g.res_id).add(gi).add(static_cast<uint64_t>(state)).flags({folded})
                                .add(keeper).add(g.max_wasted).add(lang);
        clip.tiles.push_back({key.text, band, [dup, gi, state, folded](float w, float h) {
                                paint_group(dup->groups[gi], gi, state, folded, w, h);
                              }});
        add_parts(l, i, kHeaderParts);
        break;
      }
      case row_file: {
        const bool keeper = g.model.keeper[row.group] == it;
        const bool marked = g.model.marked[it] != 0;
        uint32_t fill = 0;
        if (keeper) fill = theme::with_alpha(keep_color(), dark ? 0.10f : 0.08f);
        else if (marked) fill = theme::with_alpha(mark_color(), dark ? 0.08f : 0.06f);
        if (hovered_row) fill = theme::mix(fill, pal.control_hover, 0.8f);
        if (fill != 0) clip.under.push_back({band, fill});
        const TileKey key = TileKey("f").add(g.res_id).add(it).flags({keeper, marked}).add(lang).add(widths);
        clip.tiles.push_back(
            {key.text, wide, [dup, it, keeper, marked](float, float h) { paint_file(dup->found[it], keeper, marked, h); }});
        add_parts(l, i, kFileParts);
        break;
      }
      case row_empty: {
        const bool marked = g.model.empty_marked[it] != 0;
        if (hovered_row) clip.under.push_back({band, pal.control_hover});
        else if (marked) clip.under.push_back({band, theme::with_alpha(mark_color(), 0.06f)});
        const TileKey key = TileKey("e").add(g.res_id).add(it).flags({marked}).add(widths);
        clip.tiles.push_back(
            {key.text, wide, [dup, it, marked](float, float h) { paint_plain(dup->empty_dirs[it], true, marked, h); }});
        add_parts(l, i, kPlainParts);
        break;
      }
      default: {
        if (hovered_row) clip.under.push_back({band, pal.control_hover});
        const TileKey key = TileKey("h").add(g.hits_id).add(it).add(lang).add(widths);
        clip.tiles.push_back(
            {key.text, wide, [hits, it](float, float h) { paint_plain(hits->found[it], false, false, h); }});
        add_parts(l, i, kPlainParts);
        break;
      }
    }
  });
  end_live(l, std::move(clip), view);
}

void paint_group(const scan::Group& group, uint32_t g, int state, bool folded, float w, float h) {
  const Screen& s = g_screen;
  const theme::Palette& pal = theme::palette();
  const float m = h / 2;
  const scan::Found& keeper = s.model.result->found[s.model.keeper[g]];
  const int cat = clamp_category(criteria::category_of(keeper.entry.name));
  if (folded) gfx::fill_triangle(12, m - 5, 12, m + 5, 18, m, pal.text_dim);
  else gfx::fill_triangle(10, m - 3, 20, m - 3, 15, m + 3, pal.text_dim);
  checkbox_paint({28, m - 9, 18, 18}, state, mark_color());
  gfx::fill_round_rect({56, m - 13, 26, 26}, 7, theme::with_alpha(cat_color(cat), 0.18f));
  icon(kCatIcon[cat], 60, m - 9, 18, cat_color(cat));
  const std::string title = group.same_size
                                ? fmt("grp.title", count(group.members.size()), bytes_text(group.size))
                                : fmt("grp.title_name", count(group.members.size()));
  const float tw = gfx::text_width(title, theme::font::body, true);
  label({92, 0, tw + 4, h}, title, theme::font::body, pal.text_strong, gfx::left, true);
  label_el({tw + 106, 0, w - tw - 292, h}, safe(keeper.entry.name), theme::font::body, pal.text_dim, gfx::in_middle, gfx::left, false);
  const uint64_t wasted = group.total > group.size ? group.total - group.size : 0;
  gfx::fill_round_rect({w - 170, m + 8, 154, 4}, 2, track());
  const float fill = static_cast<float>(static_cast<double>(wasted) / std::max<uint64_t>(1, s.max_wasted) * 154);
  gfx::fill_round_rect({w - 170, m + 8, std::max(4.0f, fill), 4}, 2, mark_color());
  label({w - 170, 2, 154, m + 4}, fmt("grp.saves", bytes_text(wasted)), theme::font::caption, mark_color(), gfx::right, true);
}

void paint_file(const scan::Found& e, bool keeper, bool marked, float h) {
  const theme::Palette& pal = theme::palette();
  const Columns c = columns(tab_dupes);
  const float m = h / 2;
  checkbox_paint({34, m - 8, 16, 16}, marked ? 1 : 0, mark_color());
  if (keeper) icon(Icon::star, 58, m - 8, 16, keep_color());
  else gfx::stroke_circle(66, m, 5, theme::with_alpha(pal.text_dim, 0.5f), 1);
  const std::string name = safe(e.entry.name);
  const float tw = gfx::text_width(name, theme::font::body, keeper);
  const uint32_t colour = marked ? theme::mix(pal.text, mark_color(), 0.35f) : pal.text_strong;
  const float name_end = c.x[col_folder];
  float name_w = name_end - 100;
  if (keeper) {
    const std::string chip_text = T("row.keeps");
    const float cw = gfx::text_width(chip_text, theme::font::caption, true) + 14;
    const float x = std::min(name_end - cw - 4, 82 + tw + 8);
    // A name too long for its column ends before the badge.
    name_w = std::min(name_w, x - 8 - 82);
    gfx::fill_round_rect({x, m - 9, cw, 18}, 9, theme::with_alpha(keep_color(), 0.2f));
    label({x, m - 9, cw, 18}, chip_text, theme::font::caption, keep_color(), gfx::center, true);
  }
  label_el({82, 0, name_w, h}, name, theme::font::body, colour, gfx::in_middle, gfx::left, keeper);
  paint_columns(e, c, h, true);
}

void paint_plain(const scan::Found& e, bool with_check, bool marked, float h) {
  const theme::Palette& pal = theme::palette();
  const Columns c = columns(with_check ? tab_empty : tab_hits);
  const float m = h / 2;
  float x = 12;
  if (with_check) {
    checkbox_paint({12, m - 8, 16, 16}, marked ? 1 : 0, mark_color());
    x = 40;
  }
  std::string name = safe(e.entry.name);
  if (e.entry.is_dir) {
    icon(Icon::folder_outline, x, m - 9, 18, pal.text_dim);
    name += "/";
  } else {
    const int cat = clamp_category(criteria::category_of(e.entry.name));
    icon(kCatIcon[cat], x, m - 9, 18, cat_color(cat));
  }
  label_el({68, 0, c.x[col_folder] - 86, h}, name, theme::font::body, pal.text_strong, gfx::in_middle, gfx::left, true);
  paint_columns(e, c, h, !e.entry.is_dir);
}

}  // namespace ui::core::dupesui
