// The program's screens ("modes") as Settings::mode stores them: the enum is
// pinned to the stored integers, which the settings file keeps. Which screen
// a mode shows and how it is reached is the mode table's
// (ui/screens/screen_table.h). UI thread only; S must be bound.
#pragma once

#include <algorithm>

#include "store/settings_record.h"
#include "ui/core/context.h"

namespace ui {

enum class Mode : int {
  dupes = 0,
  rename = 1,
  jobs = 2,
  find = 3,
  regex = 4,
};
inline constexpr int kModeCount = 5;

}  // namespace ui

namespace ui::core {

// A stored mode (Settings::mode, SavedSearch::mode); a value outside the enum
// counts as the nearest.
inline Mode to_mode(int stored) { return static_cast<Mode>(std::clamp(stored, 0, kModeCount - 1)); }
// The current mode.
inline Mode mode() { return to_mode(S->mode); }
// Stores m; saving and repainting are the caller's.
inline void set_mode(Mode m) { S->mode = static_cast<int>(m); }

}  // namespace ui::core
