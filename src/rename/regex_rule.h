// The regular expression of a find-and-replace rule. Internal to the rename
// module (rules and match spans share it); other modules use rules.h.
#pragma once

#include <regex>
#include <string>

#include "rename/rules.h"

namespace renamer {

// s with a backslash before each of \ ^ $ . | ? * + ( ) [ ] { }.
std::string regex_escape(const std::string& s);

// Compiles the find text of a replace rule (escaped unless rule.regex) as an
// ECMAScript expression in the classic locale, ignoring ASCII case when
// rule.icase. False with a "re.err." key in *err_key (when given) on error.
bool compile_find(const Rule& rule, std::regex* out, std::string* err_key);

// The "re.err." key of an exception thrown while compiling or matching.
std::string regex_failure_key(const std::exception& e);

}  // namespace renamer
