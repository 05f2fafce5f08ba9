// Every clickable-region id the search panel and its dialog register, built
// in one place so tests and readers name "card 3's delete button" alike.
#pragma once

#include <cstddef>
#include <string>

namespace ui::core::search::ids {

inline constexpr const char* kJobApply = "job.apply";
inline constexpr const char* kJobNoEdit = "job.noedit";
inline constexpr const char* kSavedPick = "saved.pick";
inline constexpr const char* kSavedOpen = "saved.open";
inline constexpr const char* kAdvanced = "adv";
inline constexpr const char* kRootAdd = "root.add";
inline constexpr const char* kRenRecursive = "ren.rec";
inline constexpr const char* kRenDirs = "ren.dirs";
inline constexpr const char* kFindRecursive = "find.rec";
inline constexpr const char* kHidden = "hidden";
inline constexpr const char* kSkip = "skip";
inline constexpr const char* kPresetAll = "preset.all";
inline constexpr const char* kPresetFolders = "preset.folders";
inline constexpr const char* kAny = "any";         // segments "any#0", "any#1"
inline constexpr const char* kCondAdd = "cond.add";
inline constexpr const char* kCompare = "cmp";     // segments "cmp#0".."cmp#2"
inline constexpr const char* kEmpties = "empties";
inline constexpr const char* kVerify = "verify";
inline constexpr const char* kHits = "hits";       // segments "hits#0".."hits#4"
inline constexpr const char* kGo = "go";
inline constexpr const char* kPause = "pause";
inline constexpr const char* kTest = "test";
inline constexpr const char* kAsJob = "asjob";
// The saved-searches dialog.
inline constexpr const char* kSavedName = "saved.name";
inline constexpr const char* kSavedSave = "saved.save";
inline constexpr const char* kSavedClose = "saved.close";

inline std::string root_del(size_t i) { return "root" + std::to_string(i) + ".del"; }
inline std::string preset(int p) { return "preset" + std::to_string(p); }
// A segment of a segmented control ("hits" and 2 give "hits#2").
inline std::string segment(const char* control, int i) { return std::string(control) + "#" + std::to_string(i); }
// Card i's parts: ".on", ".field", ".op", ".not", ".del", ".text", ".re",
// ".case", ".a", ".b", ".unit", ".t0", ".t1".
inline std::string cond(size_t i, const char* part) { return "cond" + std::to_string(i) + part; }
// Row buttons of saved search s (its index in Settings::saved): 'l' load,
// 'o' overwrite, 'd' delete.
inline std::string saved_row(size_t s, char what) { return "sv" + std::to_string(s) + what; }

}  // namespace ui::core::search::ids
