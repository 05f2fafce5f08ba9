// The start-up notices: safety (Overlay::safety) and the sandbox permissions
// (Overlay::perm). UI thread only; S must be bound.
#pragma once

namespace ui::core::notice {

// The start-up check: probes the permissions, then, unless an overlay is
// already open, opens the safety notice until it was acknowledged, else the
// permission notice when a permission is missing.
void on_start();
void open_safety();
// Probes the permissions afresh and opens their notice.
void open_perm();
// Paints the open notice (nothing for another overlay).
void draw();
// While the permission notice is open: scrolls it and returns true;
// otherwise false.
bool wheel(float dy);
// Running as a snap (or QORB_SIM_SNAP=1), and how many of its permissions
// the last probe found missing.
bool is_snap();
int missing_count();

}  // namespace ui::core::notice
