// A recording stand-in for the window shell's platform services, linked into
// toolkit and frame tests instead of the SDL shell: a clock the test sets,
// and lists of what the interface asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake_platform {

inline uint64_t now_ms = 0;            // what platform::ticks_ms returns
inline std::string clipboard;          // set_clipboard / get_clipboard
inline std::vector<std::string> opened;  // every open_uri address
inline int quits = 0;
inline int hides = 0;
inline std::string parent_window;  // what platform::parent_window returns

inline void reset() {
  now_ms = 0;
  clipboard.clear();
  opened.clear();
  quits = hides = 0;
  parent_window.clear();
}

}  // namespace fake_platform
