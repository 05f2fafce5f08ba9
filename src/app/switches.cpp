/*
 * Hands environment values to the modules that use them and keeps none here.
 */
#include "app/switches.h"

#include <cstdlib>

#include "search/scan.h"
#include "shell/switches.h"
#include "ui/core/hit_dump.h"

namespace app {

void read_switches() {
  const char* slow = std::getenv("QORB_SLOW_MS");
  // Unset and non-numeric text both give 0.
  scan::set_slow_ms(slow ? std::strtol(slow, nullptr, 10) : 0);
  const char* hits = std::getenv("QORB_DEBUG_HITS");
  ui::core::set_hit_dump(hits ? hits : "");
  shell::read_switches();
}

}  // namespace app
