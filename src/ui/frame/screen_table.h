// How the frame reaches the screens: one row of entry points per mode, plus
// the search panel and the help opener, bound to the screens' functions.
// The input dispatch and the body paint go only through this table, so the
// order of the dispatch can be tested with recorders put in its place.
// UI thread only.
#pragma once

#include "gfx/gfx.h"

namespace ui {

// One mode's screen; a null entry is a call the screen does not take.
struct ScreenCalls {
  bool with_panel = false;  // the search panel stands left of the content
  void (*draw_base)(const gfx::Rect& r) = nullptr;  // content, or panel and content together
  bool (*mouse_down)(float x, float y, int button, int clicks) = nullptr;
  bool (*mouse_move)(float x, float y) = nullptr;
  void (*mouse_up)() = nullptr;
  void (*wheel)(float x, float y, float dx, float dy) = nullptr;
  bool (*key)(int key, int mods) = nullptr;
  bool (*over_divider)(float x, float y) = nullptr;
};

struct ScreenTable {
  ScreenCalls mode[5];
  void (*panel_draw)(const gfx::Rect& panel) = nullptr;
  bool (*panel_wheel)(float x, float y, float dy) = nullptr;
  void (*open_help)(int topic) = nullptr;
};

// The table in use; writable (tests swap rows and restore them).
ScreenTable& screens();
// The row of a mode, clamped to 0..4.
const ScreenCalls& screen_of(int mode);

}  // namespace ui
