// The entry points of the screens and notices that the frame calls. Each
// screen's module defines its own; until a screen lands, screens_pending.cpp
// stands in for it. UI thread only.
#pragma once

#include "ui/core/live_view.h"

namespace ui::core::dupesui {
bool frame(double dt);  // true while the screen animates
void live(ui::LiveView& view);
void start_search(bool test);
}  // namespace ui::core::dupesui

namespace ui::core::renameui {
bool frame(double dt);
void live(ui::LiveView& view);
void load_files();
}  // namespace ui::core::renameui

namespace ui::core::findui {
bool frame(double dt);
void live(ui::LiveView& view);
void start();
}  // namespace ui::core::findui

namespace ui::core::jobsui {
bool frame();
void live(ui::LiveView& view);
}  // namespace ui::core::jobsui

namespace ui::core::search {
// Gives each mode's root list a default folder when it is empty.
void ensure_default_root();
}  // namespace ui::core::search

namespace ui::core::notice {
// The start-up notices; nothing while an overlay is open.
void on_start();
void open_safety();
void open_perm();
}  // namespace ui::core::notice

// ---- what the search panel calls on the screens ----
namespace ui::core::dupesui {
bool busy();  // its search runs
void cancel();
}  // namespace ui::core::dupesui

namespace ui::core::findui {
bool busy();
void cancel();
}  // namespace ui::core::findui

namespace ui::core::renameui {
bool busy();  // its files are being loaded
void cancel();
// The setup or the rules changed outside the rules area: the preview follows.
void rules_changed();
}  // namespace ui::core::renameui

namespace ui::core::jobsui {
// Makes a job of the setup of the mode's search panel.
void send_from_tab(int mode);
}  // namespace ui::core::jobsui
