// The three row painters of the result list; each paints one row into a
// tile at (0, 0) with the gfx primitives. UI thread only.
#pragma once

#include <cstdint>

#include "search/scan.h"

namespace ui::core::dupesui {

// state: 0 no member marked, 1 all but the keeper, 2 mixed.
void paint_group(const scan::Group& group, uint32_t g, int state, bool folded, float w, float h);
void paint_file(const scan::Found& entry, bool keeper, bool marked, float h);
// with_check: an empty folder's row; without, a filter-test match.
void paint_plain(const scan::Found& entry, bool with_check, bool marked, float h);

}  // namespace ui::core::dupesui
