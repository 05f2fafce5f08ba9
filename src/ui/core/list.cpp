/*
 * Stacks rows into a running height, finds rows by their tops, and converts between list y and
 * screen y for drawing and presses. Screen y is list y minus scroll.pos plus rect.y. Vertical
 * wheel steps and keys write only scroll.target, while drawing and lookups read scroll.pos. Parts
 * hold row indices, so clear_rows drops them along with the rows.
 */
#include "ui/core/list.h"

#include <algorithm>

#include "ui/core/hit.h"
#include "ui/core/keys.h"

namespace ui::core {

void clear_rows(List& l) {
  l.rows.clear();
  l.rows_h = 0;
  l.parts.clear();
}

void add_row(List& l, int32_t kind, uint32_t group, uint32_t item, float h) {
  l.rows.push_back({kind, group, item, l.rows_h, h});
  l.rows_h += h;
}

void add_gap(List& l, float h) { l.rows_h += h; }

int first_row_at(const List& l, float ly) {
  // Finds the first row whose top is below ly; the row before it is the answer. This needs
  // ascending tops, so heights and gaps must not be negative. With tops 0, 40 and 90, ly 40 gives
  // 1 and ly -1 gives -1.
  auto it = std::upper_bound(l.rows.begin(), l.rows.end(), ly, [](float v, const ListRow& r) { return v < r.y; });
  if (it == l.rows.begin()) return -1;
  return static_cast<int>(it - l.rows.begin()) - 1;
}

int row_at(const List& l, float x, float y) {
  if (!inside(l.rect, x, y)) return -1;
  const float ly = y - l.rect.y + l.scroll.pos;
  const int i = first_row_at(l, ly);
  if (i < 0) return -1;
  const ListRow& r = l.rows[static_cast<size_t>(i)];
  // first_row_at also answers for the gap after a row, so the bottom edge decides: a row at 40 of
  // height 30 takes 40 up to, but not including, 70.
  return ly < r.y + r.h ? i : -1;
}

ui::Clipped begin_live(List& l) {
  l.scroll.clamp(l.rows_h + kListBottomPad, l.rect.h);
  l.parts.clear();
  ui::Clipped clip;
  clip.clip = l.rect;
  return clip;
}

void each_visible_row(const List& l, const std::function<void(size_t, float)>& draw) {
  const float pos = l.scroll.pos;
  for (size_t i = static_cast<size_t>(std::max(0, first_row_at(l, pos))); i < l.rows.size(); ++i) {
    const ListRow& row = l.rows[i];
    if (row.y - pos >= l.rect.h) break;
    draw(i, l.rect.y + row.y - pos);
  }
}

void add_part(List& l, size_t i, int part, float x0, float x1, bool scrolls) {
  const ListRow& row = l.rows[i];
  const gfx::Rect& c = l.rect;
  const float shift = c.x - (scrolls ? l.hs.x : 0);
  const float top = c.y + row.y - l.scroll.pos;
  // The cut at the list's right edge is what lets a band end at kToRowEnd.
  const float left = std::max(c.x, shift + x0), right = std::min(c.x + c.w, shift + x1);
  const float y0 = std::max(c.y, top), y1 = std::min(c.y + c.h, top + row.h);
  if (left >= right || y0 >= y1) return;
  l.parts.push_back({{left, y0, right - left, y1 - y0}, i, part});
}

void end_live(List& l, ui::Clipped&& clip, ui::LiveView& view) {
  // The callback runs after this function returns, so it holds a pointer to the list. Setting pos
  // and target together leaves no older target to scroll back to.
  List* list = &l;
  scrollbar(l.rect, l.rows_h + kListBottomPad, l.scroll.pos, &clip.over, [list](float v) {
    list->scroll.pos = list->scroll.target = v;
    ctx.dirty = true;
  });
  l.hs.bar(l.rect, &clip.over);
  // Moved last, because both bars write into clip.over.
  view.clipped.push_back(std::move(clip));
}

const ListPart* part_at(const List& l, float x, float y) {
  // The parts outlive a base paint that takes the list off screen.
  if (!inside(l.rect, x, y)) return nullptr;
  // Searching backwards lets a small part registered after a row-wide one win.
  for (auto it = l.parts.rbegin(); it != l.parts.rend(); ++it)
    if (inside(it->rect, x, y)) return &*it;
  return nullptr;
}

bool list_wheel(List& l, float x, float y, float dx, float dy) {
  if (!inside(l.rect, x, y)) return false;
  if (dx != 0) {
    l.hs.x += 60 * dx;
    l.hs.clamp();
    ctx.dirty = true;
    return true;
  }
  l.scroll.target -= 90 * dy;
  return true;
}

bool list_key(List& l, int key, int mods, const ListKeys& keys) {
  if (l.rect.w <= 0) return false;
  float& t = l.scroll.target;
  switch (key) {
    case ui::key_page_up: t -= 0.9f * l.rect.h; return true;
    case ui::key_page_down: t += 0.9f * l.rect.h; return true;
    case ui::key_up: t -= keys.line; return true;
    case ui::key_down: t += keys.line; return true;
    case ui::key_home:
      if (!keys.home_end || (mods & ui::mod_shift)) return false;
      t = 0;
      return true;
    case ui::key_end:
      if (!keys.home_end) return false;
      t = l.rows_h;
      return true;
    default: return false;
  }
}

}  // namespace ui::core
