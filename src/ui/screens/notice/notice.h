// The start-up notices: safety (Overlay::safety) and the sandbox permissions
// (Overlay::perm). UI thread only.
#pragma once

namespace ui::core::notice {

// The start-up notices; nothing while an overlay is open.
void on_start();
void open_safety();
void open_perm();
void draw();
// True when a notice is open and took the step.
bool wheel(float dy);
// Running as a snap, and how many of its permissions are missing.
bool is_snap();
int missing_count();

}  // namespace ui::core::notice
