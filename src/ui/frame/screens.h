// The entry points of the screens, the search panel and the notices that the
// frame calls. Each screen's module defines its own; until a screen lands,
// screens_pending.cpp stands in for it. UI thread only.
//
// Mouse and key handlers return true when they changed something worth
// saving; mouse_move returns true when it took the move (a drag), which
// then also decides the hover itself.
#pragma once

#include <memory>
#include <string>

#include "gfx/gfx.h"
#include "search/scan.h"
#include "ui/core/live_view.h"

// The duplicates screen (ui/screens/dupes). Painting and input take logical
// units; mouse_down gets only presses no region took; the bool returns say
// whether the event was consumed.
namespace ui::core::dupesui {
bool frame(double dt);  // true while the screen animates
void live(ui::LiveView& view);
void start_search(bool test);  // test: a filter test
void draw_base(const gfx::Rect& area);
bool mouse_down(float x, float y, int button, int clicks);
bool mouse_move(float x, float y);
void mouse_up();
bool wheel(float x, float y, float dx, float dy);
bool key(int key, int mods);
int divider_at(float x, float y);  // 1 or 2 on a column divider, else 0
bool over_divider(float x, float y);
std::string status_text();  // "" when no result is shown
bool has_errors();
void show_errors();
// A finished duplicate result handed over (by the jobs screen); null ignored.
void show_result(std::shared_ptr<scan::Result> res);
}  // namespace ui::core::dupesui

namespace ui::core::renameui {
bool frame(double dt);
void live(ui::LiveView& view);
void load_files();
void draw_base(const gfx::Rect& content);
bool mouse_down(float x, float y, int button, int clicks);
bool mouse_move(float x, float y);
void mouse_up();
void wheel(float x, float y, float dx, float dy);
bool key(int key, int mods);
bool over_divider(float x, float y);
}  // namespace ui::core::renameui

namespace ui::core::findui {
bool frame(double dt);
void live(ui::LiveView& view);
void start();
void draw_base(const gfx::Rect& content);
std::string status_text();
bool mouse_down(float x, float y, int button, int clicks);
bool mouse_move(float x, float y);
void mouse_up();
void wheel(float x, float y, float dx, float dy);
bool key(int key, int mods);
bool over_divider(float x, float y);
}  // namespace ui::core::findui

namespace ui::core::jobsui {
bool frame();
void live(ui::LiveView& view);
// r spans the panel and the content area.
void draw_base(const gfx::Rect& r);
void wheel(float x, float y, float dy);
}  // namespace ui::core::jobsui

namespace renamer {
struct Rule;
}  // namespace renamer

namespace ui::core::regexui {
// r spans the panel and the content area.
void draw_base(const gfx::Rect& r);
void wheel(float x, float y, float dy);
// Puts a file name into the tester and switches to it; rule may be null.
void try_name(const std::string& name, const renamer::Rule* rule);
}  // namespace ui::core::regexui

namespace ui::core::search {
// Gives each mode's root list a default folder when it is empty.
void ensure_default_root();
// The search panel of modes 0, 1 and 3 in the panel rectangle.
void draw(const gfx::Rect& panel);
// True when the panel took the step (the pointer is over it).
bool wheel(float x, float y, float dy);
// The saved-searches overlay (Overlay::saved); the wheel is true when it is open and
// took the step.
void draw_saved();
bool saved_wheel(float dy);
}  // namespace ui::core::search

namespace ui::core::help {
// Opens the help overlay at a topic.
void open(int topic);
// The topic that belongs to the current mode.
int topic_for_mode();
void draw();
bool wheel(float dy);
}  // namespace ui::core::help

namespace ui::core::notice {
// The start-up notices; nothing while an overlay is open.
void on_start();
void open_safety();
void open_perm();
// The safety and permission notices (overlays Overlay::safety and Overlay::perm).
void draw();
bool wheel(float dy);
// Running as a snap, and how many of its permissions are missing.
bool is_snap();
int missing_count();
}  // namespace ui::core::notice

// ---- what the search panel calls on the screens ----
namespace ui::core::dupesui {
bool busy();  // its search runs or its result is awaited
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
