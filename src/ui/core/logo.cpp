#include "ui/core/logo.h"

#include <algorithm>

#include "gfx/gfx.h"
#include "i18n/theme.h"

namespace ui {
namespace {

// A document card at (x, y) with a body gradient from top to bottom colour;
// every measure is a fraction of the logo size s.
void paint_card(float s, float x, float y, uint32_t top, uint32_t bottom) {
  const theme::LogoColors& c = theme::logo_colors();
  const float w = 0.4f * s, h = 0.5f * s;
  gfx::fill_round_rect({x + 0.012f * s, y + 0.02f * s, w, h}, 0.045f * s, c.card_shadow);
  gfx::fill_round_rect_vgrad({x, y, w, h}, 0.045f * s, top, bottom);
  gfx::fill_round_rect_vgrad({x + 0.01f * s, y + 0.01f * s, w - 0.02f * s, 0.36f * h}, 0.036f * s,
                             c.card_sheen_top, c.card_sheen_bottom);
  gfx::line(x + 0.045f * s, y + 0.006f * s, x + w - 0.045f * s, y + 0.006f * s, c.card_top_edge, 0.006f * s);
  gfx::line(x + 0.045f * s, y + h - 0.005f * s, x + w - 0.045f * s, y + h - 0.005f * s, c.card_bottom_edge,
            0.008f * s);
  const float bar[3] = {0.66f, 0.66f, 0.42f};
  for (int i = 0; i < 3; ++i)
    gfx::fill_round_rect({x + 0.06f * s, y + (0.17f + 0.085f * i) * s, bar[i] * w, 0.034f * s}, 0.017f * s,
                         c.card_lines);
}

void paint_magnifier(float s) {
  const theme::LogoColors& c = theme::logo_colors();
  const float cx = 0.66f * s, cy = 0.63f * s, r = 0.115f * s;
  const float a = 0.75f * r, b = 1.75f * r;
  gfx::line(cx + a + 0.008f * s, cy + a + 0.012f * s, cx + b + 0.008f * s, cy + b + 0.012f * s, c.handle_shadow,
            0.06f * s);
  gfx::line(cx + a, cy + a, cx + b, cy + b, c.handle, 0.055f * s);
  gfx::fill_circle(cx, cy + 0.01f * s, r + 0.034f * s, c.lens_shadow);
  gfx::fill_circle_vgrad(cx, cy, r + 0.03f * s, c.rim_top, c.rim_bottom);
  gfx::fill_circle(cx, cy, r, c.lens);
  gfx::fill_ellipse_radial(cx - 0.32f * r, cy - 0.35f * r, 0.55f * r, 0.4f * r, c.glint, c.glint_edge);
  gfx::fill_round_rect({cx - 0.013f * s, cy - 0.55f * r, 0.026f * s, 1.1f * r}, 0.008f * s, c.lens_mark);
}

}  // namespace

void paint_logo(float s) {
  // The interface caps corners at a few units; the logo's tiles need their
  // full radius at every size.
  const float old = gfx::set_radius_cap(1e9f);
  const theme::LogoColors& c = theme::logo_colors();
  gfx::fill_round_rect_vgrad({0.02f * s, 0.02f * s, 0.96f * s, 0.96f * s}, 0.22f * s, c.tile_rim_top, c.tile_rim_bottom);
  gfx::fill_round_rect_vgrad({0.07f * s, 0.07f * s, 0.86f * s, 0.86f * s}, 0.22f * s * 0.82f, c.tile_top,
                             c.tile_bottom);
  paint_card(s, 0.16f * s, 0.15f * s, c.back_card_top, c.back_card_bottom);
  paint_card(s, 0.31f * s, 0.29f * s, c.front_card_top, c.front_card_bottom);
  paint_magnifier(s);
  gfx::set_radius_cap(old);
}

void paint_sprite(int id, float w, float h) {
  const theme::LogoColors& c = theme::logo_colors();
  if (id == 0)
    gfx::fill_round_rect({0, 0, w, h}, std::min(w, h) / 2, c.white);
  else if (id == 1)
    gfx::fill_ellipse_radial(w / 2, h / 2, w / 2, h / 2, c.spark_glow, c.spark_glow_edge);
  else
    gfx::fill_circle(w / 2, h / 2, std::min(w, h) / 2, c.white);
}

void paint_glyph(const std::string& text, float size, float w, float h, bool bold) {
  gfx::text({0, 0, w + 4, h}, text, size, theme::logo_colors().white, gfx::left, bold, true);
}

}  // namespace ui
