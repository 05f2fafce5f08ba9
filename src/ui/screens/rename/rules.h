// The rename screen's rules area: the ordered rule cards, the add menu with
// the rule kinds and templates, and the example chips of an empty list.
// UI thread only; reads and edits ui::core::S->rule, so S must be bound.
#pragma once

#include "gfx/gfx.h"

namespace ui::core::renameui {

// Paints the rules area P and registers its controls.
void draw_rules(const gfx::Rect& P);
// True when (x, y) lies over the rules view and the step was taken.
bool rules_wheel(float x, float y, float dy);

}  // namespace ui::core::renameui
