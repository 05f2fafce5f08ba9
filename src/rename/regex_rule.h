// The regular expression of a find-and-replace rule. Internal to the rename
// module (rules and match spans share it); other modules use rules.h.
#pragma once

#include <memory>
#include <string>

#include "rename/rules.h"
#include "search/regexp.h"

namespace renamer {

// s with a backslash before each of \ ^ $ . | ? * + ( ) [ ] { }.
std::string regex_escape(const std::string& s);

// Compiles the find text of a replace rule (escaped unless rule.regex) as an
// ECMAScript expression, ignoring ASCII case when rule.icase. Null with a
// "re.err." key in *err_key (when given) on error.
std::shared_ptr<const regexp::Regex> compile_find(const Rule& rule, std::string* err_key);

}  // namespace renamer
