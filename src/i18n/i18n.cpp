/*
 * Resolves a language setting to one entry of the compiled-in table and looks texts up in it.
 * set_language stores three values together: the setting as asked for, the entry found and that
 * entry's code. T and rtl read the entry; without one, T first selects "auto", while rtl just
 * answers false.
 */
#include "i18n/i18n.h"

#include <cstring>

#include "base/paths.h"
#include "i18n/i18n_data.h"

namespace i18n {
namespace {

std::string g_setting = "auto";
std::string g_code = "en";
const i18n_data::Lang* g_lang = nullptr;

const i18n_data::Lang* find_code(const std::string& code) {
  for (const i18n_data::Lang& l : i18n_data::LANGS) {
    if (code == l.code) return &l;
  }
  return nullptr;
}

// "de-AT" and "de_AT" find "de" unless the table has the exact code (zh_TW).
const i18n_data::Lang* resolve(const std::string& setting) {
  if (setting.empty()) return nullptr;
  std::string code = setting;
  for (char& c : code) {
    if (c == '-') c = '_';
  }
  if (const i18n_data::Lang* l = find_code(code)) return l;
  std::size_t cut = code.find('_');
  if (cut == std::string::npos) return nullptr;
  return find_code(code.substr(0, cut));
}

}  // namespace

void set_language(const std::string& setting) {
  g_setting = setting.empty() ? "auto" : setting;
  const i18n_data::Lang* l = resolve(g_setting == "auto" ? paths::system_language() : g_setting);
  // The table must contain "en": the result is dereferenced below without another check.
  if (!l) l = find_code("en");
  g_lang = l;
  g_code = l->code;
}

const std::string& language() { return g_setting; }

const std::string& effective_language() { return g_code; }

bool rtl() { return g_lang && g_lang->rtl; }

const char* T(const char* key) {
  if (!key) return "";
  if (!g_lang) set_language("auto");
  // Binary search, valid only while KEYS stays sorted by strcmp. With 506 keys the first probe is
  // index 252; the matching index also selects the text, because values runs parallel to KEYS.
  int lo = 0, hi = i18n_data::kKeyCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = std::strcmp(key, i18n_data::KEYS[mid]);
    if (c == 0) return g_lang->values[mid];
    if (c > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return key;
}

const std::vector<Language>& languages() {
  static const std::vector<Language> list = [] {
    std::vector<Language> v;
    v.reserve(i18n_data::kLangCount);
    for (const i18n_data::Lang& l : i18n_data::LANGS) v.push_back({l.code, l.name, l.rtl != 0});
    return v;
  }();
  return list;
}

}  // namespace i18n
