// Clickable regions of the immediate-mode toolkit, the hover id and the open
// overlay (the shared state itself is ui::core::ctx, context.h). Each painting of
// a layer clears that layer's regions and registers them anew, so clicks and
// hover always resolve against the last painting. The overlay layer's list is
// searched first; while an overlay is open it is modal.
// UI thread only; nothing here locks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/context.h"
#include "ui/core/live_view.h"

namespace ui::core {

// One clickable region of the current painting.
struct Hit {
  gfx::Rect rect;              // already cut to the hit clip
  std::string id;              // hover/focus key; "" for blockers
  std::function<void()> fn;    // run on a left press; empty for blockers
  ui::Cursor cursor = ui::Cursor::arrow;
};

// x in [r.x, r.x + r.w) and y in [r.y, r.y + r.h).
bool inside(const gfx::Rect& r, float x, float y);

// Regions registered after a push are cut to the top of the stack only (the
// rectangle is stored as given, not intersected with the one below). Popping
// an empty stack does nothing.
void push_hit_clip(const gfx::Rect& r);
void pop_hit_clip();

// Registers a region on ctx.layer's list; later regions lie on top. Dropped
// when the hit clip leaves it no area.
void add_hit(const gfx::Rect& r, const std::string& id, std::function<void()> fn,
             ui::Cursor c);
// A region without id or callback: swallows clicks and hover over r.
void block(const gfx::Rect& r);
// The modal shade over the whole canvas, blocking it; every modal overlay
// starts with it.
void shade();

// The topmost region at the point, or null. Overlay regions first; while an
// overlay is open nothing below answers, even when it has no regions. The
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
// Recomputes the hovered id from ctx.mx, ctx.my; marks dirty only on a change.
void set_hover_from_mouse();

bool overlay_active();
// The one way an overlay opens: o replaces any open overlay; marks dirty.
// close_overlay (dialogs.h) is the way back.
void open_overlay(Overlay o);

// Resets the toolkit's whole state (regions, hover, clip stack, and the
// state of fields, popups, dialogs, scrollbars and the folder picker) to the
// start-up values. Called once by ui::init, and by tests between cases.
void reset();

}  // namespace ui::core
