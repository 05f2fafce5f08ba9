// What the frame's own units share. Not for screens.
#pragma once

#include <string>

#include "gfx/gfx.h"

namespace ui {

// The content area of the last base paint: the body between the header band
// and the status line.
gfx::Rect content_rect();
// Where the file-action progress card sits: centred low in the content area.
gfx::Rect action_card_rect();
// The crash report kept for the banner; "" for none.
const std::string& crash_report();

}  // namespace ui
