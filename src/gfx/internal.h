// What the drawing and the text halves of gfx share; not for use outside
// src/gfx.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace gfx::internal {

// The current drawing context, or null.
cairo_t* current();
// Sets a 0xAARRGGBB colour as the source of cr.
void set_color(cairo_t* cr, uint32_t color);
// Frees the font cache and the measuring context (part of gfx::shutdown).
void release_text();

}  // namespace gfx::internal
