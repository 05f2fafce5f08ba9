// The jobs screen (Mode::jobs): the background searches made of a search
// panel's setup, as cards with their state, progress or result figures and
// buttons; the jobs themselves are the jobs module's (store/jobs.h). The
// frame reaches it through row(). UI thread only; every call reads
// ui::core::S, which must be bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "store/jobs.h"
#include "ui/core/live_view.h"
#include "ui/screens/screen_table.h"

namespace ui::core::jobsui {

// This screen's row of the mode table.
const ScreenRow& row();

// Every frame in every mode: repaints and schedules a save when a job
// finished. True while a job runs.
bool frame();
// The running and paused cards' bars and figures, from progress snapshots.
void live(ui::LiveView& view);
// r spans the panel and the content area.
void draw_base(const gfx::Rect& r);
// A wheel step over the job list scrolls it; false (nothing) elsewhere.
bool wheel(float x, float y, float dy);
// The cores and the jobs running, for the status line.
std::string status_text();
// Adds a job of the setup of the mode's search panel (0, 1 or 3), starts it
// and says so in a toast linking to this screen; nothing when the list is
// full.
void send_from_tab(int mode);

// Adds a ready job of mode's panel setup under the mode's active saved
// search name, else a default name with the time; a name in use gets the
// smallest free " (n)" from 2. The job's id, 0 when the list is full.
int64_t add_job(int mode);
// base, or base + " (n)" for the smallest n from 2 no job carries when one
// does; never longer than settings::kMaxName bytes (base cut at a character
// boundary so the number fits).
std::string unique_name(const std::string& base, const std::vector<jobs::Entry>& list);
// Forgets the scroll offset, the bar slots and the name drafts (tests).
void reset();

}  // namespace ui::core::jobsui
