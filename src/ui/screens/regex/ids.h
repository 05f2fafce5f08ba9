// Every clickable-region id of the regex tester, built in one place so tests
// and readers name "sample 3's delete button" alike.
#pragma once

#include <string>

namespace ui::core::regexui::ids {

inline constexpr const char* kExpr = "rx.expr";
inline constexpr const char* kWith = "rx.with";
inline constexpr const char* kCase = "rx.case";
inline constexpr const char* kAll = "rx.all";
inline constexpr const char* kExt = "rx.ext";
inline constexpr const char* kAdd = "rx.addb";
inline constexpr const char* kTake = "rx.take";
// Sample i's text field and its delete button.
inline std::string sample(size_t i) { return "rx.s" + std::to_string(i); }
inline std::string sample_del(size_t i) { return sample(i) + ".del"; }
// Cheat-sheet row i and template button t.
inline std::string symbol(size_t i) { return "rx.sym" + std::to_string(i); }
inline std::string templ(int t) { return "rx.tpl" + std::to_string(t); }

}  // namespace ui::core::regexui::ids
