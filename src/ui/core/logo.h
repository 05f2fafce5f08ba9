// The program logo and the white sprite and glyph cells the window shell
// caches as textures. All three draw through gfx into the current drawing
// context at its origin, hold no state and register no regions.
#pragma once

#include <string>

namespace ui {

// The logo inside the square {0, 0, s, s}; the same picture at every size and
// in both themes. Lifts the radius cap while it draws and restores the
// caller's cap before it returns.
void paint_logo(float s);

// One opaque white shape in {0, 0, w, h}, tinted later by the compositor:
// id 0 a pill (subject to the radius cap), 1 a soft radial glow, any other id
// a disc.
void paint_sprite(int id, float w, float h);

// The text in white, left-aligned and vertically centred in {0, 0, w + 4, h};
// the 4 extra units leave room for glyphs that overhang their advance.
void paint_glyph(const std::string& text, float size, float w, float h, bool bold);

}  // namespace ui
