// Painting one row of the result list into its tile: a group header, a file
// of a group, or a plain row (an empty folder or a filter-test match).
#include <algorithm>
#include <string>

#include "base/fsops.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/criteria.h"
#include "ui/core/icons.h"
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
  label_el({c.name_end, 0, c.modified - 18 - c.name_end, h}, rel_dir(fsops::parent(e.path)), 12, pal.text_dim, gfx::at_start,
           gfx::left, false);
  label({c.modified, 0, 128, h}, date_text(e.entry.mtime, true), 10.5f, pal.text_dim, gfx::left, false);
  if (with_size) label({c.modified + 128, 0, 84, h}, bytes_text(e.entry.size), 12, pal.text, gfx::right, false);
}

}  // namespace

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
  const float tw = gfx::text_width(title, 12, true);
  label({92, 0, tw + 4, h}, title, 12, pal.text_strong, gfx::left, true);
  label_el({tw + 106, 0, w - tw - 292, h}, safe(keeper.entry.name), 12, pal.text_dim, gfx::in_middle, gfx::left, false);
  const uint64_t wasted = group.total > group.size ? group.total - group.size : 0;
  gfx::fill_round_rect({w - 170, m + 8, 154, 4}, 2, track());
  const float fill = static_cast<float>(static_cast<double>(wasted) / std::max<uint64_t>(1, s.max_wasted) * 154);
  gfx::fill_round_rect({w - 170, m + 8, std::max(4.0f, fill), 4}, 2, mark_color());
  label({w - 170, 2, 154, m + 4}, fmt("grp.saves", bytes_text(wasted)), 10.5f, mark_color(), gfx::right, true);
}

void paint_file(const scan::Found& e, bool keeper, bool marked, float h) {
  const theme::Palette& pal = theme::palette();
  const Columns c = columns(tab_dupes);
  const float m = h / 2;
  checkbox_paint({34, m - 8, 16, 16}, marked ? 1 : 0, mark_color());
  if (keeper) icon(Icon::star, 58, m - 8, 16, keep_color());
  else gfx::stroke_circle(66, m, 5, theme::with_alpha(pal.text_dim, 0.5f), 1);
  const std::string name = safe(e.entry.name);
  const float tw = gfx::text_width(name, 12, keeper);
  const uint32_t colour = marked ? theme::mix(pal.text, mark_color(), 0.35f) : pal.text_strong;
  label_el({82, 0, c.name_end - 100, h}, name, 12, colour, gfx::in_middle, gfx::left, keeper);
  if (keeper) {
    const std::string chip_text = T("row.keeps");
    const float cw = gfx::text_width(chip_text, 10.5f, true) + 14;
    const float x = std::min(c.name_end - cw - 4, 82 + tw + 8);
    gfx::fill_round_rect({x, m - 9, cw, 18}, 9, theme::with_alpha(keep_color(), 0.2f));
    label({x, m - 9, cw, 18}, chip_text, 10.5f, keep_color(), gfx::center, true);
  }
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
  label_el({68, 0, c.name_end - 86, h}, name, 12, pal.text_strong, gfx::in_middle, gfx::left, true);
  paint_columns(e, c, h, !e.entry.is_dir);
}

}  // namespace ui::core::dupesui
