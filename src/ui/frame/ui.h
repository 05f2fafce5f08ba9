// The application frame's entry points: where the program entry and the
// window shell call into the interface. It binds the one Settings record,
// runs the per-frame step, paints the two layers, builds the live view and
// takes every input event in logical units.
//
// UI thread only. Key codes are ui::Key values (ASCII letters, digits and
// signs; 256 Escape, 257 Return, 258 Backspace, 259 Delete, 260 Tab, 261
// Home, 262 End, 263-266 Left, Right, Up, Down, 267/268 Page Up/Down, 269
// F1); modifier bits 1 Ctrl, 2 Shift, 4 Alt.
#pragma once

#include <string>

#include "ui/core/live_view.h"
#include "ui/core/logo.h"

struct Settings;

namespace ui {

// Zoom k (window units per logical unit) and the logical canvas W x H.
struct View {
  float k = 1, W = 0, H = 0;
};

// --- Called by the program entry ---

// Binds the record (owned by the caller; it must outlive the window run),
// restores the jobs, applies the QORB_ start switches (which write into the
// record) and may open a start-up notice. Once per window run.
void init(Settings* s);
// Keeps a crash report of the previous run for the crash banner.
void set_crash_report(const std::string& text);

// --- Called by the window shell ---

// The per-frame step (debounced save, toast expiry, folder dialog and file
// action polling, the screens' updates); always true.
bool on_frame();
// The repaint request, cleared; true at most once per request.
bool take_dirty();
// True when in the last frame nothing but decoration moved.
bool decor_only();
// "Pallmoor", or the searching text + " — Pallmoor" while a scan or job runs.
std::string window_title();
// k = min(h / 720, w / 1280), at least 0.4 (also for a NaN); W = w / k,
// H = h / k.
View view_for(int w, int h);
void set_pixel_scale(float k);
void set_gpu_info(const std::string& renderer, const std::string& gl);
// Schedules the debounced settings save 800 ms from now.
void settings_changed();
// Does nothing: the entry saves the settings after the main loop.
void persist();
// Cancels the scan; while a file action runs, cancels it, hides the window
// and waits for it to stop; then ends the main loop. Always true.
bool request_quit();
bool input_pending();
// Cancels and joins the scan and every job and asks the file action to stop.
// Once, after the main loop.
void shutdown();

// Paint the opaque base layer / the overlay layer in logical units into the
// current drawing context and register their regions. draw_overlay returns
// false when the overlay layer is empty.
void draw_base(int w, int h);
bool draw_overlay(int w, int h);
// This frame's live content.
LiveView live_view();

// Input in logical units.
bool on_mouse_down(float x, float y, int button, int mods, int clicks);
void on_mouse_move(float x, float y, int mods);
void on_mouse_up(float x, float y, int button);
void on_mouse_leave();
void on_wheel(float x, float y, float dx, float dy, int mods);
bool on_key(int key, int mods);
void on_text(const std::string& text);
// The cursor to show at the point.
Cursor cursor_at(float x, float y);

}  // namespace ui
