// The one table of modes: for each mode its header tab, help topic, status
// text and the entry points of its screen, plus the search panel and the help
// and notice overlays. The frame reaches the screens only through this table,
// and so does the search panel for the screen beside it; tests swap rows for
// recorders.
// Each screen defines its own row (its row() in its header); a mode whose
// screen is not built yet has a stand-in under ui/screens/pending.
// UI thread only.
#pragma once

#include <string>

#include "gfx/gfx.h"
#include "ui/core/icons.h"
#include "ui/core/live_view.h"
#include "ui/core/mode.h"

namespace ui {

// One mode's screen. A null entry is a call the screen does not take. Mouse
// and key handlers return true when they changed something worth saving;
// mouse_move returns true when it took the move (a drag), which then also
// decides the hover itself.
struct ScreenRow {
  Mode mode = Mode::dupes;
  const char* tab_key = "";                 // the header tab's translation key
  core::Icon icon = core::Icon::search;     // the header tab's icon
  int help_topic = 0;                       // what F1 and the panel's help marks open
  const char* ready_key = nullptr;          // status line while status_text says nothing
  bool with_panel = false;                  // the search panel stands left of the content

  bool (*frame)(double dt) = nullptr;       // once per frame; true while it animates
  void (*live)(LiveView& view) = nullptr;   // appends its live content
  void (*draw_base)(const gfx::Rect& r) = nullptr;  // content, or panel and content together
  bool (*mouse_down)(float x, float y, int button, int clicks) = nullptr;  // presses no region took
  bool (*mouse_move)(float x, float y) = nullptr;
  void (*mouse_up)() = nullptr;
  void (*wheel)(float x, float y, float dx, float dy) = nullptr;
  bool (*key)(int key, int mods) = nullptr;
  bool (*over_divider)(float x, float y) = nullptr;  // a column or pane divider
  std::string (*status_text)() = nullptr;   // "" when it has nothing to say

  // What the search panel and the start switches call.
  void (*start)() = nullptr;          // the search, or loading the files
  void (*test)() = nullptr;           // a dry run of the setup (the filter test)
  bool (*busy)() = nullptr;           // its work runs or its result is awaited
  void (*cancel)() = nullptr;
  void (*setup_changed)() = nullptr;  // the panel changed the setup; a preview follows

  // The status line's unreadable-paths button.
  bool (*has_errors)() = nullptr;
  void (*show_errors)() = nullptr;
};

// The search panel of the modes with_panel.
struct PanelCalls {
  void (*draw)(const gfx::Rect& panel) = nullptr;
  bool (*wheel)(float x, float y, float dy) = nullptr;  // true when it took the step
  void (*draw_saved)() = nullptr;                       // Overlay::saved
  bool (*saved_wheel)(float dy) = nullptr;              // true when open and it took the step
  void (*ensure_default_root)() = nullptr;
};

// The help overlay (Overlay::help); the toolkit's "?" marks open it through
// open.
struct HelpCalls {
  void (*open)(int topic) = nullptr;
  int (*topic_for_mode)() = nullptr;
  void (*draw)() = nullptr;
  bool (*wheel)(float dy) = nullptr;
};

// The safety and permission notices (Overlay::safety, Overlay::perm).
struct NoticeCalls {
  void (*on_start)() = nullptr;  // nothing while an overlay is open
  void (*open_safety)() = nullptr;
  void (*open_perm)() = nullptr;
  void (*draw)() = nullptr;
  bool (*wheel)(float dy) = nullptr;
  bool (*is_snap)() = nullptr;
  int (*missing_count)() = nullptr;
};

struct ScreenTable {
  ScreenRow mode[kModeCount];  // indexed by Mode
  Mode order[kModeCount] = {};  // the header's tabs left to right; Ctrl+Tab walks it
  PanelCalls panel;
  HelpCalls help;
  NoticeCalls notice;
  void (*send_to_jobs)(Mode m) = nullptr;  // a job of the setup of m's search panel
};

// The table in use; writable (tests swap rows and restore them).
ScreenTable& screens();
const ScreenRow& row(Mode m);
// The row of core::mode().
const ScreenRow& current_row();
// The mode after m in the table's order, the first after the last.
Mode next_mode(Mode m);

}  // namespace ui
