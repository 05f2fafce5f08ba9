// The unscrolled foot of the search panel: start, test, pause, cancel and
// start-as-job, by mode and by whether the current screen is busy.
// UI thread only.
#pragma once

namespace ui::core::search {

// The buttons below the separator at by, in the column x0 .. x0 + w.
void foot(float x0, float by, float w);
// The work of the screen beside the panel runs (its row's busy).
bool screen_busy();

}  // namespace ui::core::search
