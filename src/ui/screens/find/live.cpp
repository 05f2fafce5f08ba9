// The screen's live content, built every frame: the scanning panel's ring,
// counters and current path, or the visible window of the result list as
// cached row tiles with their fills and scrollbars; and painting one row
// into its tile at (0, 0).
//
// Row tile key: fd|RES|ITEM|M|LANG|A,B (RES the shown result's identity,
// M marked, A,B the name and folder column widths).
#include <algorithm>
#include <memory>
#include <string>

#include "base/fsops.h"
#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/criteria.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/list_tiles.h"
#include "ui/core/ring.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/find/find.h"
#include "ui/screens/find/layout.h"
#include "ui/screens/find/state.h"

namespace ui::core::findui {

using i18n::T;

namespace {

// Chooses one of two builders by the screen state, and both only append to the view they are
// handed. The scanning builder shows the progress copy that frame() stores in g_screen. The list
// builder brings the rows up to date first, then pairs each visible row with a background fill and
// a tile whose callback ends in paint_row. Hover and stripes live in the fills, so moving the
// pointer changes no tile key.
constexpr Icon kCatIcon[6] = {Icon::image, Icon::video, Icon::audio, Icon::document, Icon::archive, Icon::other};

// The column places are read from cols() while painting, so the widths in the tile key have to
// come from the same cols(). The mark comes in as an argument, which keeps the picture in step
// with the key it was made for.
void paint_row(const scan::Result& res, const scan::Found& e, bool marked, float h) {
  const theme::Palette& pal = theme::palette();
  const Columns c = cols();
  const float name_x = c.x[col_name], folder_x = c.x[col_folder], date_x = c.x[col_date];
  checkbox_paint({12, h / 2 - 8, 16, 16}, marked ? 1 : 0, mark_color());
  std::string name = safe(e.entry.name);
  if (e.entry.is_dir) {
    icon(Icon::folder, 40, h / 2 - 9, 18, pal.accent);
    name += "/";
  } else {
    // The clamp keeps the index inside kCatIcon. The same number picks icon and colour, so both
    // tables need the same category order.
    const int k = std::clamp(criteria::category_of(e.entry.name), 0, 5);
    icon(kCatIcon[k], 40, h / 2 - 9, 18, pal.category[k]);
  }
  const uint32_t colour = marked ? theme::mix(pal.text, mark_color(), 0.35f) : pal.text_strong;
  label_el({name_x, 0, folder_x - 18 - name_x, h}, name, theme::font::body, colour, gfx::in_middle, gfx::left, true);
  label_el({folder_x, 0, date_x - 18 - folder_x, h}, rel_to_roots(fsops::parent(e.path), res.options.roots),
           theme::font::body, pal.text_dim, gfx::at_start, gfx::left, false);
  label({date_x, 0, 128, h}, date_text(e.entry.mtime, true), theme::font::caption, pal.text_dim, gfx::left, false);
  // A folder's size cell stays empty, just as refresh_known leaves folders out of the byte total.
  if (!e.entry.is_dir)
    label({c.x[col_size], 0, 84, h}, bytes_text(e.entry.size), theme::font::body, pal.text, gfx::right, false);
}

void live_scanning(ui::LiveView& view) {
  const Screen& g = g_screen;
  const theme::Palette& pal = theme::palette();
  const gfx::Rect& a = g.area;
  const float cx = a.x + 0.5f * a.w, cy = a.y + 0.36f * a.h;
  const float ty = cy + 0.22f * a.h + 36;
  progress_ring(view, cx, cy, std::min(110.0f, 0.2f * a.h), -1, count(g.prog.hits), T("find.card_hits"));
  const uint64_t values[3] = {g.prog.dirs, g.prog.entries, g.prog.hits};
  // Three cells of 170 centred on cx: the texts are centred at cx - 170, cx and cx + 170.
  for (int i = 0; i < 3; ++i)
    view.texts.push_back(make_run(count(values[i]), cx - 255 + 170.0f * i + 85, ty, 28, theme::font::heading,
                                  i == 2 ? pal.accent : pal.text_strong, gfx::center, true));
  const float w = std::min(760.0f, a.w - 60);
  const std::string path = disp_path(g.prog.current);
  const uint32_t colour = pal.text_dim;
  view.tiles.push_back({"fcur|" + path, {cx - 0.5f * w, ty + 62, w, 22}, [path, colour](float tw, float th) {
                          label_el({0, 0, tw, th}, path, theme::font::caption, colour, gfx::at_start, gfx::center, false);
                        }});
}

void live_rows(ui::LiveView& view) {
  Screen& g = g_screen;
  List& l = g.list;
  if (l.rect.w <= 0 || !g.res) return;
  // Has to run before the rows are read. A rebuild can also change the automatic widths, so
  // widths_key below must see the result of it.
  fresh_rows();
  if (l.rows.empty()) return;
  const theme::Palette& pal = theme::palette();
  const float mark_alpha = theme::dark() ? 0.10f : 0.07f;
  ui::Clipped clip = begin_live(l);
  const int hover = overlay_active() ? -1 : row_at(l, ctx.mx, ctx.my);
  const std::string lang = i18n::effective_language();
  const std::string widths = widths_key(cols());
  // Each tile's callback holds its own reference, so item stays a valid index into this result
  // even after g.res is replaced.
  const std::shared_ptr<scan::Result> res = g.res;
  each_visible_row(l, [&](size_t i, float top) {
    const uint32_t item = l.rows[i].item;
    const bool marked = g.mark[item] != 0;
    uint32_t fill = 0;
    // Hover wins over the mark, and the mark over the stripe. Stripes follow the position in the
    // list and not the item, so they still alternate after sorting or filtering.
    if (static_cast<int>(i) == hover) fill = pal.control_hover;
    else if (marked) fill = theme::with_alpha(mark_color(), mark_alpha);
    else if (i % 2 == 1) fill = theme::with_alpha(pal.control, 0.35f);
    if (fill != 0) clip.under.push_back({row_band(l, top, kRowH), fill});
    // The item is only an index, so the result's identity has to be in the key to keep entry 5 of
    // two results apart.
    const TileKey key = TileKey("fd").add(g.res_id).add(item).flags({marked}).add(lang).add(widths);
    clip.tiles.push_back({key.text, row_wide(l, top, kRowH), [res, item, marked](float, float h) {
                            paint_row(*res, res->found[item], marked, h);
                          }});
  });
  end_live(l, std::move(clip), view);
}

}  // namespace

void live(ui::LiveView& view) {
  if (g_screen.state == st_scanning) live_scanning(view);
  else live_rows(view);
}

}  // namespace ui::core::findui
