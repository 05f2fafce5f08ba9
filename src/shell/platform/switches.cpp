/*
 * Keeps one process-wide copy of the switches: for QORB_PERF and QORB_DEBUG_KEYS being set is
 * enough, even to nothing, while QORB_NO_BROWSER must begin with 1.
 */
#include "shell/switches.h"

#include <cstdlib>

namespace shell {
namespace {

Switches g_switches;

}  // namespace

void read_switches() {
  const char* no_browser = std::getenv("QORB_NO_BROWSER");
  g_switches.perf = std::getenv("QORB_PERF") != nullptr;
  g_switches.debug_keys = std::getenv("QORB_DEBUG_KEYS") != nullptr;
  g_switches.no_browser = no_browser && no_browser[0] == '1';
}

const Switches& switches() { return g_switches; }

void set_switches(const Switches& s) { g_switches = s; }

}  // namespace shell
