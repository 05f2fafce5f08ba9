// The window shell's environment switches, read once on the main thread
// before any other thread starts (the shell itself changes the environment
// while it starts, so nothing reads it later).
#pragma once

namespace shell {

struct Switches {
  bool perf = false;        // QORB_PERF set: frame times every 120 frames
  bool debug_keys = false;  // QORB_DEBUG_KEYS set: every key and text event logged
  bool no_browser = false;  // QORB_NO_BROWSER starting with "1": links are only logged
};

// Reads the switches from the environment. Main thread, before threads start.
void read_switches();
// The values last read (or set); all off before the first read.
const Switches& switches();
// Replaces the values; for tests.
void set_switches(const Switches& s);

}  // namespace shell
