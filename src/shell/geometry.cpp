/*
 * Computes a centred default on the first display, then lets a saved size replace it and, only
 * along with that size, a saved position.
 */
#include "shell/geometry.h"

#include <algorithm>
#include <cmath>

namespace shell {
namespace {

constexpr double kAspect = 1.615691489361702;

// Tests the window's horizontal centre and tolerates a top edge up to 10 above the display.
bool holds(const Bounds& b, int x, int y, int w) {
  const int cx = x + w / 2;
  return cx >= b.x && cx < b.x + b.w && y + 10 >= b.y && y < b.y + b.h;
}

}  // namespace

Bounds window_geometry(const std::vector<Bounds>& displays, const Saved& saved) {
  const Bounds u = displays.empty() ? Bounds{0, 0, 1600, 900} : displays[0];
  Bounds g;
  g.w = std::min(u.w - 20, std::max(1100, static_cast<int>(std::lround(u.w * 0.31640625))));
  g.h = std::max(680, static_cast<int>(std::lround(g.w / kAspect)));
  // Too tall for the area: 1280 x 720 first gives 1100 x 681, which becomes 1034 x 640, 40 below
  // the top.
  if (g.h >= u.h - 79) {
    g.h = u.h - 80;
    g.w = std::min(static_cast<int>(std::lround(g.h * kAspect)), u.w - 20);
    g.y = u.y + 40;
  } else {
    g.y = u.y + (u.h - g.h) / 2;
  }
  g.x = u.x + (u.w - g.w) / 2;

  if (saved.w > 799 && saved.h > 499) {
    g.w = std::min(saved.w, u.w);
    g.h = std::min(saved.h, u.h);
    if (saved.x != -1) {
      for (const Bounds& b : displays) {
        if (holds(b, saved.x, saved.y, g.w)) {
          g.x = saved.x;
          g.y = saved.y;
          break;
        }
      }
    }
  }
  return g;
}

}  // namespace shell
