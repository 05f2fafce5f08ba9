// Geometry of the duplicate list shared by the header, the row painters,
// the press bands and the divider drag: the columns in list-content x (0 at
// the list's left edge before horizontal scrolling), the row heights and
// the press bands of a row.
#pragma once

namespace ui::core::dupesui {

inline constexpr float kHeaderH = 38, kFileH = 30, kGroupGap = 6, kPlainH = 32;
// Group header check box band; file keeper-mark band (both list x).
inline constexpr float kGroupCheckX0 = 22, kGroupCheckX1 = 50;
inline constexpr float kKeeperX0 = 52, kKeeperX1 = 76;
// Column widths the divider drags keep to.
inline constexpr float kColMin = 60, kColMax = 3000;

struct Columns {
  float indent = 0;    // P: room for check box, keeper mark and icon
  float name_end = 0;  // E
  float dir_w = 0;     // D
  float modified = 0;  // F; the size column follows 128 further
  float content = 0;   // whole width
};

// The columns of tab with the stored widths (0 or less: automatic).
Columns columns(int tab);

}  // namespace ui::core::dupesui
