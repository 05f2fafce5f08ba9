// The find screen (Mode::find): a search by the panel's conditions, its
// progress and the result list. The frame reaches it through row(). UI thread
// only; every call reads ui::core::S, which must be bound.
#pragma once

#include <memory>
#include <string>

#include "gfx/gfx.h"
#include "search/scan.h"
#include "ui/core/live_view.h"
#include "ui/screens/screen_table.h"

namespace ui::core::findui {

// This screen's row of the mode table.
const ScreenRow& row();

bool frame(double dt);
void live(ui::LiveView& view);
void start();
// Shows a finished list result handed in by the jobs screen; null is ignored.
void show_result(std::shared_ptr<scan::Result> r);
bool busy();
void cancel();
void draw_base(const gfx::Rect& content);
std::string status_text();  // "" when no result is shown
bool mouse_down(float x, float y, int button, int clicks);
bool mouse_move(float x, float y);
void mouse_up();
void wheel(float x, float y, float dx, float dy);
bool key(int key, int mods);
bool over_divider(float x, float y);

}  // namespace ui::core::findui
