// Every clickable-region id of the jobs screen, built in one place so tests
// and readers name "job 5's pause button" alike.
#pragma once

#include <cstdint>
#include <string>

namespace ui::core::jobsui::ids {

inline constexpr const char* kStartAll = "jobs.all";
inline constexpr const char* kAddRename = "jobs.addr";
inline constexpr const char* kAddDupes = "jobs.addd";
inline constexpr const char* kAddFind = "jobs.addf";
// part is ".name", ".del", ".edit", ".start", ".open", ".cancel" or ".pause".
inline std::string card(int64_t id, const char* part) { return "job" + std::to_string(id) + part; }

}  // namespace ui::core::jobsui::ids
