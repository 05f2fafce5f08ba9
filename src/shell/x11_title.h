// The window title as _NET_WM_NAME on X11. SDL converts the title for Xlib
// through the C library's locale, which this program leaves at "C"; there a
// title beyond ASCII ("Searching … — Pallmoor") never reaches _NET_WM_NAME
// and window managers keep showing the old one.
#pragma once

#include <string>

struct SDL_Window;

namespace shell {

// Sets _NET_WM_NAME of the window to the UTF-8 title; does nothing when the
// window is not an X11 one. Main thread only, after SDL_SetWindowTitle.
void set_x11_utf8_title(SDL_Window* window, const std::string& title);

}  // namespace shell
