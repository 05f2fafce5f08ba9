/*
 * Turns column definitions into left edges and widths, and lets dividers change the stored widths
 * behind them. Hit testing and header drawing both place a divider with divider_x, so the mark and
 * its grab zone agree. Dividers are numbered from 1 over the resizable columns only, and
 * List::drag holds that number from list_press_controls until list_release. A drag writes through
 * ColumnDef::stored, so a new width takes effect when the columns are next laid out.
 */
#include "ui/core/list_columns.h"

#include <algorithm>
#include <cmath>

#include "i18n/theme.h"
#include "ui/core/hit.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"

namespace ui::core {

namespace {

constexpr float kGrab = 6;  // a press this near a divider takes it
constexpr float kGlow = 5;  // the pointer this near lights its mark

bool resizable(const ColumnDef& d) { return d.stored != nullptr; }

// Index of the column whose divider is d (from 1); -1 when there is none.
int column_of(const Columns& c, int d) {
  // Only resizable columns count down d: with one fixed column followed by two resizable ones,
  // divider 2 is column index 2. A d of 0 goes negative and never matches, which is how list_move
  // learns that no divider is dragged.
  for (size_t i = 0; i < c.def.size(); ++i)
    if (resizable(c.def[i]) && --d == 0) return static_cast<int>(i);
  return -1;
}

// Where the gap after column i ends: the next column's left edge.
float gap_end(const Columns& c, size_t i) { return c.x[i] + c.w[i] + c.def[i].gap; }

// The divider's x on screen.
float divider_x(const List& l, const Columns& c, size_t i) {
  return l.rect.x - l.hs.x + gap_end(c, i) - c.def[i].divider;
}

}  // namespace

Columns lay_out_columns(float indent, std::vector<ColumnDef> def, float trailing, float fit) {
  Columns c;
  float total = indent + trailing;
  std::vector<size_t> automatic;
  for (const ColumnDef& d : def) {
    const bool user = d.stored && *d.stored > 0;
    // Columns already at or below the floor are left out, so they keep their width even if the row
    // stays too wide.
    if (resizable(d) && !user && d.width > kColumnFitFloor) automatic.push_back(c.w.size());
    c.w.push_back(user ? *d.stored : d.width);
    total += c.w.back() + d.gap;
  }
  if (fit > 0 && total > fit && !automatic.empty()) {
    // The widest automatic columns are cut to one common cap: the smallest
    // cap at or above the floor that makes the row fit.
    std::sort(automatic.begin(), automatic.end(), [&](size_t a, size_t b) { return c.w[a] > c.w[b]; });
    float excess = total - fit, cap = c.w[automatic[0]];
    // In round n the n widest columns share the cap, so lowering it by step frees step * n. Widths
    // 400, 300 and 150 with an excess of 200: round 1 lowers the cap to 300 and leaves 100, round
    // 2 lowers it by 50 to 250, giving 250, 250 and 150.
    for (size_t n = 1; n <= automatic.size() && excess > 0; ++n) {
      const float next = std::max(n < automatic.size() ? c.w[automatic[n]] : 0.0f, kColumnFitFloor);
      const float step = std::min(cap - next, excess / static_cast<float>(n));
      cap -= step;
      excess -= step * static_cast<float>(n);
      if (cap <= kColumnFitFloor) break;
    }
    // Rounding down keeps the cut columns from exceeding the room; the floor is a whole number, so
    // rounding cannot go below it.
    for (size_t i : automatic) c.w[i] = std::min(c.w[i], std::floor(cap));
  }
  float x = indent;
  for (size_t i = 0; i < def.size(); ++i) {
    c.x.push_back(x);
    x = x + c.w[i] + def[i].gap;
  }
  c.content = x + trailing;
  c.def = std::move(def);
  return c;
}

float auto_width(std::vector<float>& sample) {
  if (sample.empty()) return 80;
  // 100 samples pick index 95, while 10 pick index 9, the largest. nth_element puts just that
  // value in its sorted place, which is cheaper than a full sort.
  const size_t i = std::min(sample.size() * 95 / 100, sample.size() - 1);
  std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(i), sample.end());
  return std::max(80.0f, 4 + sample[i]);
}

std::string widths_key(const Columns& c) {
  std::string key;
  for (size_t i = 0; i < c.def.size(); ++i) {
    if (!resizable(c.def[i])) continue;
    if (!key.empty()) key += ",";
    key += std::to_string(static_cast<int>(c.w[i]));
  }
  return key;
}

int list_divider_at(const List& l, const Columns& c, float x, float y) {
  if (l.rect.w <= 0 || l.rows.empty()) return 0;
  if (y < l.head.y - 2 || y > l.head.y + l.head.h + l.divider_below) return 0;
  int d = 0;
  for (size_t i = 0; i < c.def.size(); ++i) {
    if (!resizable(c.def[i])) continue;
    ++d;
    // Where two grab zones overlap, the divider of the earlier column wins.
    if (std::abs(x - divider_x(l, c, i)) < kGrab) return d;
  }
  return 0;
}

bool list_over_divider(const List& l, const Columns& c, float x, float y) {
  return l.drag != 0 || list_divider_at(l, c, x, y) != 0;
}

bool list_press_controls(List& l, const Columns& c, float x, float y, int clicks) {
  if (l.hs.press(x, y, l.rect)) {
    ctx.dirty = true;
    return true;
  }
  const int d = list_divider_at(l, c, x, y);
  if (d == 0) return false;
  if (clicks > 1) {
    // lay_out_columns treats a stored 0 as no user width, so this returns the columns to their
    // automatic widths.
    for (const ColumnDef& def : c.def)
      if (resizable(def)) *def.stored = 0;
    changed();
    ctx.dirty = true;
  } else {
    l.drag = d;
  }
  return true;
}

bool list_move(List& l, const Columns& c, float x) {
  if (l.hs.move(x, l.rect)) return true;
  const int dragged = column_of(c, l.drag);
  if (dragged < 0) return false;
  const size_t i = static_cast<size_t>(dragged);
  // Undoes divider_x to get a width. With the list at 0, no sideways offset, a gap of 12, a
  // divider of 6 and the column at 100, a pointer at 306 gives a right edge of 300 and a width of
  // 200.
  const ColumnDef& d = c.def[i];
  // The column's right edge lies gap - divider left of the pointer.
  const float xr = x - (l.rect.x - l.hs.x) - (d.gap - d.divider);
  *d.stored = std::clamp(xr - c.x[i], kColumnMin, kColumnMax);
  // Storing the widths in use stops lay_out_columns from refitting the other columns while this
  // one changes.
  for (size_t k = 0; k < c.def.size(); ++k)
    if (k != i && resizable(c.def[k]) && *c.def[k].stored <= 0) *c.def[k].stored = c.w[k];
  changed();
  ctx.dirty = true;
  return true;
}

void list_release(List& l) {
  l.drag = 0;
  l.hs.drag = 0;
}

void draw_column_header(const List& l, const Columns& c, const std::vector<std::string>& titles, int lit) {
  const theme::Palette& pal = theme::palette();
  const gfx::Rect& head = l.head;
  const float base = l.rect.x - l.hs.x;
  const float y = head.y + l.head_top, h = head.h - l.head_top - l.head_bottom;
  gfx::push_clip(head);
  for (size_t i = 0; i < c.def.size() && i < titles.size(); ++i) {
    if (titles[i].empty()) continue;
    const float span = i + 1 < c.x.size() ? c.x[i + 1] - c.x[i] : c.w[i];  // the column and its gap
    label({base + c.x[i], y, span, h}, titles[i], 10.5f, static_cast<int>(i) == lit ? pal.accent : pal.text_dim,
          c.def[i].align, true);
  }
  // Counts as list_divider_at does, so d can be compared with l.drag.
  int d = 0;
  for (size_t i = 0; i < c.def.size(); ++i) {
    if (!resizable(c.def[i])) continue;
    ++d;
    const float xd = divider_x(l, c, i);
    const bool hot = l.drag == d || (std::abs(ctx.mx - xd) < kGlow && ctx.my >= head.y - 2 && ctx.my <= head.y + head.h);
    gfx::fill_round_rect({xd - 1.5f, y, 3, h}, 1.5f, hot ? pal.accent : theme::with_alpha(pal.text_dim, 0.45f));
  }
  gfx::pop_clip();
}

}  // namespace ui::core
