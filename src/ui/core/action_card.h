// The file-action progress card and the handling of a finished run's report.
// UI thread only.
#pragma once

#include <functional>

#include "gfx/gfx.h"
#include "ops/plan.h"
#include "ui/core/live_view.h"

namespace ui::core {

inline ops::Progress g_ops_prog;  // copy of the worker's progress for drawing
inline std::function<void()> g_after;  // the queued follow-up; empty none

// Queues fn to run once when the next file-action report is taken, replacing
// any queued one.
void after_action(std::function<void()> fn);
bool action_running();

// Once per frame: copies the progress while a run goes; after it, takes the
// report, runs the queued follow-up, then shows the outcome and logs it.
void action_frame();
// The report whose follow-up is running, while it runs (inside
// action_frame); null at any other time.
const ops::Report* handled_report();
// Appends the card to view while a run goes; nothing otherwise.
void draw_action_progress(ui::LiveView& view, const gfx::Rect& card);

}  // namespace ui::core
