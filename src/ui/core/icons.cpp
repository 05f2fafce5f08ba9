// Every icon is drawn in a unit square scaled by the size: the coordinates
// below are fractions of it.
#include "ui/core/icons.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gfx/gfx.h"
#include "i18n/theme.h"

namespace ui::core {
namespace {

// Maps unit-square coordinates onto the icon's square and carries the
// colours derived from the icon colour.
struct Pen {
  // Left edge, top edge and side length of the icon's square, in the units gfx draws in.
  float x, y, s;
  uint32_t c;
  uint32_t faded;
  uint32_t contrast;
  float w;  // base line width

  float X(float a) const { return x + a * s; }
  float Y(float b) const { return y + b * s; }
  // Positions get offset and scale, sizes only the scale: with x 10 and s 20, a = 0.5 maps to 20
  // while rw = 0.5 becomes 10.
  gfx::Rect R(float a, float b, float rw, float rh) const { return {X(a), Y(b), rw * s, rh * s}; }
  // The alpha is taken as given and not multiplied by the icon colour's own.
  uint32_t on_top(float a) const { return theme::with_alpha(contrast, a); }

  // width is already in drawing units, because callers derive it from w. The radii of box, outline
  // and disc are fractions instead and are scaled by s.
  void line(float a0, float b0, float a1, float b1, float width, uint32_t col) const {
    gfx::line(X(a0), Y(b0), X(a1), Y(b1), col, width);
  }
  void line(float a0, float b0, float a1, float b1, float width) const { line(a0, b0, a1, b1, width, c); }
  void tri(float a0, float b0, float a1, float b1, float a2, float b2, uint32_t col) const {
    gfx::fill_triangle(X(a0), Y(b0), X(a1), Y(b1), X(a2), Y(b2), col);
  }
  void tri(float a0, float b0, float a1, float b1, float a2, float b2) const { tri(a0, b0, a1, b1, a2, b2, c); }
  void box(float a, float b, float rw, float rh, float r, uint32_t col) const {
    gfx::fill_round_rect(R(a, b, rw, rh), r * s, col);
  }
  void box(float a, float b, float rw, float rh, float r) const { box(a, b, rw, rh, r, c); }
  void outline(float a, float b, float rw, float rh, float r, float width) const {
    gfx::stroke_round_rect(R(a, b, rw, rh), r * s, c, width);
  }
  void rect(float a, float b, float rw, float rh, uint32_t col) const { gfx::fill_rect(R(a, b, rw, rh), col); }
  void disc(float a, float b, float r, uint32_t col) const { gfx::fill_circle(X(a), Y(b), r * s, col); }
  void disc(float a, float b, float r) const { disc(a, b, r, c); }
};

// Picks the detail colour by weighted brightness, ignoring alpha. Full yellow reaches 0.89 and
// gets on_light; full green stays at 0.59, below the limit of 0.62, and gets on_accent.
uint32_t contrast_of(uint32_t c) {
  const float r = static_cast<float>((c >> 16) & 0xff), g = static_cast<float>((c >> 8) & 0xff),
              b = static_cast<float>(c & 0xff);
  const float lum = (0.3f * r + 0.59f * g + 0.11f * b) / 255;
  return lum > 0.62f ? theme::palette().on_light : theme::palette().on_accent;
}

void page(const Pen& p, uint32_t col) { p.box(0.18f, 0.06f, 0.64f, 0.88f, 0.07f, col); }

// Angles count as in gear, so -100 lies just below 9 o'clock: the arc begins at the left,
// underneath the triangle whose upward tip makes the arrowhead. The history icon adds its hands at
// the arc's centre (0.5, 0.55).
void undo_arrow(const Pen& p) {
  gfx::stroke_arc(p.X(0.5f), p.Y(0.55f), 0.32f * p.s, -100, 170, p.c, p.w * 1.3f);
  p.tri(0.06f, 0.42f, 0.38f, 0.42f, 0.2f, 0.18f);
}

void eye(const Pen& p) {
  float pts[33 * 2];
  int n = 0;
  for (int i = 0; i <= 16; ++i) {
    // t runs from -1 to 1 across the eye. The parabola 1 - t * t is 0 at both corners and 1 in the
    // middle, where the lids reach 0.2 and 0.8.
    const float t = -1 + 0.125f * static_cast<float>(i);
    pts[n++] = p.X(0.5f + 0.46f * t);
    pts[n++] = p.Y(0.5f - 0.3f * (1 - t * t));
  }
  // Starting at 15 avoids doubling the right corner, and ending at 0 returns to the left corner,
  // which closes the outline. The 17 upper and 16 lower points fill pts exactly, so a changed step
  // count needs a new array size and point count too.
  for (int i = 15; i >= 0; --i) {
    const float t = -1 + 0.125f * static_cast<float>(i);
    pts[n++] = p.X(0.5f + 0.46f * t);
    pts[n++] = p.Y(0.5f + 0.3f * (1 - t * t));
  }
  gfx::polyline(pts, 33, p.c, std::max(1.4f, 0.09f * p.s));
  p.disc(0.5f, 0.5f, 0.16f);
}

void star(const Pen& p) {
  float pts[20];
  for (int i = 0; i < 10; ++i) {
    // Even points are the tips, odd ones the notches between them. Ten steps of 36 degrees from
    // -90 put the first tip at the top, at y 0.05; the lower tips end near 0.92, so the centre at
    // 0.53 roughly evens out the margins.
    const float r = i % 2 == 0 ? 0.48f : 0.2f;
    const float a = (36.0f * static_cast<float>(i) - 90) * 3.1415927f / 180;
    pts[2 * i] = p.X(0.5f + r * std::cos(a));
    pts[2 * i + 1] = p.Y(0.53f + r * std::sin(a));
  }
  gfx::fill_polygon(pts, 10, p.c);
}

void gear(const Pen& p) {
  const float cx = p.X(0.5f), cy = p.Y(0.5f);
  for (int i = 0; i < 8; ++i) {
    // 0 degrees at 12 o'clock, clockwise, as the arcs of gfx.
    const float a = (45.0f * static_cast<float>(i) - 90) * 3.1415927f / 180;
    const float ca = std::cos(a), sa = std::sin(a);
    // Each tooth begins at 0.28, inside the disc of radius 0.32 drawn afterwards, so no gap shows
    // at its root.
    gfx::line(cx + 0.28f * p.s * ca, cy + 0.28f * p.s * sa, cx + 0.46f * p.s * ca, cy + 0.46f * p.s * sa, p.c,
              0.14f * p.s);
  }
  p.disc(0.5f, 0.5f, 0.32f);
  // The hole is painted in the surface colour, not cut out, so it has to come last and blends in
  // only on a surface background.
  p.disc(0.5f, 0.5f, 0.13f, theme::palette().surface);
}

}  // namespace

void icon(Icon id, float x, float y, float s, uint32_t c) {
  const float alpha = static_cast<float>(c >> 24) / 255;
  // The values follow the field order of Pen; swapping two colour fields there would still compile
  // and exchange their roles. The line width has a floor of 1.2 for small icons: size 12 would
  // give 1.08 and is raised, size 20 gives 1.8.
  const Pen p{x, y, s, c, theme::with_alpha(c, alpha * 0.35f), contrast_of(c), std::max(1.2f, 0.09f * s)};
  const float w = p.w;
  switch (id) {
    case Icon::folder:
      p.box(0, 0.18f, 0.42f, 0.2f, 0.06f);
      p.box(0, 0.28f, 1, 0.58f, 0.08f);
      p.rect(0.06f, 0.36f, 0.88f, 0.04f, p.on_top(0.35f));
      break;
    case Icon::file:
      page(p, c);
      break;
    case Icon::plus:
      p.line(0.5f, 0.15f, 0.5f, 0.85f, w * 1.4f);
      p.line(0.15f, 0.5f, 0.85f, 0.5f, w * 1.4f);
      break;
    case Icon::cross:
      p.line(0.22f, 0.22f, 0.78f, 0.78f, w * 1.3f);
      p.line(0.78f, 0.22f, 0.22f, 0.78f, w * 1.3f);
      break;
    case Icon::gear:
      gear(p);
      break;
    case Icon::undo:
      undo_arrow(p);
      break;
    case Icon::search:
      gfx::stroke_circle(p.X(0.42f), p.Y(0.42f), 0.26f * s, c, w * 1.3f);
      p.line(0.62f, 0.62f, 0.88f, 0.88f, w * 1.8f);
      break;
    case Icon::trash:
      p.box(0.14f, 0.16f, 0.72f, 0.1f, 0.03f);
      p.box(0.38f, 0.06f, 0.24f, 0.12f, 0.03f);
      p.box(0.22f, 0.3f, 0.56f, 0.62f, 0.08f);
      // The slots start at 0.33, 0.46 and 0.59, all within the body, which spans 0.22 to 0.78.
      for (int k = 0; k < 3; ++k) p.rect(0.33f + 0.13f * static_cast<float>(k), 0.4f, 0.05f, 0.42f, p.on_top(0.55f));
      break;
    case Icon::move:
      p.box(0, 0.28f, 0.7f, 0.58f, 0.08f, p.faded);
      // The shaft stops at 0.88, inside the head that spans 0.74 to 0.98, so its blunt end does
      // not stick out past the tip.
      p.line(0.3f, 0.5f, 0.88f, 0.5f, w * 1.6f);
      p.tri(0.98f, 0.5f, 0.74f, 0.32f, 0.74f, 0.68f);
      break;
    case Icon::link:
      // A radius of 0.14 is half the height, which rounds the ends fully. The two links overlap
      // between 0.44 and 0.56.
      p.outline(0.06f, 0.36f, 0.5f, 0.28f, 0.14f, w * 1.3f);
      p.outline(0.44f, 0.36f, 0.5f, 0.28f, 0.14f, w * 1.3f);
      break;
    case Icon::rename:
      p.outline(0.04f, 0.28f, 0.7f, 0.44f, 0.08f, w * 1.2f);
      p.line(0.2f, 0.5f, 0.5f, 0.5f, w * 1.2f);
      p.line(0.86f, 0.14f, 0.86f, 0.86f, w * 1.3f);
      p.line(0.76f, 0.14f, 0.96f, 0.14f, w * 1.3f);
      p.line(0.76f, 0.86f, 0.96f, 0.86f, w * 1.3f);
      break;
    case Icon::star:
      star(p);
      break;
    case Icon::check:
      p.line(0.16f, 0.52f, 0.4f, 0.76f, w * 1.7f);
      p.line(0.4f, 0.76f, 0.86f, 0.26f, w * 1.7f);
      break;
    case Icon::warning:
      p.tri(0.5f, 0.06f, 0.96f, 0.9f, 0.04f, 0.9f);
      p.rect(0.46f, 0.34f, 0.08f, 0.3f, p.contrast);
      p.disc(0.5f, 0.76f, 0.05f, p.contrast);
      break;
    case Icon::image:
      p.box(0.04f, 0.14f, 0.92f, 0.72f, 0.1f);
      p.tri(0.12f, 0.78f, 0.42f, 0.4f, 0.66f, 0.78f, p.on_top(0.7f));
      p.disc(0.7f, 0.36f, 0.08f, p.on_top(0.8f));
      break;
    case Icon::video:
      p.box(0.04f, 0.2f, 0.64f, 0.6f, 0.1f);
      p.tri(0.7f, 0.5f, 0.96f, 0.28f, 0.96f, 0.72f);
      break;
    case Icon::audio:
      // The stems at 0.43 and 0.89 run just inside the right edges of the discs, 0.45 and 0.91,
      // and the beam joins their upper ends.
      p.disc(0.3f, 0.74f, 0.15f);
      p.disc(0.76f, 0.66f, 0.15f);
      p.line(0.43f, 0.74f, 0.43f, 0.16f, w * 1.3f);
      p.line(0.89f, 0.66f, 0.89f, 0.08f, w * 1.3f);
      p.line(0.43f, 0.16f, 0.89f, 0.08f, w * 2.2f);
      break;
    case Icon::document:
      page(p, c);
      for (int k = 0; k < 3; ++k) p.rect(0.3f, 0.32f + 0.17f * static_cast<float>(k), 0.4f, 0.06f, p.on_top(0.7f));
      break;
    case Icon::archive:
      p.box(0.08f, 0.1f, 0.84f, 0.8f, 0.1f);
      // The explicit std::pair fixes the element type for the bare braces after it. The squares
      // alternate between two columns in steps of 0.12, leaving gaps of 0.04 in height.
      for (const auto& [a, b] : {std::pair{0.42f, 0.16f}, {0.5f, 0.28f}, {0.42f, 0.4f}, {0.5f, 0.52f}})
        p.rect(a, b, 0.08f, 0.08f, p.on_top(0.7f));
      break;
    case Icon::other:
      page(p, p.faded);
      // Traces the same rectangle as page(), so the two sets of numbers have to change together.
      p.outline(0.18f, 0.06f, 0.64f, 0.88f, 0.07f, w);
      break;
    case Icon::up:
      p.tri(0.5f, 0.25f, 0.85f, 0.7f, 0.15f, 0.7f);
      break;
    case Icon::down:
      p.tri(0.5f, 0.75f, 0.85f, 0.3f, 0.15f, 0.3f);
      break;
    case Icon::filter: {
      // Six x, y pairs around the funnel; the spout's lower edge slants from 0.9 up to 0.8.
      const float unit[] = {0.06f, 0.14f, 0.94f, 0.14f, 0.58f, 0.52f, 0.58f, 0.9f, 0.42f, 0.8f, 0.42f, 0.52f};
      float pts[12];
      for (int i = 0; i < 6; ++i) pts[2 * i] = p.X(unit[2 * i]), pts[2 * i + 1] = p.Y(unit[2 * i + 1]);
      gfx::fill_polygon(pts, 6, c);
      break;
    }
    case Icon::copy:
      p.outline(0.3f, 0.06f, 0.6f, 0.66f, 0.08f, w * 1.2f);
      // Drawn second so the filled sheet covers the part of the outlined one behind it.
      p.box(0.1f, 0.28f, 0.6f, 0.66f, 0.08f);
      break;
    case Icon::history:
      undo_arrow(p);
      p.line(0.5f, 0.55f, 0.5f, 0.38f, w);
      p.line(0.5f, 0.55f, 0.64f, 0.62f, w);
      break;
    case Icon::duplicates:
      p.box(0.06f, 0.2f, 0.56f, 0.74f, 0.08f, p.faded);
      p.box(0.38f, 0.06f, 0.56f, 0.74f, 0.08f);
      break;
    case Icon::folder_outline:
      p.outline(0.04f, 0.28f, 0.92f, 0.58f, 0.08f, w * 1.2f);
      p.box(0.04f, 0.18f, 0.4f, 0.16f, 0.05f);
      break;
    case Icon::play:
      p.tri(0.24f, 0.12f, 0.88f, 0.5f, 0.24f, 0.88f);
      break;
    case Icon::stop:
      p.box(0.2f, 0.2f, 0.6f, 0.6f, 0.08f);
      break;
    case Icon::home:
      p.tri(0.5f, 0.08f, 0.94f, 0.46f, 0.06f, 0.46f);
      // The walls start at 0.44, slightly above the roof's base at 0.46, so no seam shows between
      // them.
      p.rect(0.18f, 0.44f, 0.64f, 0.48f, c);
      break;
    case Icon::eye:
      eye(p);
      break;
    case Icon::pause:
      p.box(0.22f, 0.18f, 0.2f, 0.64f, 0.05f);
      p.box(0.58f, 0.18f, 0.2f, 0.64f, 0.05f);
      break;
  }
}

// These read the palette anew at each call; a stored result would keep the old colour after a
// theme change.
uint32_t accent() { return theme::palette().accent; }
uint32_t keep_color() { return theme::palette().keep; }
uint32_t mark_color() { return theme::palette().mark; }
uint32_t track() { return theme::palette().track; }

}  // namespace ui::core
