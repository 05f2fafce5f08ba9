// Where a frame's time goes, without an X server: the cairo repaint of both
// layers with their upload, and composing them with the logo's sparks, on
// SDL's software renderer drawing into memory, at 1280x720 and 2560x1440.
//   build/bench/bench_compose
#include <SDL.h>

#include <cstdio>

#include "common/frame_bench.h"
#include "gfx/gfx.h"
#include "shell/compositor.h"
#include "shell/state.h"
#include "store/settings_record.h"
#include "ui/frame/ui.h"

int main() {
  gfx::init(nullptr);
  Settings s;
  ui::init(&s);
  std::printf("%-10s %16s %16s\n", "size", "repaint ms", "compose ms");
  for (const int scale : {1, 2}) {
    const int w = 1280 * scale, h = 720 * scale;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    shell::g_ren = SDL_CreateSoftwareRenderer(target);
    ui::core::ctx.k = scale;
    shell::setup_blend();
    constexpr int kFrames = 200;
    double repaint = 0, compose = 0;
    for (int i = 0; i < kFrames; ++i) {
      ui::on_frame();
      auto t0 = bench::Clock::now();
      shell::repaint_layers(
          1280, 720,
          [](int lw, int lh) {
            ui::draw_base(lw, lh);
            return true;
          },
          [](int lw, int lh) { return ui::draw_overlay(lw, lh); });
      repaint += bench::ms_since(t0);
      t0 = bench::Clock::now();
      shell::compose(ui::live_view());
      SDL_RenderFlush(shell::g_ren);
      compose += bench::ms_since(t0);
    }
    std::printf("%dx%-6d %16.3f %16.3f\n", w, h, repaint / kFrames, compose / kFrames);
    shell::clear_cache();
    shell::reset_layer(shell::g_base);
    shell::reset_layer(shell::g_over);
    SDL_DestroyRenderer(shell::g_ren);
    SDL_FreeSurface(target);
  }
  ui::shutdown();
  return 0;
}
