// What the interface hands the compositor every frame: content that changes
// per frame (progress, counters, scrolled rows, particles, scrollbar thumbs)
// described as records instead of painted into the cached layers. Built on
// the UI thread, consumed by the window shell's compositor, then dropped.
// Positions and sizes are logical units; colours 0xAARRGGBB.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace ui {

// Mouse cursor of a clickable region; the shell makes one system cursor each.
enum class Cursor : int {
  arrow = 0,    // default; blockers and regions without a callback
  hand = 1,     // buttons, chips, rows, links
  ibeam = 2,    // text fields: a click keeps the text focus
  size_we = 3,  // column and pane dividers
};

// A rectangle filled by the GPU with alpha blending.
struct Fill {
  gfx::Rect rect;
  uint32_t color = 0;
};

// A piece painted once with gfx calls and cached as a texture. The key must
// change whenever the painting would; theme, scale and size are added by the
// cache itself.
struct Tile {
  std::string key;
  gfx::Rect rect;                          // where; w and h are the paint size
  std::function<void(float, float)> paint;  // paints a w x h area at 0, 0
};

// A white shape texture tinted, faded and rotated by the GPU.
struct Sprite {
  int id = 0;  // 0 pill, 1 soft radial glow, else a disc
  float x = 0, y = 0;  // centre
  float w = 0, h = 0;
  float angle = 0;     // degrees, clockwise on screen
  uint32_t color = 0;  // RGB tint; alpha unused
  float alpha = 1;     // clamped to 0..1 when drawn
};

// One line of text drawn cell by cell from cached glyph textures.
struct TextRun {
  float x = 0, y = 0, h = 0;  // left edge, top of the cells, cell height
  float size = 12;
  uint32_t color = 0;  // RGB tint; alpha unused
  bool bold = false;
  std::vector<std::string> glyphs;  // one code point each, or the whole text; " " is skipped
  std::vector<float> xs;            // offset of each cell from x
  std::vector<float> ws;            // measured width of each cell
};

// Live content under one clip rectangle.
struct Clipped {
  gfx::Rect clip;
  std::vector<Fill> under;  // drawn first
  std::vector<Tile> tiles;  // second
  std::vector<Fill> over;   // last
};

// One frame's live content, drawn between the base and overlay layers in
// field order; within a vector later records lie on top.
struct LiveView {
  std::vector<Clipped> clipped;
  std::vector<Fill> fills;
  std::vector<Tile> tiles;
  std::vector<Sprite> sprites;
  std::vector<TextRun> texts;
};

}  // namespace ui
