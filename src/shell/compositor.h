// The compositor: two full-window cairo layers painted on the CPU only when
// the interface is dirty, and between them the per-frame live view drawn by
// the SDL renderer from a cache of small textures (tiles, glyph cells,
// sprites). Creates the renderer and reports the graphics device.
//
// UI thread only. Works on the shell's g_win, g_ren and ctx.k (state.h).
// Cairo's pixels are premultiplied; every cached texture and the overlay use
// a premultiplied "over" blend. A renderer that refuses that blend mode (the
// software renderer) gets straight-alpha copies instead, so both paths give
// the same colours.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "shell/state.h"
#include "ui/core/live_view.h"

namespace shell {

// Most textures the cache holds and the estimated bytes it may create before
// it is dropped whole.
inline constexpr std::size_t kCacheMaxTextures = 1200;
inline constexpr uint64_t kCacheMaxBytes = 0xA000000;  // 160 MiB

// A renderer for g_win: accelerated with vertical sync, else software; null
// (logged as "SDL_CreateRenderer: ...") when neither can be made. Logs the
// choice and sets up the blend mode for it.
SDL_Renderer* create_renderer();
// Chooses the blend mode of cached textures and the overlay for g_ren: the
// premultiplied "over" when the renderer takes it, else straight alpha.
void setup_blend();
// True when the premultiplied blend is in use (false: straight-alpha copies).
bool premultiplied_blend();
// Logs the renderer in use ("Grafik: Renderer ...") and hands it to the frame.
void report_gpu();

// (Re)creates the layer's surface and texture unless it is already w x h
// device pixels; opaque layers take no blending.
void layer_size(Layer& layer, int w, int h, bool opaque);
// Destroys the layer's surface and texture; size 0, not valid.
void reset_layer(Layer& layer);

// Paints one layer: gets (logical width, height) and returns whether it drew
// anything (the base layer's result is ignored).
using Painter = std::function<bool(int, int)>;
// Repaints the base, then the overlay layer at the logical size ceil(W) x
// ceil(H), sized to the renderer's output, and uploads them.
void repaint_layers(float W, float H, const Painter& base, const Painter& overlay);
// Clears the target to black and draws the base layer, the live view and the
// overlay layer. With an area (device pixels) only inside it, every pixel
// there as a whole compose gives it, the rest left as it was. The caller
// presents.
void compose(const ui::LiveView& view, const SDL_Rect* area = nullptr);

// Destroys every cached texture.
void clear_cache();
// Textures held by the cache.
std::size_t cache_count();
// Stores k as ctx.k and clears the cache when it differs from ctx.k by more than
// 1e-4; true when it changed.
bool apply_device_scale(double k);
// Device pixels per logical unit for a window of w x h units whose renderer
// output is pw pixels wide.
double device_scale(int w, int h, int pw);

// Cache keys; everything the painting depends on is in them.
std::string tile_key(const std::string& key, bool dark, double k, float w, float h);
// width: the cell's measured width (the texture is 6 units wider).
std::string glyph_key(const std::string& cell, bool bold, float width, float h, bool dark, double k,
                      float size);
std::string sprite_key(int id, float w, float h, bool dark, double k);

}  // namespace shell
