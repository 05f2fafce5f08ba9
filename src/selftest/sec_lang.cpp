// Section "Sprachen": every language of the table has the core keys.
#include <cstring>
#include <string>

#include "i18n/i18n.h"
#include "selftest/support.h"

namespace selftest_sections {

void languages(selftest_support::Context&) {
  static const char* const kCore[] = {"mode.dupes", "mode.rename", "btn.search",
                                      "crit.field.name", "rule.replace", "act.trash"};
  std::string missing;
  for (const auto& lang : i18n::languages()) {
    i18n::set_language(lang.code);
    // A lookup that hands back the key itself counts as missing. A later gap overwrites an earlier
    // one, so the check names the last.
    for (const char* key : kCore)
      if (std::strcmp(i18n::T(key), key) == 0) missing = lang.code + ":" + key;
  }
  selftest_support::check(missing.empty(), "alle Sprachen haben die Kernschluessel " + missing);
  // The loop leaves the table's last language set, so a fixed one is restored for what follows.
  i18n::set_language("en");
}

}  // namespace selftest_sections
