// The help overlay (Overlay::help): ten topics with a navigation column,
// the topic's text with its light markup, the regular-expression extras and
// a link to the next topic. UI thread only; S must be bound.
#pragma once

namespace ui::core::help {

inline constexpr int kTopicCount = 10;

// Opens the help overlay at topic (clamped to 0..9), scrolled to the top.
void open(int topic);
// The topic of the stored mode; 0 for a stored value that is no mode.
int topic_for_mode();
// Paints the open overlay into the overlay layer.
void draw();
// While the overlay is open: scrolls by dy notches (clamped at the next
// paint) and returns true; otherwise false and nothing changes.
bool wheel(float dy);

// The state as drawn, for the frame and tests.
int topic();
float scroll();

}  // namespace ui::core::help
