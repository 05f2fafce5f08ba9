// A cairo image surface as the drawing context of gfx, for painting
// without a window and reading pixels back.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gfx/gfx.h"

namespace gfx_test {

// An ARGB32 image made the drawing context for the test's lifetime; the
// device scale maps logical units to pixels as the shell does.
struct Canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  int w, h;

  Canvas(int width, int height, double scale = 1) : w(width), h(height) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_set_device_scale(surface, scale, scale);
    cr = cairo_create(surface);
    gfx::set_context(cr);
  }
  ~Canvas() {
    gfx::set_context(nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  // Premultiplied 0xAARRGGBB of device pixel (x, y).
  uint32_t px(int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
  int alpha(int x, int y) { return static_cast<int>(px(x, y) >> 24); }

  // Sum of the alpha of a pixel block, in whole pixels (255 = one pixel).
  double coverage(int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += alpha(x, y) / 255.0;
    return sum;
  }

  // Columns and rows holding any painted pixel; false when the image is empty.
  bool ink_box(int* x0, int* y0, int* x1, int* y1) {
    *x0 = w, *y0 = h, *x1 = -1, *y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (alpha(x, y) > 0) {
          *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
          *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
        }
    return *x1 >= 0;
  }
};

}  // namespace gfx_test
