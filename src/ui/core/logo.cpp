/*
 * Draws the logo, white sprite shapes and white glyph cells through gfx. The logo is painted back
 * to front, so call order decides what covers what: frame, dark plate, two overlapping cards, then
 * the magnifier.
 */
#include "ui/core/logo.h"

#include <algorithm>

#include "gfx/gfx.h"

namespace ui {
namespace {

constexpr uint32_t kWhite = 0xffffffff;

// A document card at (x, y) with a body gradient from top to bottom colour;
// every measure is a fraction of the logo size s.
void paint_card(float s, float x, float y, uint32_t top, uint32_t bottom) {
  const float w = 0.4f * s, h = 0.5f * s;
  // The shadow comes first and sits slightly right and down, so the body leaves only its lower
  // right edge showing.
  gfx::fill_round_rect({x + 0.012f * s, y + 0.02f * s, w, h}, 0.045f * s, 0x66000000);
  gfx::fill_round_rect_vgrad({x, y, w, h}, 0.045f * s, top, bottom);
  gfx::fill_round_rect_vgrad({x + 0.01f * s, y + 0.01f * s, w - 0.02f * s, 0.36f * h}, 0.036f * s,
                             0x40ffffff, 0x14ffffff);
  gfx::line(x + 0.045f * s, y + 0.006f * s, x + w - 0.045f * s, y + 0.006f * s, 0x90ffffff, 0.006f * s);
  gfx::line(x + 0.045f * s, y + h - 0.005f * s, x + w - 0.045f * s, y + h - 0.005f * s, 0x50000000,
            0.008f * s);
  const float bar[3] = {0.66f, 0.66f, 0.42f};
  // At s 100 the bars start 17, 25.5 and 34 below the card's top and are 26.4, 26.4 and 16.8 wide.
  for (int i = 0; i < 3; ++i)
    gfx::fill_round_rect({x + 0.06f * s, y + (0.17f + 0.085f * i) * s, bar[i] * w, 0.034f * s}, 0.017f * s,
                         0x66ffffff);
}

void paint_magnifier(float s) {
  const float cx = 0.66f * s, cy = 0.63f * s, r = 0.115f * s;
  // The handle runs diagonally from about 1.06 r to 2.47 r from the centre. Its inner end lies
  // under the ring, which is drawn later and hides it.
  const float a = 0.75f * r, b = 1.75f * r;
  gfx::line(cx + a + 0.008f * s, cy + a + 0.012f * s, cx + b + 0.008f * s, cy + b + 0.012f * s, 0x80000000,
            0.06f * s);
  gfx::line(cx + a, cy + a, cx + b, cy + b, 0xffe8ecf1, 0.055f * s);
  gfx::fill_circle(cx, cy + 0.01f * s, r + 0.034f * s, 0x80000000);
  gfx::fill_circle_vgrad(cx, cy, r + 0.03f * s, 0xffffffff, 0xffb8c2ce);
  // Covers the middle of the light disc, leaving a rim 0.03 s wide.
  gfx::fill_circle(cx, cy, r, 0xff0d1218);
  gfx::fill_ellipse_radial(cx - 0.32f * r, cy - 0.35f * r, 0.55f * r, 0.4f * r, 0x60ffffff, 0x00ffffff);
  gfx::fill_round_rect({cx - 0.013f * s, cy - 0.55f * r, 0.026f * s, 1.1f * r}, 0.008f * s, 0xff6eeda9);
}

}  // namespace

void paint_logo(float s) {
  // The interface caps corners at a few units; the logo's tiles need their
  // full radius at every size.
  const float old = gfx::set_radius_cap(1e9f);
  gfx::fill_round_rect_vgrad({0.02f * s, 0.02f * s, 0.96f * s, 0.96f * s}, 0.22f * s, 0xffe9edf2, 0xff3a424e);
  // The inset of 0.05 s on each side leaves the lighter frame visible as a border.
  gfx::fill_round_rect_vgrad({0.07f * s, 0.07f * s, 0.86f * s, 0.86f * s}, 0.22f * s * 0.82f, 0xff1b2430,
                             0xff080b10);
  paint_card(s, 0.16f * s, 0.15f * s, 0xff5be0ee, 0xff1186a0);
  paint_card(s, 0.31f * s, 0.29f * s, 0xff6eeda9, 0xff128e57);
  paint_magnifier(s);
  // The cap outlives this call, so no path may return before this line.
  gfx::set_radius_cap(old);
}

void paint_sprite(int id, float w, float h) {
  // A radius of half the shorter side makes the pill's ends fully round.
  if (id == 0)
    gfx::fill_round_rect({0, 0, w, h}, std::min(w, h) / 2, kWhite);
  else if (id == 1)
    gfx::fill_ellipse_radial(w / 2, h / 2, w / 2, h / 2, 0xa0ffffff, 0x00ffffff);
  else
    gfx::fill_circle(w / 2, h / 2, std::min(w, h) / 2, kWhite);
}

void paint_glyph(const std::string& text, float size, float w, float h, bool bold) {
  gfx::text({0, 0, w + 4, h}, text, size, kWhite, gfx::left, bold, true);
}

}  // namespace ui
