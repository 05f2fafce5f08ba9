// The two colour palettes of the interface (dark and light), the switch
// between them and two colour helpers. Colours are 0xAARRGGBB. UI thread only.
#pragma once

#include <cstdint>

namespace theme {

inline constexpr int kColorCount = 28;

// The 28 colours of the active palette, indexed alike in both themes (0
// window background, 2 surfaces, 4 borders, 6 text, 7 secondary text, 8 strong
// text, 9 accent, 20 green of kept files, 22 controls, 23 hovered controls,
// 24 fields and lists, 25 warning, 26 error, 27 modal shade). The pointer
// stays valid but points to the other palette after set_dark, so fetch it
// again for every drawing pass.
const uint32_t* colors();

// Selects the dark (true) or light (false) palette; dark at start. Does not
// repaint: the caller marks the interface dirty.
void set_dark(bool dark);

// True while the dark palette is active.
bool dark();

// a for t <= 0, b for t >= 1, else every 8-bit channel blended and rounded
// half away from zero.
uint32_t mix(uint32_t a, uint32_t b, float t);

// c with its alpha byte replaced by a in 0..1 (clamped), red, green and blue
// unchanged.
uint32_t with_alpha(uint32_t c, float a);

// Fixed colours of writing and reading activity, each by theme.
uint32_t write_color();
uint32_t write_color_hi();
uint32_t read_color();
uint32_t read_color_hi();

}  // namespace theme
