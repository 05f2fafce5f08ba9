// A list's rows as content-keyed tiles of the live view: where a row's fill
// and tile go, and the tile's cache key. A key holds exactly what changes
// the row's pixels (the result's identity, the row's index and flags, the
// language where text depends on it, the column widths); hover, scroll and
// row position never enter it. UI thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gfx/gfx.h"
#include "ui/core/list.h"

namespace ui::core {

// A drawn row's fill, and the tile of a row that does not scroll sideways:
// the list's width less the vertical bar's strip.
gfx::Rect row_band(const List& l, float top, float h);
// The tile of a row that scrolls sideways: as wide as the content, at least
// the band.
gfx::Rect row_wide(const List& l, float top, float h);

// A tile's cache key: the prefix, then each field after a "|".
struct TileKey {
  std::string text;

  explicit TileKey(std::string_view prefix) : text(prefix) {}
  TileKey& add(std::string_view field);
  TileKey& add(uint64_t n);  // in decimal
  TileKey& flags(std::initializer_list<bool> bits);  // one field of 0 and 1 digits
};

}  // namespace ui::core
