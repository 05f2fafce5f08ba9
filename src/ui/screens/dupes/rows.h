// Helpers of the row list that painting and input share. UI thread only.
#pragma once

#include <string>

namespace ui::core::dupesui {

// True when the result search is empty or its folded text occurs in the
// folded path.
bool matches_search(const std::string& path);
// A folder as the list shows it: relative to the shown results' roots.
std::string rel_dir(const std::string& folder);
// The last row whose top is at or above list y ly; -1 when none.
int first_row_at(float ly);

}  // namespace ui::core::dupesui
