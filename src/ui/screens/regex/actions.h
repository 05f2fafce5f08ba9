// What the tester's controls do to the settings. Each ends by scheduling the
// settings save and a repaint. UI thread only; S must be bound.
#pragma once

#include <cstddef>

namespace ui::core::regexui {

// Appends an empty sample while fewer than settings::kMaxSamples are held.
void add_sample();
// Erases sample i; an index no longer held only saves.
void delete_sample(size_t i);
// Appends cheat-sheet symbol i (0..11) to the end of the expression.
void append_symbol(size_t i);
// Loads the expression, replacement, all and extension flags of template t;
// the case flag stays.
void load_template(int t);
// Hands the expression over to the rename screen as a new rule and switches
// there. At the rule limit nothing is added and the tab stays (the rename
// screen's append_rule says why).
void take_over();

}  // namespace ui::core::regexui
