// The regions of the last painting written to a file, so tours of the real
// program click by hit id instead of by coordinates (QORB_DEBUG_HITS names
// the file). UI thread only.
#pragma once

#include <string>

namespace ui::core {

// The file dump_hits replaces; "" (the start value) turns the dump off.
void set_hit_dump(const std::string& path);

// After both layers are painted: writes "zoom K W H" (device pixels per
// logical unit, the logical canvas), then one "layer id x y w h" line per
// region with an id, base first, each layer bottom to top, in logical units.
// The file is replaced through a temp file and a rename, so a reader sees
// one whole painting; unchanged text is not written again. A failure only
// leaves the old file.
void dump_hits();

}  // namespace ui::core
