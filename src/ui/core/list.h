// A result list drawn as live tiles: its rows' vertical layout, the lookup
// from a point to a row, the clickable parts each drawn row registers, the
// window of rows the live view draws with its scrollbars, and the wheel and
// keys that scroll it. The screen owns one List per list and keeps what its
// rows mean (kind, group, item); columns, tiles, the row menu and the search
// field are in the list_*.h headers. UI thread only.
//
// Calling order: the base paint lays out rect (and head, list_columns.h);
// each live frame calls begin_live, draws the rows each_visible_row gives
// and registers their parts, then end_live; presses ask part_at. The parts
// describe the rows as the last live frame drew them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"
#include "ui/core/scroll.h"

namespace ui::core {

struct ListRow {
  int32_t kind = 0;    // the screen's row kind
  uint32_t group = 0;  // the screen's indices
  uint32_t item = 0;
  float y = 0;  // top in list coordinates (0: top of the first row)
  float h = 0;
};

// One clickable part of a drawn row.
struct ListPart {
  gfx::Rect rect;  // on screen, cut to the list
  size_t row = 0;  // index into List::rows
  int part = 0;    // the screen's part kind
};

struct List {
  gfx::Rect rect{};  // as the last base paint laid it out; w 0: no list on screen
  gfx::Rect head{};  // the column header band above it
  float head_top = 1, head_bottom = 1;  // the titles and divider marks lie this far inside head
  std::vector<ListRow> rows;  // display order, y ascending
  float rows_h = 0;           // y after the last row and its gap
  Scroll scroll;
  HScroll hs;
  int drag = 0;                 // divider being dragged, from 1; 0 none
  float divider_below = 0;      // a divider also takes presses this far below head
  std::vector<ListPart> parts;  // of the rows drawn last, in registration order
};

// Room below the last row; the vertical bar's strip at the right edge.
inline constexpr float kListBottomPad = 8, kListBarW = 8;
// A band that reaches the list's right edge.
inline constexpr float kToRowEnd = 1e9f;

// --- rows ---
// Empties the rows, their height and the parts (whose indices they were).
void clear_rows(List& l);
// Appends a row of height h below the last one; add_gap leaves room.
void add_row(List& l, int32_t kind, uint32_t group, uint32_t item, float h);
void add_gap(List& l, float h);
// The last row whose top is at or above list y ly; -1 when none.
int first_row_at(const List& l, float ly);
// The row under the screen point; -1 outside the list, in a gap or below
// the last row.
int row_at(const List& l, float x, float y);

// --- the live frame ---
// Clamps the scroll to the rows, empties the parts and returns the clipped
// record the rows go into.
ui::Clipped begin_live(List& l);
// Calls draw(row index, screen top) for every row that intersects the list
// at the current scroll offset, top to bottom.
void each_visible_row(const List& l, const std::function<void(size_t, float)>& draw);
// Registers a part of row i over [x0, x1) in list x (0 at the list's left
// edge); a band that scrolls moves with the horizontal offset. Cut to the
// list; dropped when nothing of it is left.
void add_part(List& l, size_t i, int part, float x0, float x1, bool scrolls);
// Queues both scrollbars over the rows (the vertical one draggable; l must
// outlive the next live frame) and appends clip to view.
void end_live(List& l, ui::Clipped&& clip, ui::LiveView& view);
// The part at the point: the last registered that holds it; null when none
// or when the point is outside the list as the last base paint laid it out.
// Valid until the next begin_live or clear_rows.
const ListPart* part_at(const List& l, float x, float y);

// --- wheel and keys ---
// Outside the list false. A sideways step moves the horizontal offset 60 per
// unit (dy ignored) and marks dirty; else the scroll target moves 90 per unit.
bool list_wheel(List& l, float x, float y, float dx, float dy);
// How the keys move a list.
struct ListKeys {
  float line = 60;        // Up and Down
  bool home_end = true;   // Home (not with Shift) to the top, End to the last row
};
// Page Up/Down move the scroll target by 0.9 of the list's height, Up/Down
// by a line. False without a list on screen or for any other key. The next
// live frame clamps the target.
bool list_key(List& l, int key, int mods, const ListKeys& keys);

}  // namespace ui::core
