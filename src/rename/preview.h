// The preview of a rename list: new names, statuses and conflicts, and the
// byte ranges a find-and-replace rule matches in a name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rename/item.h"
#include "rename/rules.h"

namespace renamer {

// (byte offset into the item's name, byte length)
using Span = std::pair<std::size_t, std::size_t>;

// Sets new_name and status of every item (nothing else changes) and returns
// how many will be renamed (status rename). Excluded items are unchanged and
// not numbered. The first rule error's key and rule index go to the
// out-parameters, which are reset to "" and -1 first. Reads only lstat data
// of the targets (and photo dates for date rules); a rule error marks items,
// it never ends the preview. Any thread; touches only the given list.
uint64_t preview(std::vector<Item>& items, const std::vector<Rule>& rules,
                 std::string* err_key = nullptr, int* err_index = nullptr);

// Where an enabled replace rule with a find text matches the item's current
// name (only non-empty matches; the first one unless rule.all), in the part
// its scope names. Empty for other rules and on a regular-expression error.
std::vector<Span> match_spans(const Rule& rule, const Item& item);

}  // namespace renamer
