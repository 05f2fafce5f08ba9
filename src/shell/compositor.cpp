/*
 * Builds each frame from two painted layers with live elements between them. repaint_layers()
 * paints base and overlay into images and uploads them as textures; compose() copies the base,
 * draws clipped groups, fills, tiles, sprites and texts, and puts the overlay on top. Tiles,
 * sprites and glyphs come from a texture cache whose keys carry theme and scale, so a change of
 * either leads to a fresh painting. Everything draws through g_ren and scales by ctx.k.
 * setup_blend() has to run before textures are made, because its outcome decides their pixel
 * format and blend mode.
 */
#include "shell/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "base/logger.h"
#include "i18n/theme.h"
#include "shell/damage.h"
#include "ui/core/logo.h"

namespace shell {
namespace {

// Owns its textures, which belong to the renderer that made them: empty it with clear_cache()
// before that renderer is destroyed or replaced.
std::map<std::string, SDL_Texture*> g_cache;
uint64_t g_cache_bytes = 0;
SDL_BlendMode g_premul = SDL_BLENDMODE_BLEND;
// False when the renderer refused the premultiplied blend: textures are then
// uploaded as straight alpha and blended normally.
bool g_premul_ok = false;

// Logical units to device pixels, halves rounded away from zero: 10 at a scale of 1.25 is 12.5 and
// becomes 13.
int px(float v) { return static_cast<int>(std::lround(v * ctx.k)); }
int px_min1(float v) { return std::max(1, px(v)); }

// The size is rounded on its own, just as cached() sizes its textures, so the copy is not
// resampled. Rounding both edges instead would make a width of 10 at scale 1.25 come out as 13
// pixels at x = 1 but 12 at x = 2.
SDL_Rect dest(float x, float y, float w, float h) { return SDL_Rect{px(x), px(y), px_min1(w), px_min1(h)}; }

// Copies premultiplied pixels into the texture, undoing the premultiplication
// when the renderer blends straight alpha.
void upload(SDL_Texture* tex, const gfx::Image* img, int w, int h) {
  int stride = 0;
  const uint32_t* pixels = gfx::image_pixels(img, &stride);
  if (g_premul_ok) {
    SDL_UpdateTexture(tex, nullptr, pixels, stride);
    return;
  }
  std::vector<uint32_t> straight(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // The stride counts bytes and may include padding, so the row is found by byte arithmetic; the
    // output is packed without gaps.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint32_t out = 0;
      if (a == 255) {
        out = p;
      } else if (a > 0) {
        // Divides the colour by its alpha, rounded to nearest: 64 at alpha 128 becomes (16320 +
        // 64) / 128 = 128. The cap catches a channel larger than its alpha, which would spill into
        // the next one. Alpha 0 never gets here and stays 0, avoiding a division by zero.
        auto ch = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xff) * 255 + a / 2) / a) << shift; };
        out = (a << 24) | ch(16) | ch(8) | ch(0);
      }
      straight[static_cast<size_t>(y) * w + x] = out;
    }
  }
  SDL_UpdateTexture(tex, nullptr, straight.data(), w * 4);
}

// The cached texture for key, painted at the logical size w x h on a miss;
// null when it cannot be made (tried again at the next miss).
SDL_Texture* cached(const std::string& key, float w, float h, const std::function<void()>& paint) {
  // The key must name everything that alters the pixels, since a hit returns without calling
  // paint. A later miss may clear the cache, so use the returned texture before asking for
  // another.
  auto it = g_cache.find(key);
  if (it != g_cache.end()) return it->second;
  const int pw = px_min1(w), ph = px_min1(h);
  // Dropped whole before it would exceed its bound: cheap and rare.
  if (g_cache.size() >= kCacheMaxTextures || g_cache_bytes > kCacheMaxBytes) clear_cache();
  // Four bytes per pixel, widened before multiplying so that large sizes do not overflow int.
  g_cache_bytes += static_cast<uint64_t>(pw) * ph * 4;
  gfx::Image* img = gfx::image_new(pw, ph, ctx.k);
  if (!img) return nullptr;
  gfx::image_paint(img, paint);
  SDL_Texture* tex = SDL_CreateTexture(g_ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pw, ph);
  if (tex) {
    upload(tex, img, pw, ph);
    SDL_SetTextureBlendMode(tex, g_premul);
    // Only a texture that was really made is stored; a failure leaves no null entry to be found
    // next time.
    g_cache.emplace(key, tex);
  }
  gfx::image_free(img);
  return tex;
}

// True when the record's pixels reach the area being composed (always when
// the whole target is).
bool reaches(const SDL_Rect& r, const SDL_Rect* area) { return !area || SDL_HasIntersection(&r, area); }

// Colours are 0xAARRGGBB with straight alpha, so the normal blend is right here whatever the
// textures use. There is no area test: the clip rectangle set by compose() limits the fills.
void draw_fills(const std::vector<ui::Fill>& fills) {
  SDL_SetRenderDrawBlendMode(g_ren, SDL_BLENDMODE_BLEND);
  for (const ui::Fill& f : fills) {
    SDL_SetRenderDrawColor(g_ren, (f.color >> 16) & 0xff, (f.color >> 8) & 0xff, f.color & 0xff, f.color >> 24);
    const SDL_FRect r{static_cast<float>(f.rect.x * ctx.k), static_cast<float>(f.rect.y * ctx.k),
                      static_cast<float>(f.rect.w * ctx.k), static_cast<float>(f.rect.h * ctx.k)};
    SDL_RenderFillRectF(g_ren, &r);
  }
}

void draw_tiles(const std::vector<ui::Tile>& tiles, const SDL_Rect* area) {
  const bool dark = theme::dark();
  for (const ui::Tile& t : tiles) {
    // Tested before the cache is asked, so a tile out of reach costs neither painting nor a cache
    // slot.
    if (!reaches(bounds(t, ctx.k), area)) continue;
    const float w = t.rect.w, h = t.rect.h;
    auto paint = t.paint;
    SDL_Texture* tex = cached(tile_key(t.key, dark, ctx.k, w, h), w, h, [&] { paint(w, h); });
    if (!tex) continue;
    const SDL_Rect d = dest(t.rect.x, t.rect.y, w, h);
    SDL_RenderCopy(g_ren, tex, nullptr, &d);
  }
}

void draw_sprites(const std::vector<ui::Sprite>& sprites, const SDL_Rect* area) {
  const bool dark = theme::dark();
  for (const ui::Sprite& s : sprites) {
    if (!reaches(bounds(s, ctx.k), area)) continue;
    SDL_Texture* tex =
        cached(sprite_key(s.id, s.w, s.h, dark, ctx.k), s.w, s.h, [&] { ui::paint_sprite(s.id, s.w, s.h); });
    if (!tex) continue;
    const float a = std::clamp(s.alpha, 0.0f, 1.0f);
    // Premultiplied textures fade their colour with their alpha.
    const float c = g_premul_ok ? a : 1.0f;
    // At alpha 0.5 a red of 255 is modulated by 127 for premultiplied textures, but by the full
    // 255 for straight ones, where the alpha below does all the fading.
    SDL_SetTextureColorMod(tex, static_cast<Uint8>(((s.color >> 16) & 0xff) * c),
                           static_cast<Uint8>(((s.color >> 8) & 0xff) * c), static_cast<Uint8>((s.color & 0xff) * c));
    SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lroundf(a * 255)));
    // A sprite's position is its centre, which is also the point SDL turns it around when none is
    // given.
    const SDL_Rect d = dest(s.x - 0.5f * s.w, s.y - 0.5f * s.h, s.w, s.h);
    SDL_RenderCopyEx(g_ren, tex, nullptr, &d, s.angle, nullptr, SDL_FLIP_NONE);
    // The texture stays in the cache, so its modulation goes back to neutral.
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
  }
}

void draw_texts(const std::vector<ui::TextRun>& runs, const SDL_Rect* area) {
  const bool dark = theme::dark();
  for (const ui::TextRun& run : runs) {
    if (!reaches(bounds(run, ctx.k), area)) continue;
    // The three lists run in parallel; the shortest sets the count so that none is read past its
    // end.
    const size_t n = std::min({run.glyphs.size(), run.xs.size(), run.ws.size()});
    for (size_t i = 0; i < n; ++i) {
      const std::string& cell = run.glyphs[i];
      if (cell == " ") continue;
      // glyph_key() adds the same 6 to the width; change both together or the key no longer states
      // the texture's size.
      const float w = run.ws[i] + 6;
      SDL_Texture* tex = cached(glyph_key(cell, run.bold, run.ws[i], run.h, dark, ctx.k, run.size), w, run.h,
                                [&] { ui::paint_glyph(cell, run.size, run.ws[i], run.h, run.bold); });
      if (!tex) continue;
      // Colour is applied at the copy and is not part of the key, so one glyph texture serves runs
      // of every colour.
      SDL_SetTextureColorMod(tex, (run.color >> 16) & 0xff, (run.color >> 8) & 0xff, run.color & 0xff);
      const SDL_Rect d = dest(run.x + run.xs[i], run.y, w, run.h);
      SDL_RenderCopy(g_ren, tex, nullptr, &d);
    }
  }
}

void repaint(Layer& layer, int pw, int ph, bool opaque, int wi, int hi, const Painter& painter, bool* drew) {
  layer_size(layer, pw, ph, opaque);
  bool any = false;
  gfx::image_paint(layer.image, [&] { any = painter(wi, hi); });
  *drew = any;
  // An overlay whose painter drew nothing is not uploaded; its texture may hold an older picture,
  // which compose() skips because valid is false.
  if (layer.texture && layer.image && (opaque || any)) {
    // The base is copied without blending, so its pixels need no conversion to straight alpha.
    if (opaque) {
      int stride = 0;
      const uint32_t* pixels = gfx::image_pixels(layer.image, &stride);
      SDL_UpdateTexture(layer.texture, nullptr, pixels, stride);
    } else {
      upload(layer.texture, layer.image, layer.w, layer.h);
    }
  }
}

}  // namespace

SDL_Renderer* create_renderer() {
  std::string names;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  logger::info("Renderer zur Wahl: " + names);
  // The software renderer's frames go to X11 itself, area by area, instead of
  // through a texture SDL would draw whole with OpenGL for every present. The
  // environment variable still decides when set.
  const char* video = SDL_GetCurrentVideoDriver();
  // The hint has to be set before the renderer is created to have an effect on it.
  if (video && std::string(video) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* ren = SDL_CreateRenderer(g_win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!ren) ren = SDL_CreateRenderer(g_win, -1, SDL_RENDERER_SOFTWARE);
  if (!ren) {
    logger::error(std::string("SDL_CreateRenderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(ren, &info);
  const char* driver = SDL_GetCurrentVideoDriver();
  logger::info(std::string("Video: ") + (driver ? driver : "?") + ", Renderer " + (info.name ? info.name : "?") +
               ((info.flags & SDL_RENDERER_ACCELERATED) ? " (beschleunigt)" : " (Software!)"));
  // setup_blend() probes g_ren, so the new renderer stands in for a moment. The caller has to
  // store the returned one; the blend settings already describe it.
  SDL_Renderer* previous = g_ren;
  g_ren = ren;
  setup_blend();
  g_ren = previous;
  return ren;
}

// Source plus destination times (1 - source alpha): premultiplied red 128 at alpha 128 over white
// gives 128 + 127 = 255. SDL reports an unsupported mode only when it is set on a texture, hence
// the probe.
void setup_blend() {
  g_premul = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                        SDL_BLENDOPERATION_ADD);
  g_premul_ok = true;
  SDL_Texture* probe = SDL_CreateTexture(g_ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (probe) {
    if (SDL_SetTextureBlendMode(probe, g_premul) != 0) {
      g_premul = SDL_BLENDMODE_BLEND;
      g_premul_ok = false;
    }
    SDL_DestroyTexture(probe);
  }
}

bool premultiplied_blend() { return g_premul_ok; }

void report_gpu() {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(g_ren, &info);
  std::string name = info.name ? info.name : "?";
  if (!(info.flags & SDL_RENDERER_ACCELERATED)) name += " (software)";
  std::string gl;
  if (name.rfind("opengl", 0) == 0) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Fetched through SDL, so the program need not link OpenGL itself; the function or its answer
    // may be null, and gl then stays empty.
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      if (const unsigned char* s = get(kGlRenderer)) gl = reinterpret_cast<const char*>(s);
    }
  }
  logger::info("Grafik: Renderer " + name + (gl.empty() ? "" : ", GL_RENDERER " + gl));
  ui::set_gpu_info(name, gl);
}

void layer_size(Layer& layer, int w, int h, bool opaque) {
  // The opaque flag is not compared, so a layer must be sized with the same flag each time;
  // otherwise it keeps its old blend mode.
  if (layer.image && layer.w == w && layer.h == h && layer.scale == ctx.k) return;
  reset_layer(layer);
  layer.image = gfx::image_new(w, h, ctx.k);
  layer.texture = SDL_CreateTexture(g_ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (layer.texture) SDL_SetTextureBlendMode(layer.texture, opaque ? SDL_BLENDMODE_NONE : g_premul);
  layer.w = w;
  layer.h = h;
  layer.scale = ctx.k;
}

void reset_layer(Layer& layer) {
  if (layer.texture) SDL_DestroyTexture(layer.texture);
  gfx::image_free(layer.image);
  layer = Layer{};
}

void repaint_layers(float W, float H, const Painter& base, const Painter& overlay) {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(g_ren, &pw, &ph);
  // Rounded up so that a fractional last column or row is painted too: 1279.2 becomes 1280.
  const int wi = static_cast<int>(std::ceil(W)), hi = static_cast<int>(std::ceil(H));
  bool drew = false;
  repaint(g_base, pw, ph, true, wi, hi, base, &drew);
  g_base.valid = true;
  repaint(g_over, pw, ph, false, wi, hi, overlay, &drew);
  g_over.valid = drew;
}

// The drawing order is the stacking order. area is in device pixels; null composes the whole
// target.
void compose(const ui::LiveView& view, const SDL_Rect* area) {
  SDL_SetRenderDrawColor(g_ren, 0, 0, 0, 255);
  if (area) {
    // A clear ignores the clip rectangle; an opaque fill keeps to it.
    SDL_RenderSetClipRect(g_ren, area);
    SDL_SetRenderDrawBlendMode(g_ren, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(g_ren, area);
  } else {
    SDL_RenderClear(g_ren);
  }
  // The layers match the target pixel for pixel, so a part copies as itself.
  if (g_base.texture) SDL_RenderCopy(g_ren, g_base.texture, area, area);
  for (const ui::Clipped& c : view.clipped) {
    SDL_Rect clip = dest(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
    // An empty clip rectangle would switch clipping off.
    if (area && !SDL_IntersectRect(&clip, area, &clip)) continue;
    SDL_RenderSetClipRect(g_ren, &clip);
    if (!c.under.empty()) draw_fills(c.under);
    // Tiles are tested against the narrowed clip, so those scrolled out of their group are not
    // painted.
    draw_tiles(c.tiles, &clip);
    if (!c.over.empty()) draw_fills(c.over);
    // Back to the outer area; a null area switches clipping off.
    SDL_RenderSetClipRect(g_ren, area);
  }
  if (!view.fills.empty()) draw_fills(view.fills);
  draw_tiles(view.tiles, area);
  draw_sprites(view.sprites, area);
  draw_texts(view.texts, area);
  if (g_over.valid && g_over.texture) SDL_RenderCopy(g_ren, g_over.texture, area, area);
  if (area) SDL_RenderSetClipRect(g_ren, nullptr);
}

void clear_cache() {
  for (auto& [key, tex] : g_cache) SDL_DestroyTexture(tex);
  g_cache.clear();
  g_cache_bytes = 0;
}

std::size_t cache_count() { return g_cache.size(); }

// Compares with the scale in use, not the last one offered, so small steps add up until they
// count. Layers need no reset here: layer_size() sees the new scale and rebuilds them.
bool apply_device_scale(double k) {
  if (std::fabs(k - ctx.k) <= 1e-4) return false;
  ctx.k = k;
  clear_cache();
  return true;
}

// Device pixels per window unit times the view's own factor: 2000 pixels for a width of 1000 and a
// view factor of 1.25 give 2.5. A width of 0 counts as ratio 1.
double device_scale(int w, int h, int pw) {
  const double scale = w > 0 ? static_cast<double>(pw) / w : 1.0;
  return ui::view_for(w, h).k * scale;
}

// Key "a", dark, scale 1.25, 100 by 40 gives "a|1|1.2500|100.0x40.0". Only the suffix goes through
// the buffer, so a long key is not cut.
std::string tile_key(const std::string& key, bool dark, double k, float w, float h) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "|%d|%.4f|%.1fx%.1f", dark ? 1 : 0, k, w, h);
  return key + buf;
}

std::string glyph_key(const std::string& cell, bool bold, float width, float h, bool dark, double k, float size) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "-%d-%.1fx%.1f-%d-%.4f-%u", bold ? 1 : 0, width + 6, h, dark ? 1 : 0, k,
                static_cast<unsigned>(10 * size));
  return "g-" + cell + buf;
}

// Colour, alpha and angle are left out because draw_sprites() applies them at the copy; an
// animated sprite keeps reusing one texture.
std::string sprite_key(int id, float w, float h, bool dark, double k) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "sprite-%d-%.1fx%.1f-%d-%.4f-%u", id, w, h, dark ? 1 : 0, k, 0u);
  return buf;
}

}  // namespace shell
