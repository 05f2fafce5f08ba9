/*
 * Computes the four frame rectangles from the canvas size; at W 1280 the panel is 384 wide, the
 * content 848.
 */
#include "ui/frame/layout.h"

#include <algorithm>

namespace ui {

FrameLayout layout_for(float W, float H) {
  const float pw = std::clamp(0.3f * W, 380.0f, 430.0f);
  FrameLayout l;
  l.header = {0, 0, W, 60};
  l.status = {0, H - 28, W, 28};
  l.panel = {16, 64, pw, H - 102};
  l.content = {pw + 32, 64, W - pw - 48, H - 102};
  return l;
}

}  // namespace ui
