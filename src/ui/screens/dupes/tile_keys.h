// The cache keys of the result list's row tiles: a row-kind prefix and
// exactly the values that change the row's pixels (the result's identity,
// the row's index and flags, the language where text depends on it, the
// column widths). Hover, scroll and row position never enter a key.
#pragma once

#include <cstdint>
#include <string>

namespace ui::core::dupesui {

struct TileKeys {
  std::string res, hits;    // identities of the shown duplicate and filter-test results
  std::string lang;
  std::string widths;       // "A,B"
  std::string max_wasted;
  std::string group(uint32_t g, int state, bool folded, uint32_t keeper) const;
  std::string file(uint32_t item, bool keeper, bool marked) const;
  std::string empty(uint32_t item, bool marked) const;
  std::string match(uint32_t item) const;
};

// The parts shared by this frame's keys.
TileKeys tile_keys();

}  // namespace ui::core::dupesui
