// The frame layout: where the header, the status line, the search panel and
// the content area lie on the logical canvas. UI thread only.
#pragma once

#include "gfx/gfx.h"

namespace ui {

struct FrameLayout {
  gfx::Rect header, status, panel, content;
};

// The layout of a W x H canvas: a 60-high header, a 28-high status line, and
// between them the panel (0.3 W, within 380..430) left of the content.
FrameLayout layout_for(float W, float H);

// The layout of the last base paint (of 1280 x 720 before the first).
inline FrameLayout L = layout_for(1280, 720);

}  // namespace ui
