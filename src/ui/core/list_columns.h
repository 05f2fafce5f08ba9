// The columns of a list: their places in list-content x (0 at a row's left
// edge before horizontal scrolling), the dividers that resize the columns
// with a stored width, and the column header band (List::head) with its
// titles and divider marks. A screen builds its Columns from its settings
// whenever it needs them; nothing here keeps them. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/list.h"

namespace ui::core {

// Widths a divider drag keeps to.
inline constexpr float kColumnMin = 60, kColumnMax = 3000;

struct ColumnDef {
  float width = 0;          // fixed width, or a resizable column's automatic width
  float* stored = nullptr;  // resizable: the user's width (a settings field); above 0 it wins
  float gap = 0;            // room after the column
  float divider = 0;        // a resizable column's divider lies this far left of the next column
  gfx::Align align = gfx::left;  // of its title
};

struct Columns {
  std::vector<ColumnDef> def;
  std::vector<float> x, w;  // left edge and width in use, per column
  float content = 0;        // the whole row's width
};

// Automatic widths shrink to fit down to this, never below.
inline constexpr float kColumnFitFloor = 140;

// Lays the columns out from indent on; trailing is the room after the last.
// With fit above 0, resizable columns the user has not sized give up width,
// the widest first and none below kColumnFitFloor, until the row fits in fit:
// one long name or folder does not push the other columns out of view.
Columns lay_out_columns(float indent, std::vector<ColumnDef> def, float trailing, float fit = 0);
// A column's automatic width from the text widths measured in it: 4 more
// than the 95th percentile (so one very long name does not widen it), at
// least 80; 80 without any. Reorders sample.
float auto_width(std::vector<float>& sample);
// The used widths of the resizable columns, truncated, joined by ",": the
// part of a row's tile key that the columns change.
std::string widths_key(const Columns& c);

// The divider (1 for the first resizable column, and so on) within 6 of x in
// the band from head.y - 2 to head's bottom (and List::divider_below more);
// 0 when none, when the list is not on screen or has no rows.
int list_divider_at(const List& l, const Columns& c, float x, float y);
// A divider drag in progress, or a divider under the point.
bool list_over_divider(const List& l, const Columns& c, float x, float y);
// A left press on the list's own controls: the horizontal bar takes it
// (marks dirty), or a divider: clicks > 1 sets every stored width back to
// automatic (settings save, dirty), a single press starts its drag. True
// when taken; the rows get the presses it leaves.
bool list_press_controls(List& l, const Columns& c, float x, float y, int clicks);
// Follows the horizontal bar or divider drag; the dragged column's stored
// width follows x (kColumnMin..kColumnMax) and every other resizable column
// still automatic keeps its width in use. True while a drag runs.
bool list_move(List& l, const Columns& c, float x);
// Ends both drags.
void list_release(List& l);

// The header band: titles (one per column, "" none; bold 10.5, secondary
// colour) and the divider marks, clipped to head and scrolled with the rows.
// A mark is in the accent colour while dragged or within 5 of the pointer.
// The title of column lit (a sorted one) is in the accent colour; -1 none.
void draw_column_header(const List& l, const Columns& c, const std::vector<std::string>& titles, int lit = -1);

}  // namespace ui::core
