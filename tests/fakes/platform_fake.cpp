#include "fakes/platform_fake.h"

#include "shell/platform.h"

namespace platform {

uint64_t ticks_ms() { return fake_platform::now_ms; }
void quit() { ++fake_platform::quits; }
void hide_window() { ++fake_platform::hides; }
void set_clipboard(const std::string& text) { fake_platform::clipboard = text; }
std::string get_clipboard() { return fake_platform::clipboard; }
void open_uri(const std::string& uri) { fake_platform::opened.push_back(uri); }
std::string parent_window() { return fake_platform::parent_window; }

}  // namespace platform
