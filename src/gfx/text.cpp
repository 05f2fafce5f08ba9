// Text half of gfx: the font cache, Pango layouts, drawing and measuring.
// Layouts are made per call; text drawn in layers and tiles is sized in
// logical units whatever the device scale, because the font size is absolute
// in user space. Single-line layouts (plain and ellipsized) are kept in a
// cache on two shared Pango contexts, one for drawing and one for
// measuring: a label measured and then drawn is laid out once, and a repaint
// of unchanged text lays out nothing. The drawing context is brought up to
// date with the cairo context before each use; Pango re-lays out a cached
// layout by itself when its context changed (another scale or transform).
// Wrapped text is laid out per call.
// Pango takes only valid UTF-8: every call passes its text through
// valid_text first, so outside names with bad bytes show U+FFFD.
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdint>
#include <string_view>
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

// Drawing context shared by every layout drawn; updated from the cairo
// context before each use.
PangoContext* g_draw = nullptr;
uint64_t g_layouts_made = 0;

// Single-line layouts by text, font, ellipsis width (-1 for none) and
// context. Emptied when it grows past kLayoutCacheMax, so a long session
// cannot grow it without bound.
struct LayoutKey {
  std::string text;
  uint64_t font;
  int width;
  int where;
  bool measure;
  bool operator==(const LayoutKey&) const = default;
};
struct LayoutKeyHash {
  size_t operator()(const LayoutKey& k) const {
    size_t h = std::hash<std::string_view>()(k.text);
    for (uint64_t v : {k.font, static_cast<uint64_t>(k.width), static_cast<uint64_t>(k.where),
                       static_cast<uint64_t>(k.measure)})
      h = (h ^ v) * 0x100000001b3ull;
    return h;
  }
};
constexpr size_t kLayoutCacheMax = 2048;
// Longer texts (a long field, a prefix loop over one) are laid out per call
// in one scratch slot, so they neither fill the cache nor flush it.
constexpr size_t kCachedTextMax = 512;
std::unordered_map<LayoutKey, PangoLayout*, LayoutKeyHash> g_layouts;
PangoLayout* g_scratch = nullptr;

void drop_layouts() {
  for (auto& [key, l] : g_layouts) g_object_unref(l);
  g_layouts.clear();
  if (g_scratch) g_object_unref(g_scratch);
  g_scratch = nullptr;
}

uint64_t font_key(float size, bool bold) {
  // A negative or NaN size must not reach the unsigned conversion.
  if (!(size > 0)) size = 0;
  return static_cast<uint64_t>(size * 100) * 2 + (bold ? 1 : 0);
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF, no NUL, which Pango also refuses), or 0.
size_t valid_sequence(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = at(i);
  if (b != 0 && b < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

// text itself when it is valid UTF-8, else a copy in *fixed with every bad
// byte replaced by U+FFFD.
const std::string& valid_text(const std::string& text, std::string* fixed) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t n = valid_sequence(text, i);
    if (n == 0) break;
    i += n;
  }
  if (i == text.size()) return text;
  fixed->assign(text, 0, i);
  while (i < text.size()) {
    const size_t n = valid_sequence(text, i);
    if (n == 0) {
      *fixed += "\xEF\xBF\xBD";
      ++i;
    } else {
      fixed->append(text, i, n);
      i += n;
    }
  }
  return *fixed;
}

const PangoFontDescription* font_for(float size, bool bold) {
  if (!(size > 0)) size = 0;
  const uint64_t key = font_key(size, bold);
  auto it = g_fonts.find(key);
  if (it != g_fonts.end()) return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, "Sans");
  pango_font_description_set_weight(d, bold ? static_cast<PangoWeight>(600) : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(d, static_cast<double>(size) * PANGO_SCALE);
  g_fonts.emplace(key, d);
  return d;
}

// The default font map, once its fontconfig set-up has finished. Pango runs
// that set-up on a thread of its own, which reads the environment: returning
// before it ends would let a later setenv (the window shell sets SDL's class
// name, tests set HOME) race with it.
PangoFontMap* font_map() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (map && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(map));
  return map;
}

// A layout with font and text set, on the drawing context or, with measure,
// on the measuring context. Null when that context is missing.
PangoLayout* make_layout(bool measure, const std::string& raw, float size, bool bold, bool markup) {
  std::string fixed;
  const std::string& text = valid_text(raw, &fixed);
  PangoLayout* l = nullptr;
  if (measure) {
    if (g_measure) l = pango_layout_new(g_measure);
  } else if (cairo_t* cr = internal::current()) {
    if (!g_draw) g_draw = pango_font_map_create_context(font_map());
    pango_cairo_update_context(cr, g_draw);
    l = pango_layout_new(g_draw);
  }
  if (!l) return nullptr;
  ++g_layouts_made;
  pango_layout_set_font_description(l, font_for(size, bold));
  if (markup)
    pango_layout_set_markup(l, text.data(), static_cast<int>(text.size()));
  else
    pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
  return l;
}

int pango_units(float v) { return static_cast<int>(v * PANGO_SCALE); }

// The cached single-line layout of text, on the drawing context when one is
// set (else the measuring one), shortened to width at where when width >= 0.
// Owned by the cache (or the scratch slot); valid until the next call. Null
// without a context.
PangoLayout* line_layout(const std::string& text, float size, bool bold, float width, int where) {
  cairo_t* cr = internal::current();
  const bool measure = cr == nullptr;
  LayoutKey key{text, font_key(size, bold), width < 0 ? -1 : pango_units(width), width < 0 ? 0 : where, measure};
  auto it = g_layouts.find(key);
  if (it != g_layouts.end()) {
    if (cr) pango_cairo_update_context(cr, g_draw);
    return it->second;
  }
  PangoLayout* l = make_layout(measure, text, size, bold, false);
  if (!l) return nullptr;
  pango_layout_set_single_paragraph_mode(l, TRUE);
  if (width >= 0) {
    pango_layout_set_width(l, key.width);
    pango_layout_set_ellipsize(l, where == at_start    ? PANGO_ELLIPSIZE_START
                                  : where == in_middle ? PANGO_ELLIPSIZE_MIDDLE
                                                       : PANGO_ELLIPSIZE_END);
  }
  if (key.text.size() > kCachedTextMax) {
    if (g_scratch) g_object_unref(g_scratch);
    g_scratch = l;
    return l;
  }
  if (g_layouts.size() >= kLayoutCacheMax) drop_layouts();
  g_layouts.emplace(std::move(key), l);
  return l;
}

float line_width(PangoLayout* l) {
  int w = 0, h = 0;
  pango_layout_get_size(l, &w, &h);
  return static_cast<float>(w) / PANGO_SCALE;
}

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
  drop_layouts();
  if (g_draw) g_object_unref(g_draw);
  g_draw = nullptr;
  if (g_measure) g_object_unref(g_measure);
  g_measure = nullptr;
}

}  // namespace internal

bool init(void*) {
  if (g_measure) return true;
  PangoFontMap* map = font_map();
  if (!map) return false;
  g_measure = pango_font_map_create_context(map);
  return g_measure != nullptr;
}

void text(const Rect& r, const std::string& s, float size, uint32_t color, int align, bool bold,
          bool vcenter) {
  if (s.empty() || !internal::current()) return;
  PangoLayout* l = line_layout(s, size, bold, -1, 0);
  if (!l) return;
  internal::set_color(internal::current(), color);
  show_line(l, r, align, vcenter);
}

void text_ellipsized(const Rect& r, const std::string& s, float size, uint32_t color, int align, bool bold,
                     int where) {
  if (s.empty() || r.w <= 4 || !internal::current()) return;
  // Text that fits is drawn from the plain layout its measuring already made.
  PangoLayout* l = line_layout(s, size, bold, -1, 0);
  if (l && line_width(l) > r.w) l = line_layout(s, size, bold, r.w, where);
  if (!l) return;
  internal::set_color(internal::current(), color);
  show_line(l, r, align, true);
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
  PangoLayout* l = line_layout(s, size, bold, -1, 0);
  return l ? line_width(l) : 0;
}

uint64_t layouts_made() { return g_layouts_made; }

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
