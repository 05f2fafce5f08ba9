// Helpers of the row list that painting and input share. UI thread only.
#pragma once

#include <string>

#include "search/scan.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

// True when the result search is empty or its folded text occurs in the
// folded path.
bool matches_search(const std::string& path);
// A folder as the list shows it: relative to the shown results' roots.
std::string rel_dir(const std::string& folder);
// The entry a file, empty-folder or match row shows; null for a header. Valid
// while the shown results are (rows never outlive them).
const scan::Found* entry_of(const Row& row);

}  // namespace ui::core::dupesui
