// Clickable regions of the immediate-mode toolkit, the hover id, the open
// overlay, and the globals every widget and screen shares. Each painting of
// a layer clears that layer's regions and registers them anew, so clicks and
// hover always resolve against the last painting. The overlay layer's list is
// searched first; while an overlay is open it is modal.
// UI thread only; nothing here locks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"

struct Settings;

namespace ui::core {

enum class Layer : int { base = 0, overlay = 1 };

// The open overlay; one at a time.
enum class Overlay : int {
  none = 0,
  popup = 1,      // closes to the overlay it was opened from
  settings = 2,
  languages = 3,  // closes to settings
  licenses = 4,   // closes to settings
  message = 5,
  confirm = 6,
  journal = 7,
  path = 8,
  problems = 9,
  saved = 10,
  help = 11,
  safety = 12,
  perm = 13,
};

// One clickable region of the current painting.
struct Hit {
  gfx::Rect rect;              // already cut to the hit clip
  std::string id;              // hover/focus key; "" for blockers
  std::function<void()> fn;    // run on a left press; empty for blockers
  ui::Cursor cursor = ui::Cursor::arrow;
};

// --- Shared globals ---
inline Settings* S = nullptr;     // the running interface's settings; set by ui::init
inline float g_W = 1280, g_H = 720;  // logical canvas size
inline float g_k = 1;             // device pixels per logical unit
inline float g_mx = -1, g_my = -1;   // pointer in logical units; -1 outside the window
inline uint64_t g_now = 0;        // ms time of the current frame
inline bool g_dirty = true;       // repaint request; cleared by ui::take_dirty
inline Overlay g_ov = Overlay::none;
inline Layer g_layer = Layer::base;  // where new regions and text fields go

// x in [r.x, r.x + r.w) and y in [r.y, r.y + r.h).
bool inside(const gfx::Rect& r, float x, float y);

// Regions registered after a push are cut to the top of the stack only (the
// rectangle is stored as given, not intersected with the one below). Popping
// an empty stack does nothing.
void push_hit_clip(const gfx::Rect& r);
void pop_hit_clip();

// Registers a region on g_layer's list; later regions lie on top. Dropped
// when the hit clip leaves it no area.
void add_hit(const gfx::Rect& r, const std::string& id, std::function<void()> fn,
             ui::Cursor c);
// A region without id or callback: swallows clicks and hover over r.
void block(const gfx::Rect& r);
// The modal shade over the whole canvas, blocking it; every modal overlay
// starts with it.
void shade();

// The topmost region at the point, or null. Overlay regions first; with an
// overlay open and overlay regions present, nothing below answers. The
// pointer is valid until that layer is next cleared.
const Hit* hit_at(float x, float y);

// The layer's regions of its last painting in registration order (later
// ones on top); the reference stays valid, its contents until the layer is
// next cleared.
const std::vector<Hit>& hits_of(Layer layer);

// Empties one layer's regions (and, through the text-field module, its
// registered fields). Called at the start of each painting of the layer.
void clear_hits(Layer layer);

// True when id is not empty and is the hovered region's id.
bool hovered(const std::string& id);
// Recomputes the hovered id from g_mx, g_my; marks dirty only on a change.
void set_hover_from_mouse();

bool overlay_active();

// Resets the toolkit's whole state (regions, hover, clip stack, and the
// state of fields, popups, dialogs, scrollbars and the folder picker) to the
// start-up values. Called once by ui::init, and by tests between cases.
void reset();

}  // namespace ui::core
