// The window run: what the program does without arguments. Loads the
// settings, sets language and theme, opens the log, wires the crash report
// to the configuration folder, starts the interface, runs the window and,
// once it has closed, saves the settings and closes the log, in that order.
#pragma once

namespace app {

// Main thread. Returns the exit code: 0, or 1 when the window could not
// start (the settings are saved either way).
int window_run();

}  // namespace app
