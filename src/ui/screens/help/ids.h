// The help overlay's hit ids, built in one place (the "?" marks' ids are the
// toolkit's, widgets.h).
#pragma once

#include <string>

namespace ui::core::help::ids {

inline std::string nav(int topic) { return "help.nav" + std::to_string(topic); }
inline constexpr const char* kNext = "help.next";
inline constexpr const char* kPerm = "help.perm";
inline std::string take(int tpl) { return "help.take" + std::to_string(tpl); }

}  // namespace ui::core::help::ids
