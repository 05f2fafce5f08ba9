// Every clickable-region id of the rules area, built in one place so tests
// and readers name "rule 3's enable box" alike. Card ids follow the rule's
// index, so they change when rules move.
#pragma once

#include <cstddef>
#include <string>

namespace ui::core::renameui::rule_ids {

inline constexpr const char* kAdd = "rule.add";
// Card i's parts: ".on", ".up", ".down", ".del"; the editors ".find",
// ".with", ".re", ".case", ".all", ".scope", ".text", ".pos", ".n1", ".n2",
// ".n3", ".mode", ".base", ".sep", ".pf", ".src", ".fmt", ".c0" to ".c4",
// ".ext". A number field's step buttons add "-" and "+".
inline std::string card(size_t i, const char* part) { return "rule" + std::to_string(i) + part; }
// The example chips of an empty list are named by their text keys
// ("ex.spaces", "tpl.copy_counter" ...).

}  // namespace ui::core::renameui::rule_ids
