// Live content that changes every frame, described as compositor records
// instead of painted: text runs drawn from per-cell glyph textures, the
// circular progress ring of long searches and two decorative spark effects.
// The sparks are a pure function of their index and the time; only the
// ring's clock persists between frames. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"

namespace ui::core {

// One line of text as cells: one per code point, or the whole text as one
// cell when it needs shaping. x is the left edge for left alignment, the
// centre for centre, the right edge for right (align as gfx::Align).
ui::TextRun make_run(const std::string& text, float x, float y, float h, float size, uint32_t color,
                     int align, bool bold);

// Appends 72 sparks, 60 segments around (cx, cy) and the big text with,
// when small is not empty, the small text below it (or "Paused" while the
// scan is paused). fraction 0..1 lights the segments clockwise from the top;
// a negative fraction runs a spinner. Advances the shared ring clock from
// ctx.now, by at most 0.05 s (11 degrees) per call; it stands still while the
// scan is paused.
void progress_ring(ui::LiveView& view, float cx, float cy, float radius, float fraction, const std::string& big,
                   const std::string& small);

// Appends 72 sparks flying outward from a circle, at time t seconds.
void fx_ring(ui::LiveView& view, float cx, float cy, float radius, double t);
// Appends 22 sparks leaving the header logo (x 16..52, header 60 high).
void fx_logo(ui::LiveView& view, double t);

}  // namespace ui::core
