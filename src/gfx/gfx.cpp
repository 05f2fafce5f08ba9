// Drawing half of gfx: context, shapes, gradients, clips, images.
//
// Sections: [state] [context] [paths] [shapes] [gradients] [clip]
// [images] [png output]
#include "gfx/gfx.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gfx/internal.h"

namespace gfx {
namespace {

// ---- [state] ---------------------------------------------------------------

cairo_t* g_cr = nullptr;
float g_radius_cap = 1e9f;
// Decoded PNGs by the address of their encoded bytes; failures are kept too,
// so a broken image is not decoded again every frame. The surfaces go with
// the map at exit when shutdown was never called.
struct ImageCache : std::unordered_map<const unsigned char*, cairo_surface_t*> {
  ~ImageCache() {
    for (auto& [data, surface] : *this) cairo_surface_destroy(surface);
  }
};
ImageCache g_images;

constexpr double kPi = 3.14159265358979323846;

// Cairo measures angles from the positive x axis, clockwise on a y-down surface, so 90 is taken
// off to put 0 at the top: 0 gives -pi/2 and 90 gives 0, which is 3 o'clock.
double rad(float degrees) { return (static_cast<double>(degrees) - 90.0) * kPi / 180.0; }

// Splits 0xAARRGGBB into the 0..1 channels cairo wants, alpha last and colour not premultiplied:
// 0x80FF0000 becomes red 1, green 0, blue 0, alpha 128/255.
void add_stop(cairo_pattern_t* p, double offset, uint32_t c) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                    (c & 0xff) / 255.0, ((c >> 24) & 0xff) / 255.0);
}

// Fills the current path with a vertical gradient from y0 to y1.
void fill_vgrad(double y0, double y1, uint32_t top, uint32_t bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(p, 0, top);
  add_stop(p, 1, bottom);
  cairo_set_source(g_cr, p);
  cairo_fill(g_cr);
  cairo_pattern_destroy(p);
}

// ---- [paths] ---------------------------------------------------------------

void round_rect_path(const Rect& r, float radius) {
  // Half the shorter side is the most a corner can take: 100 x 20 with radius 16 gets 10, which
  // makes the ends half circles.
  float rr = std::min({radius, g_radius_cap, r.w / 2, r.h / 2});
  // Written as a negated test so that a NaN radius also ends as a plain rectangle, as does a side
  // of 0 or less.
  if (!(rr > 0)) {
    cairo_rectangle(g_cr, r.x, r.y, r.w, r.h);
    return;
  }
  const double x = r.x, y = r.y, w = r.w, h = r.h, q = kPi / 2;
  // Keeps the first arc from being joined to a point already in the path. Each later arc begins
  // with a line from the end of the one before, which draws the straight sides, clockwise from the
  // top right corner.
  cairo_new_sub_path(g_cr);
  cairo_arc(g_cr, x + w - rr, y + rr, rr, -q, 0);
  cairo_arc(g_cr, x + w - rr, y + h - rr, rr, 0, q);
  cairo_arc(g_cr, x + rr, y + h - rr, rr, q, 2 * q);
  cairo_arc(g_cr, x + rr, y + rr, rr, 2 * q, 3 * q);
  cairo_close_path(g_cr);
}

// Reads the first pair unchecked, so n must be at least 1. The path is left open.
void points_path(const float* pts, int n) {
  cairo_move_to(g_cr, pts[0], pts[1]);
  for (int i = 1; i < n; ++i) cairo_line_to(g_cr, pts[2 * i], pts[2 * i + 1]);
}

}  // namespace

namespace internal {

cairo_t* current() { return g_cr; }

void set_color(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0,
                        ((c >> 24) & 0xff) / 255.0);
}

}  // namespace internal

using internal::set_color;

// ---- [context] -------------------------------------------------------------

void set_context(cairo_t* cr) { g_cr = cr; }

bool begin() { return g_cr != nullptr; }
void end() {}
void resize(int, int) {}

float set_radius_cap(float cap) {
  float old = g_radius_cap;
  g_radius_cap = cap;
  return old;
}

void shutdown() {
  for (auto& [data, surface] : g_images) cairo_surface_destroy(surface);
  // The map must be emptied once its surfaces are gone, or image_png would draw from freed ones
  // and the destructor would free them again.
  g_images.clear();
  internal::release_text();
  g_cr = nullptr;
}

// ---- [shapes] --------------------------------------------------------------

void clear(uint32_t color) {
  if (!g_cr) return;
  cairo_save(g_cr);
  // SOURCE overwrites pixels, alpha included, while cairo's default OVER would blend a translucent
  // colour with what is there. The save around it keeps the operator from leaking into later
  // drawing.
  cairo_set_operator(g_cr, CAIRO_OPERATOR_SOURCE);
  set_color(g_cr, color);
  cairo_paint(g_cr);
  cairo_restore(g_cr);
}

void fill_rect(const Rect& r, uint32_t color) {
  if (!g_cr) return;
  cairo_new_path(g_cr);
  cairo_rectangle(g_cr, r.x, r.y, r.w, r.h);
  set_color(g_cr, color);
  cairo_fill(g_cr);
}

void fill_round_rect(const Rect& r, float radius, uint32_t color) {
  if (!g_cr) return;
  cairo_new_path(g_cr);
  round_rect_path(r, radius);
  set_color(g_cr, color);
  cairo_fill(g_cr);
}

void stroke_round_rect(const Rect& r, float radius, uint32_t color, float width) {
  if (!g_cr) return;
  // A stroke spreads half its width to each side of its path: 100 x 40 with width 2 gives a 98 x
  // 38 path starting 1 unit in. The radius applies to this centre line.
  Rect in{r.x + width / 2, r.y + width / 2, r.w - width, r.h - width};
  cairo_new_path(g_cr);
  round_rect_path(in, radius);
  set_color(g_cr, color);
  cairo_set_line_width(g_cr, width);
  cairo_stroke(g_cr);
}

void fill_circle(float x, float y, float r, uint32_t color) {
  if (!g_cr || !(r > 0)) return;
  cairo_new_path(g_cr);
  cairo_arc(g_cr, x, y, r, 0, 2 * kPi);
  set_color(g_cr, color);
  cairo_fill(g_cr);
}

void stroke_circle(float x, float y, float r, uint32_t color, float width) {
  if (!g_cr || !(r > 0)) return;
  cairo_new_path(g_cr);
  cairo_arc(g_cr, x, y, r, 0, 2 * kPi);
  cairo_close_path(g_cr);
  set_color(g_cr, color);
  cairo_set_line_width(g_cr, width);
  cairo_stroke(g_cr);
}

void line(float x1, float y1, float x2, float y2, uint32_t color, float width) {
  if (!g_cr) return;
  cairo_new_path(g_cr);
  cairo_move_to(g_cr, x1, y1);
  cairo_line_to(g_cr, x2, y2);
  set_color(g_cr, color);
  cairo_set_line_width(g_cr, width);
  cairo_set_line_cap(g_cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(g_cr);
}

void fill_triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t color) {
  if (!g_cr) return;
  cairo_new_path(g_cr);
  cairo_move_to(g_cr, x1, y1);
  cairo_line_to(g_cr, x2, y2);
  cairo_line_to(g_cr, x3, y3);
  cairo_close_path(g_cr);
  set_color(g_cr, color);
  cairo_fill(g_cr);
}

void fill_polygon(const float* points, int n, uint32_t color) {
  if (!g_cr || !points || n <= 2) return;
  cairo_new_path(g_cr);
  points_path(points, n);
  cairo_close_path(g_cr);
  set_color(g_cr, color);
  cairo_fill(g_cr);
}

void polyline(const float* points, int n, uint32_t color, float width) {
  if (!g_cr || !points || n <= 1) return;
  cairo_new_path(g_cr);
  points_path(points, n);
  set_color(g_cr, color);
  cairo_set_line_width(g_cr, width);
  cairo_set_line_cap(g_cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(g_cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(g_cr);
}

void stroke_arc(float cx, float cy, float r, float from, float to, uint32_t color, float width) {
  if (!g_cr || !(r > 0) || !(to - from > 0)) return;
  cairo_new_path(g_cr);
  if (to - from >= 360) {
    cairo_arc(g_cr, cx, cy, r, 0, 2 * kPi);
  } else {
    cairo_set_line_cap(g_cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(g_cr, cx, cy, r, rad(from), rad(to));
  }
  set_color(g_cr, color);
  cairo_set_line_width(g_cr, width);
  cairo_stroke(g_cr);
}

void fill_arc_band(float cx, float cy, float r_in, float r_out, float from, float to, uint32_t color) {
  if (!g_cr || !(r_in < r_out) || !(from < to)) return;
  cairo_new_path(g_cr);
  cairo_arc(g_cr, cx, cy, r_out, rad(from), rad(to));
  // Going back along the inner radius lets cairo join the arcs with a straight edge at to; closing
  // the path adds the one at from.
  cairo_arc_negative(g_cr, cx, cy, r_in, rad(to), rad(from));
  cairo_close_path(g_cr);
  set_color(g_cr, color);
  cairo_fill(g_cr);
}

// ---- [gradients] -----------------------------------------------------------

void fill_rect_vgrad(const Rect& r, uint32_t top, uint32_t bottom) {
  if (!g_cr) return;
  cairo_new_path(g_cr);
  cairo_rectangle(g_cr, r.x, r.y, r.w, r.h);
  fill_vgrad(r.y, r.y + r.h, top, bottom);
}

void fill_round_rect_vgrad(const Rect& r, float radius, uint32_t top, uint32_t bottom) {
  if (!g_cr) return;
  cairo_new_path(g_cr);
  round_rect_path(r, radius);
  fill_vgrad(r.y, r.y + r.h, top, bottom);
}

void fill_circle_vgrad(float x, float y, float r, uint32_t top, uint32_t bottom) {
  if (!g_cr || !(r > 0)) return;
  cairo_new_path(g_cr);
  cairo_arc(g_cr, x, y, r, 0, 2 * kPi);
  fill_vgrad(y - r, y + r, top, bottom);
}

void fill_ring_vgrad(float x, float y, float r_in, float r_out, uint32_t top, uint32_t bottom) {
  if (!g_cr || !(r_in < r_out)) return;
  cairo_new_path(g_cr);
  cairo_arc(g_cr, x, y, r_out, 0, 2 * kPi);
  cairo_close_path(g_cr);
  // Starts the inner circle apart from the outer one; otherwise a line would link the two.
  cairo_new_sub_path(g_cr);
  cairo_arc_negative(g_cr, x, y, std::max(r_in, 0.0f), 2 * kPi, 0);
  cairo_close_path(g_cr);
  // Even-odd leaves out the points enclosed by both circles, which makes the hole. The rule is put
  // back by hand below because nothing is saved here.
  cairo_set_fill_rule(g_cr, CAIRO_FILL_RULE_EVEN_ODD);
  fill_vgrad(y - r_out, y + r_out, top, bottom);
  cairo_set_fill_rule(g_cr, CAIRO_FILL_RULE_WINDING);
}

void fill_under(const float* points, int n, float base_y, uint32_t top, uint32_t bottom) {
  if (!g_cr || !points || n <= 1) return;
  // y grows downwards, so the smallest y is the highest point: with base_y 100 and points at 70
  // and 40 the gradient runs from 40 to 100.
  float y0 = base_y;
  for (int i = 0; i < n; ++i) y0 = std::min(y0, points[2 * i + 1]);
  cairo_new_path(g_cr);
  cairo_move_to(g_cr, points[0], base_y);
  for (int i = 0; i < n; ++i) cairo_line_to(g_cr, points[2 * i], points[2 * i + 1]);
  cairo_line_to(g_cr, points[2 * (n - 1)], base_y);
  cairo_close_path(g_cr);
  fill_vgrad(y0, base_y, top, bottom);
}

void fill_ellipse_radial(float cx, float cy, float rx, float ry, uint32_t inner, uint32_t outer) {
  if (!g_cr || !(rx > 0) || !(ry > 0)) return;
  cairo_save(g_cr);
  cairo_new_path(g_cr);
  cairo_translate(g_cr, cx, cy);
  // In the scaled space the ellipse is a unit circle: with rx 50 and ry 20 the outer colour is
  // reached 50 units sideways and 20 units up or down.
  cairo_scale(g_cr, rx, ry);
  cairo_arc(g_cr, 0, 0, 1, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  add_stop(p, 0, inner);
  add_stop(p, 1, outer);
  // Cairo ties a pattern to the transform in force when it becomes the source, so this must come
  // before the restore.
  cairo_set_source(g_cr, p);
  cairo_fill(g_cr);
  cairo_pattern_destroy(p);
  cairo_restore(g_cr);
}

void fill_round_rect_hstops(const Rect& r, float radius, const uint32_t* colors, const float* stops, int n) {
  if (!g_cr || !colors || !stops || n <= 0) return;
  cairo_new_path(g_cr);
  round_rect_path(r, radius);
  // Stops are fractions of r.w: with r.x 10 and r.w 200, a stop at 0.25 lies at x = 60. Beyond the
  // first and last stop cairo carries on with their colours.
  cairo_pattern_t* p = cairo_pattern_create_linear(r.x, 0, r.x + r.w, 0);
  for (int i = 0; i < n; ++i) add_stop(p, stops[i], colors[i]);
  cairo_set_source(g_cr, p);
  cairo_fill(g_cr);
  cairo_pattern_destroy(p);
}

// ---- [clip] ----------------------------------------------------------------

void push_clip(const Rect& r) {
  if (!g_cr) return;
  // This save stays open until pop_clip. A new clip is intersected with the current one, so a
  // nested clip can only shrink the area.
  cairo_save(g_cr);
  cairo_new_path(g_cr);
  cairo_rectangle(g_cr, r.x, r.y, r.w, r.h);
  cairo_clip(g_cr);
}

void pop_clip() {
  if (g_cr) cairo_restore(g_cr);
}

void push_translate(float x, float y, float scale) {
  if (!g_cr) return;
  cairo_save(g_cr);
  // Moving before scaling keeps x and y in the caller's units: after (10, 20, 2) the point (5, 5)
  // lands at (20, 30).
  cairo_translate(g_cr, x, y);
  cairo_scale(g_cr, scale, scale);
}

void pop_translate() {
  if (g_cr) cairo_restore(g_cr);
}

// ---- [images] --------------------------------------------------------------

namespace {

struct PngSource {
  const unsigned char* data;
  size_t length;
  size_t pos;
};

cairo_status_t read_png(void* closure, unsigned char* out, unsigned int length) {
  auto* src = static_cast<PngSource*>(closure);
  // Subtracting cannot wrap because pos never exceeds length. A truncated PNG ends in a read error
  // instead of a read past the buffer.
  if (src->length - src->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::copy(src->data + src->pos, src->data + src->pos + length, out);
  src->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

// Looks up by address alone, so length counts only on a miss. A failed decode gives an error
// surface, not null; callers check its status. The cache owns the result.
cairo_surface_t* decoded(const unsigned char* data, size_t length) {
  auto it = g_images.find(data);
  if (it != g_images.end()) return it->second;
  PngSource src{data, length, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_png, &src);
  g_images.emplace(data, s);
  return s;
}

}  // namespace

void image_png(const unsigned char* data, size_t length, const Rect& r) {
  if (!g_cr || !data || !(r.w > 0) || !(r.h > 0)) return;
  cairo_surface_t* img = decoded(data, length);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) return;
  int iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
  if (iw <= 0 || ih <= 0) return;
  cairo_save(g_cr);
  cairo_translate(g_cr, r.x, r.y);
  // Maps image pixels to r: an image 64 pixels wide in an r 32 wide is scaled by 0.5.
  cairo_scale(g_cr, r.w / iw, r.h / ih);
  cairo_set_source_surface(g_cr, img, 0, 0);
  // The filter belongs to the source pattern, which the call above has just replaced, so it cannot
  // be set earlier.
  cairo_pattern_set_filter(cairo_get_source(g_cr), CAIRO_FILTER_GOOD);
  cairo_paint(g_cr);
  cairo_restore(g_cr);
}

// ---- [png output] ----------------------------------------------------------

bool paint_to_png(int w, int h, const std::string& path, const std::function<void()>& paint) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  g_cr = cr;
  if (paint) paint();
  // Cleared before the destroy so that no later drawing call reaches a dead context.
  g_cr = nullptr;
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace gfx
