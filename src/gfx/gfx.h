// Immediate-mode drawing over one current cairo context, in logical units.
// The only place of the program that talks to cairo and pango: widgets,
// screens, tiles, sprites and the icon all draw through these calls, and the
// context's device scale maps logical units to pixels.
//
// UI thread only; the module state is not synchronised.
// Colours are 0xAARRGGBB. Every drawing call does nothing while no context is
// set; the text-measuring calls keep working through a measuring context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

typedef struct _cairo cairo_t;

namespace gfx {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

// Horizontal placement of text; functions take it as int, and any other value
// acts as left.
enum Align : int { left = 0, center = 1, right = 2 };

// Where a too-long line is shortened; any other value acts as at_end.
enum Ellipsize : int { at_end = 0, at_start = 1, in_middle = 2 };

// ---- context ---------------------------------------------------------------

// Makes cr the drawing context (null allowed: drawing then does nothing).
// The caller owns cr and must reset the context before destroying it.
void set_context(cairo_t* cr);
// Creates the measuring context from the default PangoCairo font map; false
// when it cannot be had. The argument is ignored. Calling it again is harmless.
bool init(void* unused);
// Frees fonts, decoded images and the measuring context; the current context
// becomes null. init may be called again afterwards.
void shutdown();
// True when a drawing context is set.
bool begin();
// Kept for the shell's frame protocol; they do nothing.
void end();
void resize(int w, int h);
// Sets the upper limit of every corner radius and returns the previous one
// (initially 1e9, which limits nothing).
float set_radius_cap(float cap);

// Paints w x h pixels with paint() into a fresh transparent ARGB32 image (the
// drawing context while paint runs; reset to none afterwards) and writes it to
// path as PNG. False when the image cannot be made or the file not written.
bool paint_to_png(int w, int h, const std::string& path, const std::function<void()>& paint);

// ---- shapes ----------------------------------------------------------------
// Rounded rectangles use r = min(radius, cap, w/2, h/2); r <= 0 is a plain
// rectangle. Arc angles are degrees with 0 at 12 o'clock, growing clockwise.

// Replaces every pixel inside the current clip by the colour.
void clear(uint32_t color);
void fill_rect(const Rect& r, uint32_t color);
void fill_round_rect(const Rect& r, float radius, uint32_t color);
// Outline of r inset by width/2 on every side, so the stroke stays inside r.
void stroke_round_rect(const Rect& r, float radius, uint32_t color, float width);
// Nothing when r <= 0.
void fill_circle(float x, float y, float r, uint32_t color);
void stroke_circle(float x, float y, float r, uint32_t color, float width);
// Round caps.
void line(float x1, float y1, float x2, float y2, uint32_t color, float width);
void fill_triangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t color);
// points holds n (x, y) pairs. Nothing when n <= 2.
void fill_polygon(const float* points, int n, uint32_t color);
// Open, round caps and joins. Nothing when n <= 1.
void polyline(const float* points, int n, uint32_t color, float width);
// Nothing when r <= 0 or to - from <= 0; a span of 360 or more is the full
// circle.
void stroke_arc(float cx, float cy, float r, float from, float to, uint32_t color, float width);
// Filled annular sector; nothing when r_in >= r_out or from >= to.
void fill_arc_band(float cx, float cy, float r_in, float r_out, float from, float to, uint32_t color);

// ---- gradients -------------------------------------------------------------
// Vertical gradients run from the top colour at the shape's top to the bottom
// colour at its bottom.

void fill_rect_vgrad(const Rect& r, uint32_t top, uint32_t bottom);
void fill_round_rect_vgrad(const Rect& r, float radius, uint32_t top, uint32_t bottom);
// Nothing when r <= 0.
void fill_circle_vgrad(float x, float y, float r, uint32_t top, uint32_t bottom);
// Nothing when r_in >= r_out.
void fill_ring_vgrad(float x, float y, float r_in, float r_out, uint32_t top, uint32_t bottom);
// The area between the polyline of n points and y = base_y; the gradient runs
// from the highest point (or base_y) down to base_y. Nothing when n <= 1.
void fill_under(const float* points, int n, float base_y, uint32_t top, uint32_t bottom);
// Radial gradient from inner at the centre to outer at the rim; nothing when
// rx <= 0 or ry <= 0.
void fill_ellipse_radial(float cx, float cy, float rx, float ry, uint32_t inner, uint32_t outer);
// Horizontal gradient of n stops (colors[i] at stops[i], 0 left edge, 1 right
// edge). Nothing when n <= 0.
void fill_round_rect_hstops(const Rect& r, float radius, const uint32_t* colors, const float* stops, int n);

// ---- clip and transform ----------------------------------------------------
// Both push a save of the drawing state onto one stack, so pushes and pops
// must nest.

void push_clip(const Rect& r);
void pop_clip();
// Moves the origin to (x, y), then scales both axes by scale.
void push_translate(float x, float y, float scale);
void pop_translate();

// ---- text ------------------------------------------------------------------
// Family "Sans", weight 600 when bold else 400; sizes are font sizes in
// logical units. Empty text draws nothing and measures 0. Text that is not
// valid UTF-8 is drawn and measured with U+FFFD for each bad byte (NUL
// included); valid text is used unchanged.

// One line placed by its logical extents (align), vertically centred in r
// when vcenter, else with its top at r.y; clipped to r.
void text(const Rect& r, const std::string& text, float size, uint32_t color, int align, bool bold,
          bool vcenter);
// One line shortened with an ellipsis to r.w (where: Ellipsize), vertically
// centred, clipped. Nothing when r.w <= 4.
void text_ellipsized(const Rect& r, const std::string& text, float size, uint32_t color, int align,
                     bool bold, int where);
// Plain text wrapped to r.w (inside a word only when it alone does not fit),
// drawn from r's top-left corner, clipped; returns the height of the whole
// laid-out text in whole units.
float text_wrapped(const Rect& r, const std::string& text, float size, uint32_t color, int align);
// Pango markup wrapped to r.w, left-aligned, line-spacing factor spacing when
// above 1; clipped; returns its height.
float text_wrapped_markup(const Rect& r, const std::string& markup, float size, uint32_t color,
                          float spacing);
// Heights the two calls above would return, measured without drawing; 0
// without a measuring context.
float wrapped_height(const std::string& text, float size, float width);
float wrapped_height_markup(const std::string& markup, float size, float width, float spacing);
// Width of the text on one line; 0 for empty text, or with neither a drawing
// nor a measuring context. One-line layouts are cached until shutdown, so
// measuring a label, drawing it with text or text_ellipsized and painting
// it again lay it out once.
float text_width(const std::string& text, float size, bool bold);
// Pango layouts made since start, for benchmarks and tests of the cache.
uint64_t layouts_made();
// Bytes of the longest prefix (ending on a code-point boundary) whose regular
// width is not above width.
int fit_chars(const std::string& text, float size, float width);

// ---- images ----------------------------------------------------------------

// A CPU picture of w x h device pixels (premultiplied ARGB32, native byte
// order), drawn in logical units at a device scale: the window's layers and
// cached textures are painted into these.
struct Image;
// Null when the pixels cannot be had (w or h below 1, no memory).
Image* image_new(int w, int h, double scale);
// Null allowed.
void image_free(Image* img);
// Clears img to transparent and runs paint with img as the drawing context;
// the context is none afterwards.
void image_paint(Image* img, const std::function<void()>& paint);
// The pixels as painted; *stride gets the bytes per row. Valid until the next
// paint or image_free.
const uint32_t* image_pixels(const Image* img, int* stride);

// Draws an in-memory PNG scaled into r. Decoded once per data address and kept
// until shutdown, so the bytes must stay at that address; a PNG that cannot
// be decoded draws nothing.
void image_png(const unsigned char* data, size_t length, const Rect& r);

}  // namespace gfx
