// Rename rules: the new name of one file or folder from its current name and
// an ordered list of rules. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rename/item.h"
#include "search/regexp.h"

namespace renamer {

// Kind of a rule (Rule::type).
enum Type : int32_t {
  replace = 0,      // "rule.replace": literal text or regular expression
  insert = 1,       // "rule.insert"
  remove = 2,       // "rule.remove": code points from the start or the end
  change_case = 3,  // "rule.case"
  number = 4,       // "rule.number"
  date = 5,         // "rule.date"
  clean = 6,        // "rule.clean": tidy up
  extension = 7,    // "rule.ext"
};

// One rule, a plain value; the settings file keeps the fields in this order.
// The defaults are those of a freshly added rule.
struct Rule {
  int32_t type = replace;
  uint8_t enabled = 1;
  std::string text;  // find text, text to insert, number base, date pattern, new extension
  std::string with;  // replacement; separator of number and date rules
  uint8_t regex = 0;
  uint8_t icase = 1;
  uint8_t all = 1;
  int32_t scope = 0;  // 0 stem, 1 extension, 2 whole name
  int32_t pos = 0;    // 0 start, 1 end, 2 at `first`, 3 instead of the name
  int32_t first = 1;  // 1-based code-point position; number: start value
  int32_t count = 1;  // remove: code points; number: step
  int32_t digits = 1;
  int32_t mode = 0;   // meaning by type, see the rule editor
  uint8_t per_folder = 0;
};

// Applies the enabled rules in order and returns the new name. index and
// folder_index are the item's place in the list and in its folder (number
// rules). On a regular-expression error returns item.name unchanged, stops,
// and writes the "re.err." key and the rule's index (disabled rules counted)
// to the out-parameters when given; they are not touched otherwise.
std::string apply(const std::vector<Rule>& rules, const Item& item, int index, int folder_index,
                  std::string* err_key = nullptr, int* err_index = nullptr);

// Rules with their expressions compiled once, for running many names
// through the same list. Read-only after prepare(); may be shared by threads.
struct Prepared {
  std::vector<Rule> rules;
  std::vector<std::shared_ptr<const regexp::Regex>> find;  // per rule; null if none
  std::vector<std::string> replacement;  // per replace rule, in ECMAScript format
  std::vector<std::string> error;  // per rule: compile error key, "" when fine
};
// Compiles the expression of every enabled replace rule; a compile error is
// kept with its rule and reported by apply() only when that rule is reached.
Prepared prepare(const std::vector<Rule>& rules);
// Same result as apply() with the rules given to prepare().
std::string apply(const Prepared& rules, const Item& item, int index, int folder_index,
                  std::string* err_key = nullptr, int* err_index = nullptr);

// Translation key of a rule kind; only 0 to 7 are valid.
const char* type_key(Type t);
// Key and rule of ready-made template 0 to 3; any other index gives template 0.
const char* template_key(int index);
Rule template_rule(int index);

}  // namespace renamer
