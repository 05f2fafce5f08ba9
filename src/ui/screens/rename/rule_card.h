// One card of the rules area: number, enable box, kind, hit count, hint,
// move and delete buttons, and the editors of the rule's kind in a flow that
// is walked once to measure and once to paint. Every edit goes through
// rules_changed(). UI thread only; reads ui::core::S, which must be bound.
#pragma once

#include <cstddef>
#include <string>

#include "ui/core/icons.h"

namespace ui::core::renameui {

// Icon of each rule kind, on its card and in the add menu.
inline constexpr Icon kTypeIcon[8] = {Icon::search, Icon::plus,    Icon::cross, Icon::rename,
                                      Icon::filter, Icon::history, Icon::check, Icon::file};

// Paints card i of S->rule at (x, y), w wide, registers its controls and
// returns its height. i must be a valid index.
float rule_card(float x, float y, float w, size_t i);

// The line under a card whose rule the preview could not run: the "not
// valid" text and the translated error key.
std::string rule_error_line(const std::string& key);

}  // namespace ui::core::renameui
