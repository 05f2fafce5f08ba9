// Module state shared by the window shell, the compositor and the platform
// services. UI thread only, except g_sig_quit.
#pragma once

#include <SDL.h>

#include <atomic>

#include "gfx/gfx.h"
#include "ui/core/context.h"
#include "ui/frame/ui.h"

struct Settings;

namespace shell {

// The toolkit's context: the shell sets its scale factor (ctx.k).
using ui::core::ctx;

// One full-window cairo layer and its GPU copy, both in device pixels.
struct Layer {
  gfx::Image* image = nullptr;    // CPU pixels, device scale ctx.k
  SDL_Texture* texture = nullptr;  // ARGB8888, streaming
  int w = 0, h = 0;
  double scale = 0;  // the device scale the pixels were made for
  bool valid = false;  // the texture holds a current painting
};

inline Settings* g_settings = nullptr;
inline SDL_Window* g_win = nullptr;
inline SDL_Renderer* g_ren = nullptr;
inline ui::View g_view{1, 0, 0};  // zoom k and the logical canvas W x H
inline double g_scale = 1.0;      // renderer pixels per window unit
inline bool g_running = true;     // cleared by platform::quit
inline std::atomic<bool> g_sig_quit{false};
inline bool g_gpu_lost = false;
inline Layer g_base, g_over;
// "x11:<id>" of the window once it exists; "" before and off X11. The portal
// dialog's parent window.
inline char g_parent_window[64] = "";

// Fills g_parent_window (and QORB_PARENT_WINDOW) from g_win when it is an X11
// window.
void remember_parent_window();

}  // namespace shell
