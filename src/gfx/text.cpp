// Text half of gfx: the font cache, Pango layouts, drawing and measuring.
// Layouts are made per call; text drawn in layers and tiles is sized in
// logical units whatever the device scale, because the font size is absolute
// in user space.
#include <pango/pangocairo.h>

#include <cstdint>
#include <unordered_map>

#include "gfx/gfx.h"
#include "gfx/internal.h"

namespace gfx {
namespace {

// Measuring works without a drawing context (layout code runs before a
// layer is painted).
PangoContext* g_measure = nullptr;
// Key: (size x 100, truncated) x 2 + (1 when bold).
std::unordered_map<uint64_t, PangoFontDescription*> g_fonts;

const PangoFontDescription* font_for(float size, bool bold) {
  // A negative or NaN size must not reach the unsigned conversion.
  if (!(size > 0)) size = 0;
  uint64_t key = static_cast<uint64_t>(size * 100) * 2 + (bold ? 1 : 0);
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, "Sans");
  pango_font_description_set_weight(d, bold ? static_cast<PangoWeight>(600) : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(d, static_cast<double>(size) * PANGO_SCALE);
  g_fonts.emplace(key, d);
  return d;
}

// A layout with font and text set, on the drawing context or, with measure,
// on the measuring context. Null when that context is missing.
PangoLayout* make_layout(bool measure, const std::string& text, float size, bool bold, bool markup) {
  PangoLayout* l = nullptr;
  if (measure) {
    if (g_measure) l = pango_layout_new(g_measure);
  } else if (cairo_t* cr = internal::current()) {
    l = pango_cairo_create_layout(cr);
  }
  if (!l) return nullptr;
  pango_layout_set_font_description(l, font_for(size, bold));
  if (markup)
    pango_layout_set_markup(l, text.data(), static_cast<int>(text.size()));
  else
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
  return l;
}

int pango_units(float v) { return static_cast<int>(v * PANGO_SCALE); }

PangoAlignment pango_align(int align) {
  if (align == center) return PANGO_ALIGN_CENTER;
  if (align == right) return PANGO_ALIGN_RIGHT;
  return PANGO_ALIGN_LEFT;
}

void set_wrapping(PangoLayout* l, float width, float spacing) {
  pango_layout_set_width(l, pango_units(width));
  pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  if (spacing > 1) pango_layout_set_line_spacing(l, spacing);
}

float layout_height(PangoLayout* l) {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(l, &w, &h);
  return static_cast<float>(h);
}

// Shows one line placed in r by its logical extents, clipped to r.
void show_line(PangoLayout* l, const Rect& r, int align, bool vcenter) {
  cairo_t* cr = internal::current();
  PangoRectangle ink, logical;
  pango_layout_get_extents(l, &ink, &logical);
  const float ex = static_cast<float>(logical.x) / PANGO_SCALE;
  const float ey = static_cast<float>(logical.y) / PANGO_SCALE;
  const float lw = static_cast<float>(logical.width) / PANGO_SCALE;
  const float lh = static_cast<float>(logical.height) / PANGO_SCALE;
  float x = r.x;
  if (align == center)
    x = r.x + (r.w - lw) / 2;
  else if (align == right)
    x = r.x + r.w - lw;
  float y = vcenter ? r.y + (r.h - lh) / 2 : r.y;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_clip(cr);
  cairo_move_to(cr, x - ex, y - ey);
  pango_cairo_show_layout(cr, l);
  cairo_restore(cr);
}

// Shows a wrapped layout from r's top-left corner, clipped to r.
void show_block(PangoLayout* l, const Rect& r) {
  cairo_t* cr = internal::current();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_clip(cr);
  cairo_move_to(cr, r.x, r.y);
  pango_cairo_show_layout(cr, l);
  cairo_restore(cr);
}

}  // namespace

namespace internal {

void release_text() {
  for (auto& [key, d] : g_fonts) pango_font_description_free(d);
  g_fonts.clear();
  if (g_measure) g_object_unref(g_measure);
  g_measure = nullptr;
}

}  // namespace internal

bool init(void*) {
  if (g_measure) return true;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (!map) return false;
  g_measure = pango_font_map_create_context(map);
  return g_measure != nullptr;
}

void text(const Rect& r, const std::string& s, float size, uint32_t color, int align, bool bold,
          bool vcenter) {
  if (s.empty()) return;
  PangoLayout* l = make_layout(false, s, size, bold, false);
  if (!l) return;
  pango_layout_set_single_paragraph_mode(l, TRUE);
  internal::set_color(internal::current(), color);
  show_line(l, r, align, vcenter);
  g_object_unref(l);
}

void text_ellipsized(const Rect& r, const std::string& s, float size, uint32_t color, int align, bool bold,
                     int where) {
  if (s.empty() || r.w <= 4) return;
  PangoLayout* l = make_layout(false, s, size, bold, false);
  if (!l) return;
  pango_layout_set_single_paragraph_mode(l, TRUE);
  pango_layout_set_width(l, pango_units(r.w));
  pango_layout_set_ellipsize(l, where == at_start    ? PANGO_ELLIPSIZE_START
                                : where == in_middle ? PANGO_ELLIPSIZE_MIDDLE
                                                     : PANGO_ELLIPSIZE_END);
  internal::set_color(internal::current(), color);
  show_line(l, r, align, true);
  g_object_unref(l);
}

float text_wrapped(const Rect& r, const std::string& s, float size, uint32_t color, int align) {
  if (s.empty()) return 0;
  PangoLayout* l = make_layout(false, s, size, false, false);
  if (!l) return 0;
  set_wrapping(l, r.w, 0);
  pango_layout_set_alignment(l, pango_align(align));
  internal::set_color(internal::current(), color);
  show_block(l, r);
  float h = layout_height(l);
  g_object_unref(l);
  return h;
}

float text_wrapped_markup(const Rect& r, const std::string& markup, float size, uint32_t color,
                          float spacing) {
  if (markup.empty()) return 0;
  PangoLayout* l = make_layout(false, markup, size, false, true);
  if (!l) return 0;
  set_wrapping(l, r.w, spacing);
  internal::set_color(internal::current(), color);
  show_block(l, r);
  float h = layout_height(l);
  g_object_unref(l);
  return h;
}

float wrapped_height(const std::string& s, float size, float width) {
  if (s.empty()) return 0;
  PangoLayout* l = make_layout(true, s, size, false, false);
  if (!l) return 0;
  set_wrapping(l, width, 0);
  float h = layout_height(l);
  g_object_unref(l);
  return h;
}

float wrapped_height_markup(const std::string& markup, float size, float width, float spacing) {
  if (markup.empty()) return 0;
  PangoLayout* l = make_layout(true, markup, size, false, true);
  if (!l) return 0;
  set_wrapping(l, width, spacing);
  float h = layout_height(l);
  g_object_unref(l);
  return h;
}

float text_width(const std::string& s, float size, bool bold) {
  if (s.empty()) return 0;
  PangoLayout* l = make_layout(internal::current() == nullptr, s, size, bold, false);
  if (!l) return 0;
  pango_layout_set_single_paragraph_mode(l, TRUE);
  int w = 0, h = 0;
  pango_layout_get_size(l, &w, &h);
  g_object_unref(l);
  return static_cast<float>(w) / PANGO_SCALE;
}

int fit_chars(const std::string& s, float size, float width) {
  size_t n = s.size();
  while (n > 0) {
    if (text_width(s.substr(0, n), size, false) <= width) return static_cast<int>(n);
    --n;
    // Never cut inside a UTF-8 sequence.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
  }
  return 0;
}

}  // namespace gfx
