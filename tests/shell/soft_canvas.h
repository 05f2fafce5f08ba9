// The shell's renderer made a software one drawing into a memory surface of
// w x h pixels at scale 1, light theme, for tests that read back what the
// compositor drew. open in SetUp, close in TearDown; UI thread only.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include "gfx/gfx.h"
#include "i18n/theme.h"
#include "shell/compositor.h"
#include "shell/state.h"
#include "ui/core/context.h"

namespace shell_test {

struct SoftCanvas {
  SDL_Surface* surface = nullptr;

  void open(int w, int h) {
    gfx::init(nullptr);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    shell::g_ren = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(shell::g_ren, nullptr);
    ui::core::ctx.k = 1.0;
    shell::setup_blend();
    theme::set_dark(false);
  }
  // Frees the layers, the texture cache, the renderer and the surface.
  void close() {
    shell::clear_cache();
    shell::reset_layer(shell::g_base);
    shell::reset_layer(shell::g_over);
    SDL_DestroyRenderer(shell::g_ren);
    shell::g_ren = nullptr;
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  // The target's pixel at (x, y), read past the renderer.
  uint32_t& at(int x, int y) { return static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x]; }
};

}  // namespace shell_test
