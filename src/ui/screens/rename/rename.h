// The rename screen (Mode::rename): loading the files of the search panel's
// setup, the rules and the live preview. The frame reaches it through row().
// UI thread only; every call reads ui::core::S, which must be bound.
#pragma once

#include <memory>

#include "gfx/gfx.h"
#include "rename/rules.h"
#include "search/scan.h"
#include "ui/core/live_view.h"
#include "ui/screens/screen_table.h"

namespace ui::core::renameui {

// This screen's row of the mode table.
const ScreenRow& row();

bool frame(double dt);
void live(ui::LiveView& view);
void load_files();
// Takes a finished list result over (a rename job's); null is ignored.
void show_result(std::shared_ptr<scan::Result> r);
// Appends a rule to the settings' rules and schedules the preview; false,
// with nothing added, when the settings already hold as many rules as they
// keep.
bool append_rule(const renamer::Rule& rule);
bool busy();  // its files are being loaded
void cancel();
// The setup or the rules changed outside the rules area: the preview follows.
void rules_changed();
void draw_base(const gfx::Rect& content);
bool mouse_down(float x, float y, int button, int clicks);
bool mouse_move(float x, float y);
void mouse_up();
void wheel(float x, float y, float dx, float dy);
bool key(int key, int mods);
// 1 or 2 on a column divider of the list's header, else 0.
int divider_at(float x, float y);
bool over_divider(float x, float y);

}  // namespace ui::core::renameui
