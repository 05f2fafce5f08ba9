#include "app/switches.h"

#include <cstdlib>

#include "search/scan.h"
#include "shell/switches.h"

namespace app {

void read_switches() {
  const char* slow = std::getenv("QORB_SLOW_MS");
  scan::set_slow_ms(slow ? std::strtol(slow, nullptr, 10) : 0);
  shell::read_switches();
}

}  // namespace app
