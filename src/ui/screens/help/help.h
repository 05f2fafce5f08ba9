// The help overlay (Overlay::help). UI thread only.
#pragma once

namespace ui::core::help {

// Opens the help overlay at a topic.
void open(int topic);
// The topic that belongs to the current mode.
int topic_for_mode();
void draw();
// True when the overlay is open and took the step.
bool wheel(float dy);

}  // namespace ui::core::help
