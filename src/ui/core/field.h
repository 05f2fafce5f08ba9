// Single-line text fields: drawing, keyboard focus, the caret, typed and
// pasted text and a few editing keys. Immediate-mode: the screen calls
// text_field in every painting with the string it edits; the field registers
// itself in the registry of the layer being painted. Between paintings only
// the registries, the focused id, the caret and the select-all flag remain.
// UI thread only.
//
// Lifetime of bound strings: a registration keeps a plain pointer to the
// caller's string until the next painting of its layer. A caller that moves
// or destroys a bound string before then (a vector of strings that grows or
// loses an element) must call release_fields() first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "gfx/gfx.h"
#include "ui/core/hit.h"

namespace ui::core {

// Typing and pasting never make a field's text longer than this.
inline constexpr size_t kFieldMaxBytes = 4096;

// One field drawn in the last painting of a layer.
struct FieldReg {
  std::string* text = nullptr;     // the edited string; null once its buffer is gone
  std::function<void()> changed;  // run after every edit; may be empty
  gfx::Rect rect;                 // as drawn
  float size = 12;                // font size of the text
  bool flag = false;              // stored, unused
  std::function<void()> enter;    // set by field_keys: Enter runs it instead of the blur
  std::function<void()> escape;   // set by field_keys: Escape runs it after the blur
};

// Draws the field showing *value and binds value for editing; changed runs
// after each edit. error draws the red frame. id must not be empty.
void text_field(const gfx::Rect& r, const std::string& id, std::string* value,
                const std::string& placeholder, std::function<void()> changed, bool error,
                float size, bool flag);

// Hands Enter and Escape in the focused field id to its dialog: Enter runs
// enter (the focus stays unless enter drops it), Escape drops the focus and
// runs escape. Call right after drawing id, in the same painting; an empty
// function keeps that key's plain blur.
void field_keys(const std::string& id, std::function<void()> enter, std::function<void()> escape);

// Gives id the focus (caret at the end, all selected when not empty); on the
// focused field places the caret at the mouse x. Marks dirty.
void focus_field(const std::string& id);
// Drops the focus and the focused id's number/date edit buffer; nothing
// when no field has focus.
void blur_field();
// A field has focus and the last painting of either layer drew it.
bool text_focused();
// Inserts one text-input event into the focused field. Input holding a
// control byte, or that would pass kFieldMaxBytes, is dropped.
void field_text(const std::string& typed);
// Handles a key (ui::Key, ui::Mod bits) for the focused field. False only
// when no drawn field has focus; otherwise the field takes every key.
bool field_key(int key, int mods);

// Blurs the focused field and forgets both registries, so no registration
// points at a string about to move. Call before changing the structure of
// a container whose strings are bound to fields.
void release_fields();

// The focused id ("" none), the caret (byte offset) and select-all, for
// painting code and tests.
const std::string& focused_id();
size_t caret();
bool all_selected();

// ---- for the other field kinds of the toolkit (number and date fields) ----

// Draws shown and binds target for editing (see text_field).
void draw_field(const gfx::Rect& r, const std::string& id, const std::string& shown,
                const std::string& placeholder, bool error, float size, std::string* target,
                std::function<void()> changed, bool flag);
// The registration of id, overlay layer first; null when neither has one.
// Valid until the next painting of that layer.
FieldReg* field_reg(const std::string& id);
// Clears the text pointer of every registration bound to target, before
// target is destroyed.
void unbind_fields(const std::string* target);

}  // namespace ui::core
