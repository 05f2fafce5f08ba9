// Where the window opens: a default size and place from the usable area of
// display 0, or the saved size and position when they still make sense.
#pragma once

#include <vector>

namespace shell {

struct Bounds {
  int x = 0, y = 0, w = 0, h = 0;
};

// The saved window fields that matter here (Settings::win_*).
struct Saved {
  int x = -1, y = -1, w = 0, h = 0;
};

// displays: the usable bounds of every display whose bounds could be read,
// display 0 first (an empty list counts as 1600 x 900 at 0, 0). A saved size
// above 799 x 499 is used, clamped to display 0; a saved position only when
// win_x is not -1 and the window's horizontal centre and top edge lie on
// some display.
Bounds window_geometry(const std::vector<Bounds>& displays, const Saved& saved);

}  // namespace shell
