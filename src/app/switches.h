// The environment switches that threads and the window shell use, read once
// at start. The shell changes the environment while it starts, and getenv
// on another thread at that moment is undefined, so nothing reads it later.
#pragma once

namespace app {

// Reads QORB_SLOW_MS (handed to the scan engine), QORB_DEBUG_HITS (the file
// the toolkit dumps the hit regions to) and the shell's QORB_PERF,
// QORB_DEBUG_KEYS and QORB_NO_BROWSER. Main thread, before any other thread
// starts.
void read_switches();

}  // namespace app
