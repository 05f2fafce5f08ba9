#include "rename/regex_rule.h"

#include <locale>

#include "search/pattern.h"

namespace renamer {

namespace {

const std::string& special() {
  static const std::string kSpecial = "\\^$.|?*+()[]{}";
  return kSpecial;
}

}  // namespace

std::string regex_escape(const std::string& s) {
  const std::string& sp = special();
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    if (sp.find(c) != std::string::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

bool compile_find(const Rule& rule, std::regex* out, std::string* err_key) {
  auto flags = std::regex::ECMAScript;
  if (rule.icase) flags |= std::regex::icase;
  try {
    // The classic locale keeps case folding to ASCII whatever the process has.
    out->imbue(std::locale::classic());
    out->assign(rule.regex ? rule.text : regex_escape(rule.text), flags);
    return true;
  } catch (const std::exception& e) {
    if (err_key) *err_key = regex_failure_key(e);
    return false;
  }
}

std::string regex_failure_key(const std::exception& e) {
  if (auto* re = dynamic_cast<const std::regex_error*>(&e)) return pattern::regex_error_key(*re);
  // Running out of memory inside the engine is the expression's complexity.
  return pattern::regex_error_key(std::regex_constants::error_space);
}

}  // namespace renamer
