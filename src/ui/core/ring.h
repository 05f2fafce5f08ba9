// Live content that changes every frame, described as compositor records
// instead of painted: text runs drawn from per-cell glyph textures, the
// circular progress ring of long searches and two decorative spark effects.
// The sparks are a pure function of their index and the time; only the
// rings' clocks persist between frames. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"

namespace ui::core {

// One line of text as cells: one per code point, or the whole text as one
// cell when it needs shaping. x is the left edge for left alignment, the
// centre for centre, the right edge for right (align as gfx::Align).
ui::TextRun make_run(const std::string& text, float x, float y, float h, float size, uint32_t color,
                     int align, bool bold);

// A ring's clock: the ctx.now of its previous call (0 before the first),
// seconds of ring time and the spinner's angle in degrees.
struct RingClock {
  uint64_t last = 0;
  double t = 0;
  float spin = 0;
};

// Where a ring's texts sit: the big text's size, top and height, and the
// small text's top, the tops relative to the centre.
struct RingText {
  float big_size, big_top, big_h, small_top;
};

// What progress_ring_ex can be told; the defaults are progress_ring's.
struct RingOptions {
  RingClock* clock = nullptr;     // the caller's clock; null: the one shared by every ring
  std::optional<float> spin;      // the spinner's angle when the caller turns it itself
  std::optional<RingText> text;   // none: sized by the radius
};

// Appends 72 sparks, 60 segments around (cx, cy) and the big text with,
// when small is not empty, the small text below it (or "Paused" while the
// scan is paused). fraction 0..1 lights the segments clockwise from the top;
// a negative fraction runs a spinner. Advances the clock from ctx.now, by at
// most 0.05 s (11 degrees) per call; it stands still while the scan is
// paused. The caller's clock must outlive the call only.
void progress_ring_ex(ui::LiveView& view, float cx, float cy, float radius, float fraction, const std::string& big,
                      const std::string& small, const RingOptions& options);
// The shared clock, texts sized by the radius.
void progress_ring(ui::LiveView& view, float cx, float cy, float radius, float fraction, const std::string& big,
                   const std::string& small);

// Appends 72 sparks flying outward from a circle, at time t seconds.
void fx_ring(ui::LiveView& view, float cx, float cy, float radius, double t);
// Appends 22 sparks leaving the header logo (x 16..52, header 60 high).
void fx_logo(ui::LiveView& view, double t);

}  // namespace ui::core
