// The rename screen's action bar: how many shown rows a rename takes, the
// rename with its confirmation, the undo of the newest rename batch and the
// history. The work itself runs on the file-operations worker. UI thread
// only; reads ui::core::S.
#pragma once

#include "gfx/gfx.h"

namespace ui::core::renameui {

// Paints the bar into B and registers "ren.go", "ren.undo", "ren.journal".
void draw_bar(const gfx::Rect& B);
// A preview still waiting for its debounce is recomputed first, so the plan
// is the one the list shows; then the plan of the rows to rename is
// confirmed and run. Nothing without a row to rename.
void run_rename();

}  // namespace ui::core::renameui
