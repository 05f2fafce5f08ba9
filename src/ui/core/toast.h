// Small services every screen uses: the debounced settings save, the toast
// with an optional link, the one follow-up run after the next file action is
// reported, and opening the history. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/context.h"

namespace ui {
inline float& g_list_scroll = core::ctx.list_scroll;
}  // namespace ui

namespace ui::core {

inline uint64_t& g_save_at = ctx.save_at;
inline std::string& g_toast = ctx.toast.text;
inline std::string& g_toast_link = ctx.toast.link;
inline std::function<void()>& g_toast_fn = ctx.toast.fn;
inline uint64_t& g_toast_until = ctx.toast.until;
inline std::function<void()> g_after; // the queued follow-up; empty none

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
// Queues fn to run once when the next file-action report is taken.
void after_action(std::function<void()> fn);
bool action_running();
// Drops text focus, reloads the journal and opens the history overlay
// scrolled to the top.
void open_journal();
// True when text holds scripts the per-glyph text runs cannot place
// (Hebrew, Arabic, Indic to Myanmar, Ethiopic, Khmer, the isolates U+2066-
// U+2069, presentation forms). Decodes leniently; never fails.
bool needs_shaping(const std::string& text);

}  // namespace ui::core
