#include "i18n/theme.h"

#include <cmath>

namespace theme {
namespace {

// Rows marked "unused" are not read by the interface but keep both palettes
// indexed alike.
constexpr uint32_t kDark[kColorCount] = {
    0xff1e1e1e,  //  0 window background
    0xff1e1e1e,  //  1 unused
    0xff282828,  //  2 surface of panels, cards and dialogs
    0xff282828,  //  3 second surface, scrollbar tracks
    0xff3e3e3e,  //  4 borders and separators
    0x00ffffff,  //  5 unused
    0xffd8d8d8,  //  6 normal text
    0xff9a9a9a,  //  7 secondary text
    0xfff4f4f4,  //  8 strong text
    0xff5b9bea,  //  9 accent
    0x335b9bea,  // 10 unused
    0xff141414,  // 11 unused
    0xff4a4a4a,  // 12 unused
    0xffe9e9e9,  // 13 unused
    0xff8e8e8e,  // 14 unused
    0xff4a4a4a,  // 15 unused
    0xff202020,  // 16 unused
    0x14ffffff,  // 17 unused
    0x33ffffff,  // 18 unused
    0xff262626,  // 19 unused
    0xff5dbb63,  // 20 green of kept files
    0xff4a4a4a,  // 21 unused
    0xff333333,  // 22 control background
    0xff3d4148,  // 23 hovered control background
    0xff1a1a1a,  // 24 text-field and list background
    0xffe0a030,  // 25 warning
    0xfff0605a,  // 26 error
    0x99000000,  // 27 modal shade
};

constexpr uint32_t kLight[kColorCount] = {
    0xffececec,  //  0 window background
    0xffececec,  //  1 unused
    0xffffffff,  //  2 surface of panels, cards and dialogs
    0xffffffff,  //  3 second surface, scrollbar tracks
    0xffc6c6c6,  //  4 borders and separators
    0x00ffffff,  //  5 unused
    0xff1f1f1f,  //  6 normal text
    0xff5c5c5c,  //  7 secondary text
    0xff000000,  //  8 strong text
    0xff1f5fbf,  //  9 accent
    0x331f5fbf,  // 10 unused
    0xff2a2a2a,  // 11 unused
    0xffb4b4b4,  // 12 unused
    0xffffffff,  // 13 unused
    0xffb9b9b9,  // 14 unused
    0xff7a7a7a,  // 15 unused
    0xff8a8a8a,  // 16 unused
    0x14000000,  // 17 unused
    0x40000000,  // 18 unused
    0xffe1e1e1,  // 19 unused
    0xff2e7d32,  // 20 green of kept files
    0xff9a9a9a,  // 21 unused
    0xfff6f6f6,  // 22 control background
    0xffe3e9f2,  // 23 hovered control background
    0xffffffff,  // 24 text-field and list background
    0xff9a6700,  // 25 warning
    0xffc42b1c,  // 26 error
    0x66000000,  // 27 modal shade
};

// Rows of the palettes by what they are for; the extra colours follow.
constexpr Palette palette_of(const uint32_t* c, bool dark) {
  Palette p{};
  p.window = c[0];
  p.surface = c[2];
  p.surface_alt = c[3];
  p.border = c[4];
  p.text = c[6];
  p.text_dim = c[7];
  p.text_strong = c[8];
  p.accent = c[9];
  p.keep = c[20];
  p.control = c[22];
  p.control_hover = c[23];
  p.field = c[24];
  p.warning = c[25];
  p.error = c[26];
  p.shade = c[27];
  p.mark = dark ? 0xfff0804a : 0xffc2410c;
  p.track = dark ? 0xff454545 : 0xffd6d6d6;
  p.danger = dark ? 0xffd0453a : 0xffc42b1c;
  p.card_border = dark ? 0xff4a4a4a : 0xffa8a8a8;
  p.dialog_shadow = dark ? 0x70000000 : 0x30000000;
  p.popup_shadow = dark ? 0x60000000 : 0x28000000;
  p.toast_shadow = dark ? 0x60000000 : 0x22000000;
  p.dialog_head = dark ? 0xff303030 : 0xfff4f4f4;
  p.band = dark ? 0xff2b2b2b : 0xfff7f7f7;
  p.sidebar = dark ? 0xff242424 : 0xfff4f4f4;
  p.console = dark ? 0xff0b0f15 : 0xff1b2230;
  p.console_text = 0xffe6edf5;
  p.console_hint = 0xffb8c2d0;
  p.check_border = dark ? 0xff6a6a6a : 0xff8a8a8a;
  p.on_accent = 0xffffffff;
  p.on_light = 0xff10151c;
  p.banner = dark ? 0xff3a2f1a : 0xfffff6e0;
  p.banner_shadow = 0x40000000;
  p.renamed = dark ? 0xffe9fff3 : 0xff0b5b36;
  p.white = 0xffffffff;
  p.black = 0xff000000;
  const uint32_t dark_kinds[6] = {0xff6a9fd8, 0xffd88a5a, 0xff9c8cc8, 0xffcdb050, 0xff79ae6e, 0xff8c8c8c};
  const uint32_t light_kinds[6] = {0xff2f6db5, 0xffb8612c, 0xff6e5da8, 0xffb08a17, 0xff4c8a3f, 0xff7a7a7a};
  for (int i = 0; i < 6; ++i) p.category[i] = dark ? dark_kinds[i] : light_kinds[i];
  return p;
}

constexpr Palette kDarkPalette = palette_of(kDark, true);
constexpr Palette kLightPalette = palette_of(kLight, false);

constexpr LogoColors kLogo = {
    .tile_rim_top = 0xffe9edf2,
    .tile_rim_bottom = 0xff3a424e,
    .tile_top = 0xff1b2430,
    .tile_bottom = 0xff080b10,
    .back_card_top = 0xff5be0ee,
    .back_card_bottom = 0xff1186a0,
    .front_card_top = 0xff6eeda9,
    .front_card_bottom = 0xff128e57,
    .card_shadow = 0x66000000,
    .card_sheen_top = 0x40ffffff,
    .card_sheen_bottom = 0x14ffffff,
    .card_top_edge = 0x90ffffff,
    .card_bottom_edge = 0x50000000,
    .card_lines = 0x66ffffff,
    .handle_shadow = 0x80000000,
    .handle = 0xffe8ecf1,
    .lens_shadow = 0x80000000,
    .rim_top = 0xffffffff,
    .rim_bottom = 0xffb8c2ce,
    .lens = 0xff0d1218,
    .glint = 0x60ffffff,
    .glint_edge = 0x00ffffff,
    .lens_mark = 0xff6eeda9,
    .white = 0xffffffff,
    .spark_glow = 0xa0ffffff,
    .spark_glow_edge = 0x00ffffff,
};

bool g_dark = true;

}  // namespace

const uint32_t* colors() { return g_dark ? kDark : kLight; }

void set_dark(bool dark) { g_dark = dark; }

bool dark() { return g_dark; }

const Palette& palette() { return g_dark ? kDarkPalette : kLightPalette; }

const LogoColors& logo_colors() { return kLogo; }

uint32_t mix(uint32_t a, uint32_t b, float t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float ca = static_cast<float>((a >> shift) & 0xff);
    float cb = static_cast<float>((b >> shift) & 0xff);
    long v = std::lroundf(ca + (cb - ca) * t);
    out |= static_cast<uint32_t>(v & 0xff) << shift;
  }
  return out;
}

uint32_t with_alpha(uint32_t c, float a) {
  uint32_t alpha = 0;
  if (a > 1) {
    alpha = 255;
  } else if (a >= 0) {
    alpha = static_cast<uint32_t>(std::lroundf(255 * a));
  }
  return (alpha << 24) | (c & 0x00ffffff);
}

uint32_t write_color() { return g_dark ? 0xffffb04a : 0xffd9780f; }
uint32_t write_color_hi() { return g_dark ? 0xffff4d5e : 0xffd32f45; }
uint32_t read_color() { return g_dark ? 0xff3fe08c : 0xff12a35a; }
uint32_t read_color_hi() { return g_dark ? 0xff1fc8d8 : 0xff0a8c9e; }

}  // namespace theme
