// The regular-expression tester (Mode::regex): sample names with their
// matches and new names, and an expression handed over as a rename rule.
// The frame reaches it through row(). UI thread only; every call reads
// ui::core::S, which must be bound.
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

// Paints the whole screen; r spans the panel and the content area.
void draw_base(const gfx::Rect& r);
// Scrolls the sample list when (x, y) lies over it as painted last.
void wheel(float x, float y, float dy);
// Puts name first among the samples (once; the list keeps its limit) and
// switches to the tester. A regex replace rule with a find text (may be null)
// also loads its expression and flags; any other rule is ignored.
void try_name(const std::string& name, const renamer::Rule* rule);

}  // namespace ui::core::regexui
