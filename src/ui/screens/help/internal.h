// Shared by the help overlay's files. UI thread only.
#pragma once

namespace ui::core::help {

// The symbol table and the rename examples below the regular-expressions
// topic, painted from (x, y) across width w into the overlay layer, with the
// examples' "Use as rule" buttons; returns the height used (always 718).
float regex_extras(float x, float y, float w);

}  // namespace ui::core::help
