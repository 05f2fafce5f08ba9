// The result list's rows in the live view: the visible window as cached
// tiles with their fills, the clickable parts of each drawn row, and the
// three painters that paint one row into its tile at (0, 0) with the gfx
// primitives. UI thread only.
#pragma once

#include <cstdint>

#include "search/scan.h"
#include "ui/core/live_view.h"

namespace ui::core::dupesui {

// Adds the visible rows and both scrollbars; nothing without a list on
// screen or without rows.
void live_rows(ui::LiveView& view);

// state: 0 no member marked, 1 all but the keeper, 2 mixed.
void paint_group(const scan::Group& group, uint32_t g, int state, bool folded, float w, float h);
void paint_file(const scan::Found& entry, bool keeper, bool marked, float h);
// with_check: an empty folder's row; without, a filter-test match.
void paint_plain(const scan::Found& entry, bool with_check, bool marked, float h);

}  // namespace ui::core::dupesui
