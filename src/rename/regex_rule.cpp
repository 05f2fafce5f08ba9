/*
 * Turns a rule's find text into a compiled expression. Literal text is escaped first, so both
 * kinds of find text go through the same engine.
 */
#include "rename/regex_rule.h"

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
  // Room for the worst case, a backslash before each character.
  out.reserve(s.size() * 2);
  for (char c : s) {
    if (sp.find(c) != std::string::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::shared_ptr<const regexp::Regex> compile_find(const Rule& rule, std::string* err_key) {
  return regexp::compile(rule.regex ? rule.text : regex_escape(rule.text), rule.icase != 0, err_key);
}

}  // namespace renamer
