#include "shell/present.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/logger.h"
#include "i18n/theme.h"
#include "shell/compositor.h"
#include "shell/damage.h"
#include "shell/state.h"

namespace shell {
namespace {

// GLX entry points, looked up through SDL so the program links no GL library;
// a GLXDrawable is an XID.
using GlxDisplay = Display* (*)();
using GlxDrawable = unsigned long (*)();
using GlxExtensions = const char* (*)(Display*, int);
using GlxCopySub = void (*)(Display*, unsigned long, int, int, int, int);

Output g_output = Output::whole;
GlxDisplay g_glx_display = nullptr;
GlxDrawable g_glx_drawable = nullptr;
GlxCopySub g_glx_copy = nullptr;

// The last frame shown and what it was made at.
struct ShownFrame {
  bool front = false;  // the screen shows it
  bool back = false;   // the render target still holds it
  ui::LiveView view;
  double k = 0;
  bool dark = false;
  int w = 0, h = 0;
};
ShownFrame g_shown;
FrameCounts g_counts;

bool has_token(const char* list, const char* token) {
  if (!list) return false;
  const size_t n = std::strlen(token);
  for (const char* p = std::strstr(list, token); p; p = std::strstr(p + 1, token)) {
    if ((p == list || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
  }
  return false;
}

// The copy of part of the back buffer to the screen, when the current GLX
// context offers it. A library dispatching GLX hands out a stub for any name,
// so the extension list decides.
bool find_glx_copy() {
  // Elsewhere SDL's OpenGL runs on EGL, whose look-up may answer any name.
  const char* video = SDL_GetCurrentVideoDriver();
  if (!video || std::string(video) != "x11" || SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE))
    return false;
  g_glx_display = reinterpret_cast<GlxDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  g_glx_drawable = reinterpret_cast<GlxDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto extensions = reinterpret_cast<GlxExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  Display* dpy = g_glx_display ? g_glx_display() : nullptr;
  if (!dpy || !g_glx_drawable || g_glx_drawable() == 0 || !extensions) return false;
  if (!has_token(extensions(dpy, DefaultScreen(dpy)), "GLX_MESA_copy_sub_buffer")) return false;
  g_glx_copy = reinterpret_cast<GlxCopySub>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  return g_glx_copy != nullptr;
}

// Set by note_x_error while copy_areas waits for the X server.
bool g_x_refused = false;

int note_x_error(Display*, XErrorEvent*) {
  g_x_refused = true;
  return 0;
}

// Copies the areas from the back buffer to the window; false when the X
// server refused one. GLX flips them with the height it saw at its last swap,
// which lags behind SDL's while the window is being resized, and Xlib's own
// handler would end the program on the refusal; the copies are therefore
// waited for under a handler that only notes it.
bool copy_areas(Display* dpy, unsigned long drawable, const std::vector<SDL_Rect>& areas, int ph) {
  g_x_refused = false;
  const auto previous = XSetErrorHandler(note_x_error);
  // GLX counts rows from the bottom.
  for (const SDL_Rect& r : areas) g_glx_copy(dpy, drawable, r.x, ph - r.y - r.h, r.w, r.h);
  XSync(dpy, False);
  XSetErrorHandler(previous);
  return !g_x_refused;
}

// Shows the composed areas of the target; false when the back buffer was
// swapped instead (its pixels are then undefined).
bool present_areas(const std::vector<SDL_Rect>& areas, int ph) {
  SDL_RenderFlush(g_ren);
  if (g_output == Output::surface) {
    SDL_Window* win = SDL_RenderGetWindow(g_ren);
    if (win && SDL_UpdateWindowSurfaceRects(win, areas.data(), static_cast<int>(areas.size())) != 0)
      SDL_RenderPresent(g_ren);
    return true;
  }
  Display* dpy = g_glx_display();
  const unsigned long drawable = g_glx_drawable();
  if (!dpy || drawable == 0 || !copy_areas(dpy, drawable, areas, ph)) {
    SDL_RenderPresent(g_ren);
    return false;
  }
  return true;
}

}  // namespace

void setup_present() {
  forget_shown();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(g_ren, &info);
  const std::string name = info.name ? info.name : "";
  g_output = Output::whole;
  if (name == "software") g_output = Output::surface;
  else if (name == "opengl" && find_glx_copy()) g_output = Output::glx_copy;
  const char* how = g_output == Output::surface    ? "geaenderte Flaechen aus der Fensterflaeche"
                    : g_output == Output::glx_copy ? "geaenderte Flaechen mit GLX_MESA_copy_sub_buffer"
                                                   : "ganze Bilder";
  logger::info(std::string("Bildausgabe: ") + how);
}

Output output() { return g_output; }

Shown show_frame(ui::LiveView view, bool repainted) {
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(g_ren, &pw, &ph);
  const bool dark = theme::dark();
  // The last frame was made from these layers at this scale, size and theme.
  const bool like = !repainted && g_shown.k == ctx.k && g_shown.dark == dark && g_shown.w == pw && g_shown.h == ph;
  const SDL_Rect all{0, 0, pw, ph};
  std::vector<SDL_Rect> areas;
  if (like && g_shown.front) {
    areas = view_damage(g_shown.view, view, ctx.k, pw, ph);
    if (areas.empty()) {
      ++g_counts.skipped;
      g_shown.view = std::move(view);
      return Shown::skipped;
    }
  } else if (like && g_output == Output::glx_copy) {
    areas = {all};
  }
  const bool by_areas = !areas.empty() && g_output != Output::whole;
  if (by_areas && g_shown.back) {
    for (const SDL_Rect& r : areas) compose(view, &r);
  } else {
    compose(view);
  }
  bool back = g_output == Output::surface;
  if (by_areas) {
    back = present_areas(areas, ph);
  } else {
    SDL_RenderPresent(g_ren);
  }
  // A software GLX learns of a resize only when it swaps, so a swap may have
  // shown a frame drawn into a buffer of the old size: the next frame is
  // shown whole again, by then into a buffer of the window's size.
  const bool front = g_output == Output::surface || (g_output == Output::glx_copy ? back : !repainted);
  g_shown = ShownFrame{front, back, std::move(view), ctx.k, dark, pw, ph};
  const bool part = by_areas && !(areas.size() == 1 && SDL_RectEquals(&areas[0], &all));
  ++(part ? g_counts.partial : g_counts.whole);
  return part ? Shown::partial : Shown::whole;
}

void forget_shown() { g_shown = ShownFrame{}; }

FrameCounts frame_counts() { return g_counts; }

}  // namespace shell
