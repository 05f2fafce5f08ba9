// The find screen's file actions: the action bar below the result list, the
// plan made of the marked entries, its confirmation and the pruning after
// it. UI thread only.
#pragma once

#include "gfx/gfx.h"

namespace ui::core::findui {

// Height of the action bar for the chosen action.
float action_bar_height();
// Paints the action bar into bar and registers its controls.
void draw_action_bar(const gfx::Rect& bar);

}  // namespace ui::core::findui
