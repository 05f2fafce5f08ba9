#include "shell/platform.h"

#include <SDL_syswm.h>
#include <glib.h>

#include <pthread.h>

#include <csignal>

#include "base/logger.h"
#include "base/uri.h"
#include "shell/clock.h"
#include "shell/state.h"
#include "shell/switches.h"

namespace platform {
namespace {

// Runs in the forked child before exec: only async-signal-safe calls. An
// ignored SIGPIPE and our blocked signals would otherwise reach the handler.
void child_setup(gpointer) {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

uint64_t ticks_ms() { return compat::ticks(); }

void quit() { shell::g_running = false; }

void hide_window() {
  if (shell::g_win) SDL_HideWindow(shell::g_win);
}

void set_clipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string get_clipboard() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool open_uri(const std::string& uri) {
  if (shell::switches().no_browser) {
    logger::info("Testlauf: nicht geoeffnet: " + uri);
    return true;
  }
  if (!uri::openable(uri)) {
    logger::warn("Adresse nicht zu oeffnen: " + uri);
    return false;
  }
  // GLib forks an intermediate child that starts xdg-open and exits at once,
  // so the handler is not our child and leaves no zombie; descriptors other
  // than 0-2 are closed and nothing of ours runs in the copies.
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(uri.c_str()), nullptr};
  GError* err = nullptr;
  const GSpawnFlags flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
  if (!g_spawn_async(nullptr, argv, nullptr, flags, child_setup, nullptr, nullptr, &err)) {
    logger::warn("Adresse nicht zu oeffnen: " + uri);
    g_clear_error(&err);
    return false;
  }
  return true;
}

std::string parent_window() { return shell::g_parent_window; }

}  // namespace platform

namespace shell {

void remember_parent_window() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(g_win, &info) || info.subsystem != SDL_SYSWM_X11) return;
  std::snprintf(g_parent_window, sizeof g_parent_window, "x11:%lx",
                static_cast<unsigned long>(info.info.x11.window));
  // Kept for dialogs of older builds that read it from the environment; ours
  // read g_parent_window. No thread of ours reads the environment by now.
  setenv("QORB_PARENT_WINDOW", g_parent_window, 1);
}

}  // namespace shell
