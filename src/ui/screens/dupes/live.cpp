// The screen's live content, built every frame: the scanning view (ring,
// sparks, numbers, current path) or the visible window of the result list
// as cached row tiles with their fills and scrollbars.
#include <algorithm>
#include <cmath>
#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "search/job.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/ring.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/dupes/colour.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/painters.h"
#include "ui/screens/dupes/rows.h"
#include "ui/screens/dupes/state.h"
#include "ui/screens/dupes/tile_keys.h"

namespace ui::core::dupesui {

using i18n::T;

namespace {

constexpr float kPi = 3.14159265358979f;

void live_scanning(ui::LiveView& view) {
  Screen& g = g_screen;
  const uint32_t* pal = theme::colors();
  const gfx::Rect& area = g.area;
  const float cx = area.x + 0.5f * area.w, cy = area.y + 0.36f * area.h;
  const float r = std::min(110.0f, 0.2f * area.h);
  const scan::Progress& p = g.prog;
  const bool percent = p.bytes_total != 0 && p.phase != scan::walk;
  const float frac = percent ? static_cast<float>(static_cast<double>(p.bytes_done) / p.bytes_total) : 0;
  const bool paused = scan::paused();
  if (g.fx_last == 0 || paused) {
    g.fx_last = ctx.now;
  } else {
    g.fx_t += std::min(static_cast<double>(ctx.now - g.fx_last) / 1000.0, 0.05);
    g.fx_last = ctx.now;
  }
  fx_ring(view, cx, cy, r, g.fx_t);
  const uint32_t accent = pal[9];
  for (int i = 0; i < 60; ++i) {
    const float a = 6.0f * i;
    const float rad = (a - 90) * kPi / 180;
    ui::Sprite s;
    s.id = 0;
    s.x = cx + r * std::cos(rad);
    s.y = cy + r * std::sin(rad);
    s.w = 5;
    s.h = 0.18f * r;
    s.angle = a;
    if (percent) {
      const bool lit = i / 60.0f < frac;
      s.color = lit ? accent : track();
      s.alpha = lit ? 1 : 0.6f;
    } else {
      const float d = std::fmod(g.spin - a + 720, 360.0f);
      const float t = std::max(0.0f, 1 - d / 140);
      s.color = theme::mix(track(), accent, t);
      s.alpha = 0.35f + 0.65f * t;
    }
    view.sprites.push_back(s);
  }
  const std::string big = percent ? std::to_string(static_cast<int>(frac * 100)) + " %" : count(p.hits);
  view.texts.push_back(make_run(big, cx, cy - 26, 44, 36, pal[8], gfx::center, true));
  std::string small;
  if (paused) {
    small = T("scan.paused");
  } else if (percent && p.rate > 0) {
    small = bytes_text(static_cast<uint64_t>(p.rate)) + "/s";
    const double left = static_cast<double>(p.bytes_total - std::min(p.bytes_done, p.bytes_total)) / p.rate;
    if (left > 2) small += "  \u00b7  " + fmt("scan.left", std::to_string(static_cast<long long>(left + 0.5)));
  } else if (p.phase == scan::walk) {
    small = T("scan.counting");
  }
  view.texts.push_back(make_run(small, cx, cy + 20, 22, 12, pal[7], gfx::center, false));
  const float y = cy + 0.22f * area.h + 86;
  const uint64_t values[4] = {p.dirs, p.entries, p.phase == scan::walk ? p.hits : p.candidates, p.groups};
  const float xs[4] = {cx - 225, cx - 75, cx + 75, cx + 225};
  for (int j = 0; j < 4; ++j) view.texts.push_back(make_run(count(values[j]), xs[j], y, 28, 20, pal[8], gfx::center, true));
  const float w = std::min(760.0f, area.w - 60);
  const std::string path = disp_path(p.current);
  const uint32_t colour = pal[7];
  view.tiles.push_back({"curpath|" + path, {cx - w / 2, y + 62, w, 22}, [path, colour](float tw, float th) {
                          label_el({0, 0, tw, th}, path, 10.5f, colour, gfx::at_start, gfx::center, false);
                        }});
}

// Check state of a group header: 0 none marked, 1 all but the keeper, 2 mixed.
int group_state(uint32_t g) {
  const dupes::Model& m = g_screen.model;
  const uint64_t marked = m.group_marked(g);
  if (marked == 0) return 0;
  return marked + 1 == m.result->groups[g].members.size() ? 1 : 2;
}

void live_rows(ui::LiveView& view) {
  Screen& g = g_screen;
  if (g.list.w <= 0 || g.rows.empty()) return;
  const uint32_t* pal = theme::colors();
  const bool dark = theme::dark();
  const gfx::Rect& list = g.list;
  ui::Clipped clip;
  clip.clip = list;
  g.scroll.clamp(g.rows_h + 8, list.h);
  const float pos = g.scroll.pos;
  const int first = std::max(0, first_row_at(pos));
  const int hover = overlay_active() ? -1 : row_at(ctx.mx, ctx.my);
  const TileKeys keys = tile_keys();
  const float wide = std::max(g.hs.content, list.w - 8);
  const std::shared_ptr<scan::Result> dup = g.model.result;
  const std::shared_ptr<scan::Result> hits = g.hits;
  for (size_t i = static_cast<size_t>(first); i < g.rows.size(); ++i) {
    const Row& row = g.rows[i];
    if (row.y - pos >= list.h) break;
    const float sy = list.y + row.y - pos;
    const bool hovered_row = static_cast<int>(i) == hover;
    const gfx::Rect band{list.x, sy, list.w - 8, row.h};
    const gfx::Rect wide_r{list.x - g.hs.x, sy, wide, row.h};
    switch (row.kind) {
      case row_header: {
        const uint32_t gi = row.group;
        const int state = group_state(gi);
        const bool folded = g.collapsed[gi] != 0;
        clip.under.push_back({{list.x, sy + 2, list.w - 8, row.h - 4},
                              hovered_row ? pal[23] : with_alpha(pal[22], 0.75f)});
        clip.tiles.push_back({keys.group(gi, state, folded, g.model.keeper[gi]), band,
                              [dup, gi, state, folded](float w, float h) {
                                paint_group(dup->groups[gi], gi, state, folded, w, h);
                              }});
        break;
      }
      case row_file: {
        const uint32_t it = row.item;
        const bool keeper = g.model.keeper[row.group] == it;
        const bool marked = g.model.marked[it] != 0;
        uint32_t fill = 0;
        if (keeper) fill = with_alpha(keep_color(), dark ? 0.10f : 0.08f);
        else if (marked) fill = with_alpha(mark_color(), dark ? 0.08f : 0.06f);
        if (hovered_row) fill = theme::mix(fill, pal[23], 0.8f);
        if (fill != 0) clip.under.push_back({band, fill});
        clip.tiles.push_back({keys.file(it, keeper, marked), wide_r,
                              [dup, it, keeper, marked](float, float h) { paint_file(dup->found[it], keeper, marked, h); }});
        break;
      }
      case row_empty: {
        const uint32_t it = row.item;
        const bool marked = g.model.empty_marked[it] != 0;
        if (hovered_row) clip.under.push_back({band, pal[23]});
        else if (marked) clip.under.push_back({band, with_alpha(mark_color(), 0.06f)});
        clip.tiles.push_back({keys.empty(it, marked), wide_r,
                              [dup, it, marked](float, float h) { paint_plain(dup->empty_dirs[it], true, marked, h); }});
        break;
      }
      default: {
        const uint32_t it = row.item;
        if (hovered_row) clip.under.push_back({band, pal[23]});
        clip.tiles.push_back(
            {keys.match(it), wide_r, [hits, it](float, float h) { paint_plain(hits->found[it], false, false, h); }});
        break;
      }
    }
  }
  scrollbar(list, g.rows_h + 8, pos, &clip.over, [](float v) {
    g_screen.scroll.pos = g_screen.scroll.target = v;
    ctx.dirty = true;
  });
  g.hs.bar(list, &clip.over);
  view.clipped.push_back(std::move(clip));
}

}  // namespace

void live(ui::LiveView& view) {
  if (g_screen.state == st_scanning) live_scanning(view);
  else live_rows(view);
}

}  // namespace ui::core::dupesui
