// Geometry of the rename screen shared by painting and input: its three
// areas, the row height and the list's columns. UI thread only; columns()
// reads ui::core::S.
#pragma once

#include "gfx/gfx.h"
#include "ui/core/list_columns.h"

namespace ui::core::renameui {

inline constexpr float kRowH = 30;
// The current-name column starts here; the box and the icon lie before it.
inline constexpr float kNameX = 58;

struct Areas {
  gfx::Rect rules;    // the rule cards
  gfx::Rect preview;  // title, counts, filter and the list
  gfx::Rect bar;      // the action bar
};
// The areas of content area r.
Areas areas(const gfx::Rect& r);

enum Col : size_t { col_old = 0, col_new = 1, col_dir = 2 };
// Current name, new name (both resizable, ren_col_a and ren_col_b) and
// folder, from the automatic widths of the last rebuild.
Columns columns();

}  // namespace ui::core::renameui
