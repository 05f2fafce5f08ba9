// Every clickable-region id of the find screen's result display, built in
// one place so tests and readers name "the filter field" alike.
#pragma once

namespace ui::core::findui::ids {

inline constexpr const char* kMarkAll = "find.sel.all";
inline constexpr const char* kMarkNone = "find.sel.none";
inline constexpr const char* kInvert = "find.sel.invert";
inline constexpr const char* kFilter = "find.filter";

}  // namespace ui::core::findui::ids
