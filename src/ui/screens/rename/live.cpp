// The list in the live view: the progress ring while the files load, else
// the visible rows as cached tiles over their fills, and the scrollbars;
// and painting one row into its tile at (0, 0).
//
// Tile key: r|ITEM|GEN|INCLUDED|LANG|A,B (GEN the preview's generation, A,B
// the name columns' widths). Hover and scroll never enter it.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/list_tiles.h"
#include "ui/core/ring.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/rename/layout.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {

using i18n::T;

namespace {

using Spans = std::vector<std::pair<size_t, size_t>>;

// Indexed by the item's status, so the order must follow the status values; a null entry means the
// row gets no badge.
constexpr const char* kBadge[] = {nullptr, nullptr, "st.conflict", "st.exists", "st.invalid", "st.rule_error"};

// Bytes of the form 10xxxxxx continue a code point: 0xa4 does, the lead byte 0xc3 does not.
bool utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The changed middle of the new name against the old one, on whole code
// points: after their common prefix, before their common suffix.
Spans changed_part(const std::string& old_name, const std::string& new_name) {
  // The byte comparison can stop inside a code point, so p steps back to its lead byte. From C3 A4
  // to C3 B6 the prefix is one byte, B6 is a continuation, and p returns to 0.
  size_t p = 0;
  while (p < old_name.size() && p < new_name.size() && old_name[p] == new_name[p]) ++p;
  while (p > 0 && p < new_name.size() && utf8_continuation(new_name[p])) --p;
  size_t q = 0;
  // Measuring both limits from p keeps the suffix from overlapping the prefix: for "aa" to "aaa",
  // p is 2 and q stays 0, which marks the one added letter.
  while (q < old_name.size() - p && q < new_name.size() - p &&
         old_name[old_name.size() - 1 - q] == new_name[new_name.size() - 1 - q])
    ++q;
  // A common suffix may begin inside a code point, so the end moves forward past its continuation
  // bytes. From C3 A9 to C5 A9 the shared A9 gives end 1, which becomes 2, and the whole character
  // is marked.
  size_t end = new_name.size() - q;
  while (q != 0 && end < new_name.size() && utf8_continuation(new_name[end])) ++end;
  // A pure deletion leaves nothing to mark in the new name: "abc" to "ac" gives p 1 and end 1.
  if (end <= p) return {};
  return {{p, end - p}};
}

// Runs when the tile is painted and reads the language and column widths then, which is why both
// are part of the tile key.
void paint_row(const renamer::Item& it, const Spans& spans, float h) {
  const theme::Palette& pal = theme::palette();
  const Columns c = columns();
  const float old_w = c.w[col_old], new_x = c.x[col_new], new_w = c.w[col_new];
  checkbox_paint({10, h / 2 - 8, 16, 16}, it.excluded ? 0 : 1, accent());
  if (it.is_dir) icon(Icon::folder, 34, h / 2 - 8, 16, accent());
  else icon(Icon::file, 34, h / 2 - 8, 16, pal.text_dim);

  const std::string name = safe(it.name);
  // Highlights only where the shown text is the name byte for byte.
  const bool own = !it.excluded && name == it.name;
  name_with_spans(kNameX, old_w - 8, h, name, own ? spans : Spans{},
                  it.status != renamer::unchanged ? pal.text : pal.text_dim, mark_color(), false);
  label({kNameX + old_w, 0, 34, h}, "\u2192", theme::font::body, pal.text_dim, gfx::center, false);

  // Keeps the index inside kBadge whatever the status holds.
  const int st = std::clamp(it.status, 0, 5);
  const char* badge = kBadge[st];
  const std::string badge_text = badge ? T(badge) : "";
  const float bw = badge ? gfx::text_width(badge_text, theme::font::caption, true) + 16 : 0;
  const std::string new_name = safe(it.new_name);
  // The new name gives up room so the badge fits in its column: with new_w 200 and bw 60 the name
  // gets 126, and the badge spans 132 to 192.
  const float nw = new_w - 8 - (badge ? bw + 6 : 0);
  const bool renamed = st == renamer::rename && !it.excluded;
  uint32_t colour = pal.text_strong;
  if (st == renamer::unchanged || it.excluded) colour = pal.text_dim;
  else if (st == renamer::rename) colour = pal.renamed;
  // Compares the two texts as shown, not the raw names, so the offsets fit the string being drawn.
  name_with_spans(new_x, nw, h, new_name, renamed ? changed_part(name, new_name) : Spans{}, colour, keep_color(),
                  st == renamer::rename);
  if (badge) {
    const gfx::Rect b{new_x + nw + 6, h / 2 - 9, bw, 18};
    gfx::fill_round_rect(b, 9, theme::with_alpha(pal.error, 0.18f));
    label(b, badge_text, theme::font::caption, pal.error, gfx::center, true);
  }
  label_el({c.x[col_dir], 0, c.w[col_dir], h}, rel_to_roots(it.dir, S->ren_root), theme::font::body, pal.text_dim,
           gfx::at_start, gfx::left, false);
}

void live_loading(ui::LiveView& view) {
  const gfx::Rect& l = g_screen.list;
  // The ring scales with the list within limits: a list 200 high gives a radius of 56, one 100
  // high gives 40.
  const float r = std::clamp(0.28f * l.h, 40.0f, 90.0f);
  progress_ring(view, l.x + l.w / 2, l.y + l.h / 2, r, -1, count(scan::progress().entries), T("scan.files"));
}

}  // namespace

void live(ui::LiveView& view) {
  Screen& g = g_screen;
  List& l = g.table;
  if (g.list.w <= 0) return;
  if (g.loading) {
    live_loading(view);
    return;
  }
  if (l.rows.empty()) return;
  const theme::Palette& pal = theme::palette();
  ui::Clipped clip = begin_live(l);
  // While an overlay is open no row counts as hovered, since -1 matches no row index.
  const int hover = overlay_active() ? -1 : row_at(l, ctx.mx, ctx.my);
  const std::string lang = i18n::effective_language();
  const std::string widths = widths_key(columns());
  each_visible_row(l, [&](size_t i, float sy) {
    const uint32_t idx = l.rows[i].item;
    const renamer::Item& it = g.items[idx];
    const gfx::Rect band = row_band(l, sy, kRowH);
    // Each row gets at most one fill: the error tint wins over hover, and hover over the stripe.
    // Stripes follow the shown position, so they still alternate when the filter hides rows.
    const bool bad = it.status == renamer::conflict || it.status == renamer::exists || it.status == renamer::invalid;
    if (bad) clip.under.push_back({band, theme::with_alpha(pal.error, 0.08f)});
    else if (static_cast<int>(i) == hover) clip.under.push_back({band, pal.control_hover});
    else if (i % 2 == 1) clip.under.push_back({band, theme::with_alpha(pal.control, 0.35f)});
    // Uses the item's index, not its shown position, so filtering and scrolling can reuse tiles.
    // Name and status are not in the key; a change to either must come with a new g.gen, or the
    // old tile stays.
    const TileKey key = TileKey("r").add(idx).add(g.gen).flags({!it.excluded}).add(lang).add(widths);
    // The painter owns copies of the item and its spans, so it does not depend on g.items staying
    // unchanged until it runs.
    clip.tiles.push_back({key.text, row_wide(l, sy, kRowH),
                          [item = it, spans = rule_spans(it)](float, float h) { paint_row(item, spans, h); }});
  });
  end_live(l, std::move(clip), view);
}

}  // namespace ui::core::renameui
