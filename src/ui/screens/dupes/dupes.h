// The duplicates screen (mode 0): starting a duplicate search or a filter
// test, following the scan, and the result with its summary, tabs, list,
// row menu and file actions. The frame's entry points are declared in
// ui/frame/screens.h; these are the screen's own. UI thread only; every call
// reads ui::core::S, which must be bound.
#pragma once

#include "gfx/gfx.h"
#include "ui/screens/screen_table.h"

namespace ui::core::dupesui {

void draw_intro(const gfx::Rect& r);
void draw_scanning(const gfx::Rect& r);
// The action bar in r; run_action builds the plan and asks to confirm it.
void draw_action_bar(const gfx::Rect& r);
void run_action();
// Rebuilds the shown duplicate result from what still exists on disk.
void prune();

}  // namespace ui::core::dupesui
