/*
 * Computes row rectangles on screen and builds tile cache keys field by field.
 */
#include "ui/core/list_tiles.h"

#include <algorithm>

namespace ui::core {

gfx::Rect row_band(const List& l, float top, float h) { return {l.rect.x, top, l.rect.w - kListBarW, h}; }

gfx::Rect row_wide(const List& l, float top, float h) {
  return {l.rect.x - l.hs.x, top, std::max(l.hs.content, l.rect.w - kListBarW), h};
}

TileKey& TileKey::add(std::string_view field) {
  // The separator keeps fields distinct: 1 then 23 gives "|1|23", 12 then 3 gives "|12|3".
  text += '|';
  text += field;
  return *this;
}

TileKey& TileKey::add(uint64_t n) { return add(std::to_string(n)); }

TileKey& TileKey::flags(std::initializer_list<bool> bits) {
  text += '|';
  for (bool b : bits) text += b ? '1' : '0';
  return *this;
}

}  // namespace ui::core
