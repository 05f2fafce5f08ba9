// The check every screen makes before it moves marked entries: a target
// folder that is one of the moved folders, or lies inside one, would have
// to be moved into itself. Reads the file system (realpath); any thread.
#pragma once

#include "ops/plan.h"

namespace ui::core {

// True when plan.dest, with links resolved, is a folder item of plan or
// lies below one (also resolved). A path that cannot be resolved is
// compared as written.
bool target_in_moved_folder(const ops::Plan& plan);

}  // namespace ui::core
