// Small services every screen uses: the debounced settings save, the toast
// with an optional link, the one follow-up run after the next file action is
// reported, and opening the history. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {
// Scroll offset shared by the frame's language, licences and journal
// overlays; here so that open_journal can start the history at its top.
inline float g_list_scroll = 0;
}  // namespace ui

namespace ui::core {

inline uint64_t g_save_at = 0;        // ms when the settings save falls due; 0 none
inline std::string g_toast;           // shown while g_toast_until != 0 and this is not empty
inline std::string g_toast_link;      // link label; "" for none
inline std::function<void()> g_toast_fn;
inline uint64_t g_toast_until = 0;    // ms; 0 none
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
// Drops text focus, starts reading the journal again (off this thread; the
// history shows it once read) and opens the history overlay scrolled to the
// top.
void open_journal();
// True when text holds scripts the per-glyph text runs cannot place
// (Hebrew, Arabic, Indic to Myanmar, Ethiopic, Khmer, the isolates U+2066-
// U+2069, presentation forms). Decodes leniently; never fails.
bool needs_shaping(const std::string& text);

}  // namespace ui::core
