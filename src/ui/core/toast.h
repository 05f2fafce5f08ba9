// Small services every screen uses: the debounced settings save
// (ctx.save_at), the toast with an optional link (ctx.toast), and opening the
// history. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/context.h"

namespace ui::core {

// Schedules the settings save 800 ms from now (a burst of edits saves once).
void changed();
// Shows text for 5000 ms, replacing any toast; link "" for none.
void toast(const std::string& text, const std::string& link, std::function<void()> fn);
// Hides an expired toast (marks dirty).
void toast_frame();
// Paints the toast into the current layer (bottom right, above the status
// bar) and registers its link as "toast.link": a click hides the toast and
// then runs the callback once.
void draw_toast();
// Drops text focus, starts reading the journal again (off this thread; the
// history shows it once read) and opens Overlay::journal scrolled to the top
// (ctx.list_scroll).
void open_journal();
// True when text holds scripts the per-glyph text runs cannot place
// (Hebrew, Arabic, Indic to Myanmar, Ethiopic, Khmer, the isolates U+2066-
// U+2069, presentation forms). Decodes leniently; never fails.
bool needs_shaping(const std::string& text);

}  // namespace ui::core
