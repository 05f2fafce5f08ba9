// The duplicates screen (Mode::dupes): starting a duplicate search or a
// filter test, following the scan, and the result with its summary, tabs,
// list, row menu and file actions. The frame reaches it through row(). UI
// thread only; every call reads ui::core::S, which must be bound.
//
// Painting and input take logical units; mouse_down gets only presses no
// region took; the bool returns say whether the event was consumed.
#pragma once

#include <memory>
#include <string>

#include "gfx/gfx.h"
#include "search/scan.h"
#include "ui/core/live_view.h"
#include "ui/screens/screen_table.h"

namespace ui::core::dupesui {

// This screen's row of the mode table.
const ScreenRow& row();

bool frame(double dt);  // true while the screen animates
void live(ui::LiveView& view);
void start_search(bool test);  // test: a filter test
bool busy();  // its search runs or its result is awaited
void cancel();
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

void draw_intro(const gfx::Rect& r);
void draw_scanning(const gfx::Rect& r);
// The action bar in r; run_action builds the plan and asks to confirm it.
void draw_action_bar(const gfx::Rect& r);
void run_action();
// Rebuilds the shown duplicate result from what still exists on disk.
void prune();

}  // namespace ui::core::dupesui
