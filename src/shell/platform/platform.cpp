// Stand-in for the window shell's platform services, so the program and
// its tests link until the shell's real services replace this file.
#include "shell/platform.h"

#include <chrono>

namespace platform {

uint64_t ticks_ms() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
void quit() {}
void hide_window() {}
void set_clipboard(const std::string&) {}
std::string get_clipboard() { return ""; }
void open_uri(const std::string&) {}

}  // namespace platform
