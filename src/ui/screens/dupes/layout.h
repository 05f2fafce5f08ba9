// Geometry of the duplicate list shared by the header, the row painters and
// the presses: the row heights, the columns, and the clickable parts of each
// row kind in list x (0 at the list's left edge).
#pragma once

#include "ui/core/list_columns.h"

namespace ui::core::dupesui {

inline constexpr float kHeaderH = 38, kFileH = 30, kGroupGap = 6, kPlainH = 32;

// What a press on a row part does, by its kind.
enum Part : int {
  part_fold = 0,    // a group header outside its check box
  part_check = 1,   // a group header's check box: the whole group
  part_row = 2,     // a file, empty folder or match
  part_keeper = 3,  // a file's keeper mark
};

struct PartBand {
  Part part;
  float x0, x1;
  bool scrolls;  // moves with the horizontal offset
};

// The bands of a row kind; later ones lie on top. Headers do not scroll
// sideways, so their check box stays put while the files' keeper marks move.
inline constexpr PartBand kHeaderParts[] = {{part_fold, 0, kToRowEnd, false}, {part_check, 22, 50, false}};
inline constexpr PartBand kFileParts[] = {{part_row, 0, kToRowEnd, false}, {part_keeper, 52, 76, true}};
inline constexpr PartBand kPlainParts[] = {{part_row, 0, kToRowEnd, false}};

enum Col : size_t { col_name = 0, col_folder = 1, col_modified = 2, col_size = 3 };

// The columns of tab with the stored widths (0 or less: automatic): name,
// folder, modified, size; the room before the name holds the check box,
// keeper mark and icon.
Columns columns(int tab);

}  // namespace ui::core::dupesui
