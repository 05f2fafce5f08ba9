// The interface's symbols, drawn as vector shapes through gfx so they scale
// with the window and follow the theme, and the theme colours the toolkit
// uses beside the palette. UI thread only, inside a cairo paint.
#pragma once

#include <cstdint>

namespace ui::core {

enum class Icon : int {
  folder = 0, file, plus, cross, gear, undo, search, trash,
  move, link, rename, star, check, warning, image, video,
  audio, document, archive, other, up, down, filter, copy,
  history, duplicates, folder_outline, play, stop, home, eye, pause,
};
inline constexpr int kIconCount = 32;

// Draws the icon into the square {x, y, size, size} in colour c (details on
// filled shapes in a contrasting black or white). An id outside the
// enumeration draws nothing.
void icon(Icon id, float x, float y, float size, uint32_t color);

// Theme colours, chosen by theme::dark() at each call.
uint32_t accent();      // accent, as palette entry 9
uint32_t keep_color();  // green of kept files and success, as palette entry 20
uint32_t mark_color();  // orange of marked files and warning chips
uint32_t track();       // empty part of progress tracks

}  // namespace ui::core
