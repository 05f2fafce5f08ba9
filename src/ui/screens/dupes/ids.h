// Every clickable-region id of the duplicates screen, built in one place so
// tests and readers name "the keep-rule box" or "tab 1" alike.
#pragma once

#include <string>

namespace ui::core::dupesui::ids {

inline std::string tab(int t) { return "tab" + std::to_string(t); }
inline constexpr const char* kSearch = "res.search";
inline constexpr const char* kKeep = "keep";
inline constexpr const char* kMarkAll = "sel.all";
inline constexpr const char* kMarkNone = "sel.none";
inline constexpr const char* kInvert = "sel.invert";
inline constexpr const char* kFold = "sel.expand";
// The action choice's segments are kAction + "#" + i.
inline constexpr const char* kAction = "act";
inline std::string action(int i) { return std::string(kAction) + "#" + std::to_string(i); }
inline constexpr const char* kTarget = "act.target";
inline constexpr const char* kStructure = "act.struct";
inline constexpr const char* kGo = "act.go";

}  // namespace ui::core::dupesui::ids
