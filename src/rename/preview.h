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
// out-parameters, which are reset to "" and -1 first. Reads one listing of
// each folder a rename goes into (lstat only where a listing cannot tell),
// and photo dates for date rules; a rule error marks items,
// it never ends the preview. Any thread; touches only the given list.
uint64_t preview(std::vector<Item>& items, const std::vector<Rule>& rules,
                 std::string* err_key = nullptr, int* err_index = nullptr);

// Where an enabled replace rule with a find text matches the item's current
// name (only non-empty matches; the first one unless rule.all), in the part
// its scope names. Empty for other rules and on a regular-expression error.
std::vector<Span> match_spans(const Rule& rule, const Item& item);
// The same for rule i of the prepared rules, with the expression prepare()
// compiled once: for running many names. A search that runs out of its
// budget gives no spans and sets *gave_up (when given); nothing else does.
std::vector<Span> match_spans(const Prepared& rules, size_t i, const Item& item, bool* gave_up = nullptr);

}  // namespace renamer
