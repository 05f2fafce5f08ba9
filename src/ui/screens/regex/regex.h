// The regular-expression tester (Mode::regex). The frame reaches it through
// row(). UI thread only; every call reads ui::core::S, which must be bound.
#pragma once

#include <string>

#include "gfx/gfx.h"
#include "ui/screens/screen_table.h"

namespace renamer {
struct Rule;
}  // namespace renamer

namespace ui::core::regexui {

// This screen's row of the mode table.
const ScreenRow& row();

// r spans the panel and the content area.
void draw_base(const gfx::Rect& r);
void wheel(float x, float y, float dy);
// Puts a file name into the tester and switches to it; rule may be null.
void try_name(const std::string& name, const renamer::Rule* rule);

}  // namespace ui::core::regexui
