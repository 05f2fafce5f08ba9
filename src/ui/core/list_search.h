// The search-in-results field at the right end of a list's toolbar row.
// UI thread only; text is bound as text_field binds it (field.h).
#pragma once

#include <functional>
#include <string>

#include "gfx/gfx.h"

namespace ui::core {

// A field 30 high, vertically centred in row, 240 wide when the room from x
// (where the row's other content ends) to the row's end, less 10, allows it,
// else as wide as the room; no field when the room is 120 or less. A
// magnifier sits left of it. changed runs after every edit.
void list_search_field(const gfx::Rect& row, float x, const std::string& id, std::string* text,
                       std::function<void()> changed);

}  // namespace ui::core
