// The jobs screen (Mode::jobs): the background searches made of a search
// panel's setup. The frame reaches it through row(). UI thread only; every
// call reads ui::core::S, which must be bound.
#pragma once

#include <string>

#include "gfx/gfx.h"
#include "ui/core/live_view.h"
#include "ui/screens/screen_table.h"

namespace ui::core::jobsui {

// This screen's row of the mode table.
const ScreenRow& row();

bool frame();
void live(ui::LiveView& view);
// r spans the panel and the content area.
void draw_base(const gfx::Rect& r);
void wheel(float x, float y, float dy);
// The cores and the jobs running, for the status line.
std::string status_text();
// Makes a job of the setup of the mode's search panel.
void send_from_tab(int mode);

}  // namespace ui::core::jobsui
