/*
 * Writes the title's bytes straight into the X11 window's _NET_WM_NAME property, over the display
 * connection SDL already holds.
 */
#include "shell/x11_title.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace shell {

void set_x11_utf8_title(SDL_Window* window, const std::string& title) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which struct layout the caller was built with, so it goes in
  // before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  XChangeProperty(d, info.info.x11.window, net_name, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XFlush(d);
}

}  // namespace shell
