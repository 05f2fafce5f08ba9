// The checks every screen makes before it moves marked entries: a target
// folder must be chosen and exist, and one that is one of the moved folders,
// or lies inside one, would have to be moved into itself. Reads the file
// system (realpath); target_in_moved_folder on any thread, take_move_target
// on the UI thread.
#pragma once

#include "ops/plan.h"

namespace ui::core {

// True when plan.dest, with links resolved, is a folder item of plan or
// lies below one (also resolved). A path that cannot be resolved is
// compared as written.
bool target_in_moved_folder(const ops::Plan& plan);

// Makes plan a move to the settings' target folder (move_dir, and
// move_structure for its subfolders); false, with a message that says why,
// when no usable folder is chosen or it lies in a moved folder.
bool take_move_target(ops::Plan& plan);

}  // namespace ui::core
