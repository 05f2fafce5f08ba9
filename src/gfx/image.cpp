/*
 * Offscreen pictures: an Image owns one cairo surface, which image_paint fills through a
 * short-lived context made current for gfx, and image_pixels then exposes as raw memory.
 */
#include <cairo.h>

#include "gfx/gfx.h"

namespace gfx {

struct Image {
  cairo_surface_t* surface = nullptr;
};

Image* image_new(int w, int h, double scale) {
  if (w < 1 || h < 1) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // A 200-pixel-wide image at scale 2 is 100 logical units wide.
  cairo_surface_set_device_scale(surface, scale, scale);
  return new Image{surface};
}

void image_free(Image* img) {
  if (!img) return;
  cairo_surface_destroy(img->surface);
  delete img;
}

void image_paint(Image* img, const std::function<void()>& paint) {
  if (!img) return;
  cairo_t* cr = cairo_create(img->surface);
  // Keeps the CLEAR operator from reaching what paint draws.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  set_context(cr);
  if (paint) paint();
  set_context(nullptr);
  cairo_destroy(cr);
  // Finishes pending drawing before the pixels are read directly.
  cairo_surface_flush(img->surface);
}

const uint32_t* image_pixels(const Image* img, int* stride) {
  *stride = cairo_image_surface_get_stride(img->surface);
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(img->surface));
}

}  // namespace gfx
