// The duplicates screen (mode 0): starting a duplicate search or a filter
// test, following the scan, and the result with its summary, tabs, list,
// row menu and file actions. The frame's entry points are declared in
// ui/frame/screens.h; these are the screen's own. UI thread only; every call
// reads ui::core::S, which must be bound.
#pragma once

#include "gfx/gfx.h"
#include <string>

#include "ops/plan.h"
#include "search/scan.h"
#include "ui/frame/screens.h"

namespace ui::core::dupesui {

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
// Rebuilds the shown duplicate result without what a finished run of plan
// did: every item report.done_items names leaves its group or the empty
// folders (a linked copy is now a name of its keeper), and a group left with
// fewer than two members goes; failed, skipped and unreached items stay.
// Keepers and marks follow the keep rule afresh. Matched by path, without
// touching the disk. Nothing changes when nothing was done.
void prune(const ops::Plan& plan, const ops::Report& report);

}  // namespace ui::core::dupesui
