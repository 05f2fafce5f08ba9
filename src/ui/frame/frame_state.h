// What the frame's own units share. Not for screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace ui {

// Where the file-action progress card sits: centred low in the content area
// of the last base paint.
gfx::Rect action_card_rect();
// The crash report kept for the banner; "" for none.
const std::string& crash_report();

// The header band (logo, word mark, mode tabs, settings, help and history)
// and the status line, into the base layer.
void draw_header();
void draw_status();
// The status line's text for the current state and mode.
std::string status_text();

// The history overlay (Overlay::journal) keeps a summary of the journal's batches instead of
// copying every path pair at each paint. It is refreshed when the overlay
// opens, after clearing, and when a file action starts or ends while it is
// open (journal_frame, once per frame).
struct JournalRow {
  int64_t id = 0;
  std::string title;   // "3 files moved"
  std::string detail;  // date, and the first path when there is one
  bool is_move = true;
  bool undone = false;
};
void journal_refresh();
void journal_frame();
const std::vector<JournalRow>& journal_rows();
void draw_journal();

// Overlays and the banner of other parts of the frame that are still being
// built (overlays_pending.cpp).
void draw_settings();
void draw_languages();
void draw_licenses();
void draw_crash_banner();

}  // namespace ui
