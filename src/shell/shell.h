// The window shell: prepares SDL, opens and places the window, runs the event
// loop on the calling (UI) thread until the user quits or SIGINT/SIGTERM
// arrives, paces and composes every frame, and stores the window geometry in
// the settings record. Saving the settings is the caller's business.
#pragma once

struct Settings;

// s is owned by the caller and must stay valid for the whole run. Returns 0
// after an orderly end, 1 when SDL's video, the window, the renderer or
// cairo and pango cannot be set up, or when the renderer cannot be rebuilt
// after a device reset (the loop then still shuts down in order).
int run_gui(Settings* s);
