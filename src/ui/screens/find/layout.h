// Geometry of the find result list shared by the header, the row painter
// and the presses: the row height and the columns.
#pragma once

#include "ui/core/list_columns.h"

namespace ui::core::findui {

inline constexpr float kRowH = 32;

enum Col : size_t { col_name = 0, col_folder = 1, col_date = 2, col_size = 3 };
// What the list is sorted by (Settings::find_sort).
enum SortKey : int32_t { sort_name = 0, sort_folder = 1, sort_date = 2, sort_size = 3 };

// The columns with the stored widths (0 or less: automatic): name, folder,
// modified, size; the room before the name holds the check box and icon.
Columns cols();

}  // namespace ui::core::findui
