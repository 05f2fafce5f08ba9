// The duplicates screen (Mode::dupes): starting a duplicate search or a
// filter test, following the scan, and the result with its summary, tabs,
// list, row menu and file actions. The frame reaches it through row(). UI
// thread only; every call reads ui::core::S, which must be bound.
//
// Painting and input take logical units; mouse_down gets only presses no
// region took; the bool returns say whether the event was consumed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ops/plan.h"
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
// Over the statistics of the summary panel r, when the search behind them
// was cancelled or failed: a warning stripe and the outcome under the first
// figure, since the figures count a part of the search only.
void draw_outcome_note(const gfx::Rect& r);
// "No search folder could be read: " and the roots, for display.
std::string unread_roots_line(const scan::Result& res);
// The action bar in r; run_action builds the plan and asks to confirm it.
void draw_action_bar(const gfx::Rect& r);
void run_action();
// A plan of the current marks and where each item came from, kept with a
// started action until its report is handled.
struct Planned {
  ops::Plan plan;
  std::shared_ptr<scan::Result> source;  // the result the marks belong to
  bool empties = false;                  // items are marked empty folders
  std::vector<uint32_t> index;           // per item: its found (or empty-folder) index in source
};
// The plan of kind over the marked files (or, with empties, the marked
// empty folders) of the shown duplicate result, in Model::plan's order.
Planned plan_marked(ops::Kind kind, bool empties);
// Rebuilds the shown duplicate result without what a finished run of
// planned did: every item report.done_items names leaves its group or the
// empty folders (a linked copy is now a name of its keeper), and a group
// left with fewer than two members goes; failed, skipped and unreached items
// stay. Keepers and marks follow the keep rule afresh. Reads no file. Nothing
// changes when nothing was done or another result is shown by now.
void prune(const Planned& planned, const ops::Report& report);

}  // namespace ui::core::dupesui
