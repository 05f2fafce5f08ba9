// Main loop, one pass:
//   events (wait 1 ms, 30 ms after a hidden pass; then drain) -> quit check
//   -> renderer rebuild after a device reset -> hidden? only ui::on_frame
//   -> pacing (16 ms, 33 ms when only decoration moves, +17 ms unfocused)
//   -> ui::on_frame -> title -> scale -> repaint the layers when dirty
//   -> show the frame (composed and presented where it changed, not at all
//      when nothing did) -> frame-time statistics of composed frames.
#include "shell/shell.h"

#include <SDL.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/logger.h"
#include "gfx/gfx.h"
#include "shell/platform.h"
#include "shell/compositor.h"
#include "shell/geometry.h"
#include "shell/keymap.h"
#include "shell/present.h"
#include "shell/state.h"
#include "shell/switches.h"
#include "shell/x11_title.h"
#include "store/settings_record.h"
#include "ui/core/keys.h"
#include "ui/frame/ui.h"

namespace shell {
namespace {

// Indexed by the number ui::cursor_at returns; an entry stays null when SDL could not create that
// cursor.
SDL_Cursor* g_cursors[4] = {};
// -1 until update_cursor has set one, so the first valid cursor is applied whatever its index.
int g_cursor_current = -1;

// Frame-time statistics by kind: 0 composed only, 1 repainted with cairo.
uint32_t g_perf_n[2] = {};
// Never reset, so the mean and maximum logged cover the whole run so far, not just the last 120
// frames.
double g_perf_sum[2] = {}, g_perf_max[2] = {};
uint64_t g_paint_t0 = 0;

// Only stores an atomic flag, as little else is allowed in a signal handler; the main loop turns
// it into g_running = false after its next event wait.
void on_signal(int) { g_sig_quit.store(true); }

// Derives the zoom from the window size and the pixel ratio from the renderer: a window 1000 units
// wide with 2000 pixels of output gives g_scale 2. A width of 0 falls back to 1 instead of
// dividing by zero.
void update_scale() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(g_win, &w, &h);
  SDL_GetRendererOutputSize(g_ren, &pw, &ph);
  g_scale = w > 0 ? static_cast<double>(pw) / w : 1.0;
  g_view = ui::view_for(w, h);
  apply_device_scale(g_view.k * g_scale);
}

// Displays whose query fails are left out, so the list can be shorter than SDL's count, or empty.
std::vector<Bounds> display_bounds() {
  std::vector<Bounds> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
  }
  return out;
}

// Position and size are taken only in the normal state, so the record keeps the last normal
// rectangle while the window is maximized or minimized.
void store_geometry() {
  const Uint32 flags = SDL_GetWindowFlags(g_win);
  g_settings->win_max = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  if (!(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
    SDL_GetWindowPosition(g_win, &g_settings->win_x, &g_settings->win_y);
    SDL_GetWindowSize(g_win, &g_settings->win_w, &g_settings->win_h);
  }
}

// Any button other than left and right, side buttons included, counts as the middle one.
int button_of(Uint8 b) {
  return b == SDL_BUTTON_LEFT ? ui::button_left : b == SDL_BUTTON_RIGHT ? ui::button_right : ui::button_middle;
}

// Takes canvas coordinates. SDL is called only on a change; an index out of range or a cursor that
// could not be created leaves the present one in place.
void update_cursor(float x, float y) {
  const int c = static_cast<int>(ui::cursor_at(x, y));
  if (c != g_cursor_current && c >= 0 && c < 4 && g_cursors[c]) {
    SDL_SetCursor(g_cursors[c]);
    g_cursor_current = c;
  }
}

// Mouse positions arrive in window units and are divided by the zoom to reach the canvas: at k =
// 1.5 a pointer at x = 300 is at 200 for the interface. Nothing is painted here; handlers only
// mark state that the loop acts on once the queue is drained.
void handle(const SDL_Event& e) {
  const float k = g_view.k;
  switch (e.type) {
    case SDL_QUIT:
      ui::request_quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_LEAVE:
          ui::on_mouse_leave();
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          store_geometry();
          ui::settings_changed();
          // The base layer was painted for the old size; clearing valid makes the next visible
          // pass repaint even when the interface reports no change.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            update_scale();
            g_base.valid = false;
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          update_scale();
          g_base.valid = false;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      g_base.valid = false;
      break;
    // Losing the device takes the textures with it, so repainting is not enough. The flag defers
    // the rebuild to the main loop, and several resets in one drain cause a single rebuild.
    case SDL_RENDER_DEVICE_RESET:
      g_gpu_lost = true;
      break;
    case SDL_KEYDOWN: {
      const int code = map_key(e.key.keysym.sym);
      if (switches().debug_keys)
        logger::info("KEY " + std::to_string(code) + " rep " + std::to_string(e.key.repeat ? 1 : 0));
      // Code 0 marks a key without a mapping: it is logged above but not passed on.
      if (code != 0) ui::on_key(code, map_mods(e.key.keysym.mod));
      break;
    }
    case SDL_TEXTINPUT:
      if (switches().debug_keys) logger::info(std::string("TEXT ") + e.text.text);
      ui::on_text(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      ui::on_mouse_move(e.motion.x / k, e.motion.y / k, map_mods(SDL_GetModState()));
      update_cursor(e.motion.x / k, e.motion.y / k);
      break;
    case SDL_MOUSEBUTTONDOWN:
      ui::on_mouse_down(e.button.x / k, e.button.y / k, button_of(e.button.button), map_mods(SDL_GetModState()),
                        e.button.clicks);
      break;
    case SDL_MOUSEBUTTONUP:
      update_cursor(e.button.x / k, e.button.y / k);
      ui::on_mouse_up(e.button.x / k, e.button.y / k, button_of(e.button.button));
      break;
    case SDL_MOUSEWHEEL: {
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      float dx = static_cast<float>(e.wheel.x), dy = static_cast<float>(e.wheel.y);
      // SDL reports flipped (natural) scrolling with opposite signs; negating both axes restores
      // the usual direction.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
      }
      ui::on_wheel(mx / k, my / k, dx, dy, map_mods(SDL_GetModState()));
      break;
    }
    default:
      break;
  }
}

// A repainted frame is timed from before the cairo painting, any other from the start of
// composing, so the two kinds are kept apart. A difference of 5,000,000 ticks at 1,000,000,000 per
// second gives 5 ms.
void count_frame(bool repainted, uint64_t compose_t0) {
  const uint64_t now = SDL_GetPerformanceCounter();
  const uint64_t start = repainted ? g_paint_t0 : compose_t0;
  const double ms = static_cast<double>(now - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  const int kind = repainted ? 1 : 0;
  ++g_perf_n[kind];
  g_perf_sum[kind] += ms;
  if (ms > g_perf_max[kind]) g_perf_max[kind] = ms;
  if (g_perf_n[kind] % 120 == 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Bildzeit %s: Mittel %f ms, hoechstens %f ms (%u Bilder)",
                  kind ? "mit Cairo" : "nur GPU", g_perf_sum[kind] / g_perf_n[kind], g_perf_max[kind], g_perf_n[kind]);
    logger::info(buf);
  }
}

// The logo as the window icon; the window keeps none when a surface fails.
void set_icon() {
  constexpr int kSize = 64;
  gfx::Image* img = gfx::image_new(kSize, kSize, 1.0);
  if (!img) return;
  gfx::image_paint(img, [] { ui::paint_logo(static_cast<float>(kSize)); });
  int stride = 0;
  const uint32_t* pixels = gfx::image_pixels(img, &stride);
  // The surface borrows the image's pixels without copying them, so it has to be freed before the
  // image is. SDL keeps its own copy of the icon.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), kSize, kSize, 32, stride,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon) {
    SDL_SetWindowIcon(g_win, icon);
    SDL_FreeSurface(icon);
  }
  gfx::image_free(img);
}

// With DISPLAY set and no driver requested, X11 is tried first and SDL's own choice second.
// Returns true only with the video subsystem running.
bool init_video() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  if (!driver && display && *display) {
    // A hint, not the environment: it reaches no child process.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      logger::warn(std::string("X11 nicht erreichbar (") + SDL_GetError() + "), versuche die Vorgabe von SDL");
      // Without this the second attempt below would ask for x11 again.
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      SDL_Quit();
    }
  } else {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  // Catches both paths: the result of the plain start above is not checked there, so a failure is
  // retried once here and then logged.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logger::error(std::string("SDL_Init: ") + SDL_GetError());
    return false;
  }
  // SDL's own choice may be a driver that shows nothing: the window would run
  // unseen until killed. Only a user who asks for one gets it.
  const std::string chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driver && (chosen == "offscreen" || chosen == "dummy")) {
    logger::error("SDL_Init: kein Bildschirm erreichbar (Videotreiber " + chosen + ")");
    SDL_Quit();
    return false;
  }
  return true;
}

// Drops every texture and the renderer and makes a new one; false when none
// can be made.
bool rebuild_renderer() {
  logger::warn("Grafikgeraet zurueckgesetzt \u2014 Renderer wird neu angelegt");
  // What hangs on the old renderer goes first, since destroying a renderer also frees its textures
  // and would leave the cache and layers with dangling pointers.
  forget_shown();
  clear_cache();
  reset_layer(g_base);
  reset_layer(g_over);
  SDL_DestroyRenderer(g_ren);
  g_ren = create_renderer();
  // g_ren is null from here on; the caller must leave the loop, and free_resources copes with the
  // null.
  if (!g_ren) return false;
  report_gpu();
  setup_present();
  ctx.k = 0;  // so update_scale counts as a change
  update_scale();
  return true;
}

// Tears down in reverse order of dependence: textures, renderer, window, then SDL itself. It needs
// a window but no renderer, as after a failed rebuild.
void free_resources() {
  forget_shown();
  clear_cache();
  reset_layer(g_base);
  reset_layer(g_over);
  for (SDL_Cursor*& c : g_cursors) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  g_cursor_current = -1;
  gfx::shutdown();
  if (g_ren) SDL_DestroyRenderer(g_ren);
  g_ren = nullptr;
  SDL_DestroyWindow(g_win);
  g_win = nullptr;
  g_parent_window[0] = '\0';
  SDL_Quit();
}

}  // namespace

}  // namespace shell

// Sets up SDL, window, renderer and cairo in that order, then loops. Each early return undoes by
// hand just what exists by then; once the loop has been entered, every exit passes through the
// common shutdown at the end.
int run_gui(Settings* s) {
  using namespace shell;
  g_settings = s;
  // Both flags are reset so that a quit from an earlier run does not end this one at once.
  g_running = true;
  g_sig_quit.store(false);
  const uint64_t start = platform::ticks_ms();

  // SDL's own handlers would turn these signals into SDL_QUIT and so into ui::request_quit;
  // on_signal instead ends the loop directly.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);
  // Before any SDL thread exists; no thread of ours reads the environment.
  setenv("SDL_VIDEO_X11_WMCLASS", "pallmoor", 0);
  // Keeps SDL from asking the window manager to switch off desktop compositing for this window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The click that gives the window focus is also delivered as a click.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (!init_video()) return 1;

  const Bounds g = window_geometry(display_bounds(), Saved{s->win_x, s->win_y, s->win_w, s->win_h});
  // Created hidden, so the renderer, icon and cursors are ready before the user sees it.
  g_win = SDL_CreateWindow("Pallmoor", g.x, g.y, g.w, g.h,
                           SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g_win) {
    logger::error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(g_win, 1000, 600);
  g_ren = create_renderer();
  if (!g_ren) {
    SDL_DestroyWindow(g_win);
    g_win = nullptr;
    SDL_Quit();
    return 1;
  }
  report_gpu();
  setup_present();
  if (!gfx::init(nullptr)) {
    logger::error("Cairo/Pango nicht verfuegbar");
    SDL_DestroyRenderer(g_ren);
    g_ren = nullptr;
    SDL_DestroyWindow(g_win);
    g_win = nullptr;
    SDL_Quit();
    return 1;
  }
  // The order must match the values of ui::cursor_at, which update_cursor uses as the index.
  g_cursors[0] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  g_cursors[1] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  g_cursors[2] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
  g_cursors[3] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
  set_icon();
  SDL_StartTextInput();
  remember_parent_window();
  SDL_ShowWindow(g_win);
  if (s->win_max) SDL_MaximizeWindow(g_win);
  update_scale();

  int exit_code = 0;
  int timeout = 1;
  bool presented = true;
  uint64_t last = 0;
  bool first_frame = true;
  std::string title;
  while (true) {
    SDL_Event e;
    // After the first event the queue is drained without waiting, so a burst of events, such as
    // fast mouse motion, costs one frame.
    if (SDL_WaitEventTimeout(&e, timeout)) {
      handle(e);
      while (SDL_PollEvent(&e)) handle(e);
    }
    if (g_sig_quit.load()) g_running = false;
    if (!g_running) break;
    if (g_gpu_lost) {
      g_gpu_lost = false;
      if (!rebuild_renderer()) {
        logger::error("Renderer nach dem Zuruecksetzen nicht neu anzulegen");
        exit_code = 1;
        // Leaves the loop rather than the function, so geometry is still stored and the interface
        // shut down.
        break;
      }
    }
    const Uint32 flags = SDL_GetWindowFlags(g_win);
    if (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
      // The interface keeps getting its frame call while nothing is visible. Clearing presented
      // lets the first pass after the window returns draw without a pacing delay.
      ui::on_frame();
      presented = false;
      timeout = 30;
      continue;
    }
    const uint64_t now = platform::ticks_ms();
    uint64_t budget = ui::decor_only() ? 33 : 16;
    if (!(flags & SDL_WINDOW_INPUT_FOCUS)) budget += 17;
    // Sleeps the rest of the budget: last = 1000, now = 1010 and a budget of 16 give 6 ms. The
    // comparison also keeps the unsigned subtraction from wrapping. Decoration alone in an
    // unfocused window gets 33 + 17 = 50 ms.
    if (presented && now - last < budget) SDL_Delay(static_cast<Uint32>(last + budget - now));
    ui::on_frame();
    std::string t = ui::window_title();
    if (t != title) {
      title = t;
      SDL_SetWindowTitle(g_win, title.c_str());
      set_x11_utf8_title(g_win, title);
    }
    // Runs before painting so that g_view.W and g_view.H below match the window as it is now.
    update_scale();
    // take_dirty stands first so that it is called in every visible pass; behind the || an invalid
    // base would skip it.
    const bool dirty = ui::take_dirty() || !g_base.valid;
    if (switches().perf) g_paint_t0 = SDL_GetPerformanceCounter();
    if (dirty) {
      repaint_layers(
          g_view.W, g_view.H,
          [](int w, int h) {
            ui::draw_base(w, h);
            return true;
          },
          [](int w, int h) { return ui::draw_overlay(w, h); });
    }
    // Taken after any repaint, so it marks the start of composing alone.
    const uint64_t compose_t0 = switches().perf ? SDL_GetPerformanceCounter() : 0;
    const Shown shown = show_frame(ui::live_view(), dirty);
    // Skipped frames stay out of the statistics, as their near-zero times would pull the mean
    // down.
    if (switches().perf && shown != Shown::skipped) count_frame(dirty, compose_t0);
    // A skipped frame is paced as a presented one.
    last = platform::ticks_ms();
    if (first_frame) {
      first_frame = false;
      logger::info("Erstes Bild nach " + std::to_string(last - start) + " ms");
    }
    timeout = 1;
    presented = true;
  }

  // Has to come before free_resources, which destroys the window it queries; it needs no renderer,
  // so it also works after a failed rebuild.
  store_geometry();
  ui::persist();
  ui::shutdown();
  free_resources();
  return exit_code;
}
