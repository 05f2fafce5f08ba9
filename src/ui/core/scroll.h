// Scrolling: the eased vertical offset of a list, the horizontal scroll of a
// wide list with its thin bar, and the vertical scrollbars every scrolled
// area draws, with the registry that lets the user drag any drawn thumb.
// The bar functions do not draw: they queue ui::Fill records into the
// caller's list (the live view's, or one a layer painting fills itself).
//
// Calling order (the frame): vbars_begin(0) before painting the base layer,
// vbars_begin(2) before the overlay layer, vbars_begin(1) before each live
// view; a left press goes to vbar_press first, every move to vbar_drag first,
// a release to vbar_release. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"

namespace ui::core {

// Smooth vertical scroll of one list; owned by the screen.
struct Scroll {
  float pos = 0;     // offset drawn now
  float target = 0;  // wanted offset; wheel and keys change it

  // Limits target and pos to 0..max(0, content - view).
  void clamp(float content, float view);
  // Eases pos towards target over dt seconds (rate 18/s; snaps within 0.5).
  // True while still moving.
  bool step(double dt);
};

// Horizontal scroll of one wide list with a bar along the list's bottom;
// owned by the screen, which clears drag on mouse up.
struct HScroll {
  float x = 0;        // 0..max(0, content - view)
  float content = 0;  // content width
  float view = 0;     // visible width
  int drag = 0;       // the thumb is being dragged
  float grab = 0;     // thumb's left edge to the grabbed point

  // Limits x to 0..max(0, content - view).
  void clamp();
  // The thumb of the bar of list rectangle L.
  gfx::Rect thumb(const gfx::Rect& list) const;
  // Mouse down in the bottom 12 of L: grabs the thumb, or jumps its centre to
  // the mouse. True when a drag started (nothing to scroll: false).
  bool press(float mx, float my, const gfx::Rect& list);
  // Mouse move; true while dragging (x updated, dirty set).
  bool move(float mx, const gfx::Rect& list);
  // Queues track and thumb; nothing when the content fits.
  void bar(const gfx::Rect& list, std::vector<ui::Fill>* fills) const;
};

// One drawn vertical scrollbar that can be dragged.
struct VBar {
  gfx::Rect track;  // the scrolled area; the bar lies along its right edge
  float content = 0;
  std::function<void(float)> set_scroll;  // sets the owner's offset
};

// Queues the thumb of a list showing content of that height scrolled by
// scroll into fills; nothing when content <= track.h + 1. With set_scroll the
// bar is registered for dragging in the list vbars_begin selected.
void scrollbar(const gfx::Rect& track, float content, float scroll, std::vector<ui::Fill>* fills,
               std::function<void(float)> set_scroll);
// Selects and empties a bar list: 0 base layer, 1 live view, 2 overlay
// (clamped to 0..2).
void vbars_begin(int list);
// Left press: grabs the first bar whose grab zone holds the point (only the
// overlay's bars while an overlay is open) and scrolls it. True when grabbed.
bool vbar_press(float x, float y);
// Mouse move: follows the drag; true while one is in progress.
bool vbar_drag(float y);
// Ends a drag; nothing without one.
void vbar_release();
// True while dragging or when the point lies in a grab zone vbar_press would
// search.
bool vbar_over(float x, float y);

}  // namespace ui::core
