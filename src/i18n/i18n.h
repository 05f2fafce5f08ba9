// The interface language: which language of the compiled-in table is in use,
// whether it is written right to left, and the text of a translation key.
// Everything but languages() is for the UI thread (and the window-less
// self-test); the module state is not synchronised.
#pragma once

#include <string>
#include <vector>

namespace i18n {

// One entry of the language list shown by the language dialog.
struct Language {
  std::string code;  // "de", "zh_TW" ...
  std::string name;  // the language's name in the language itself
  bool rtl = false;
};

// Selects the language for a setting: "auto" (or "") follows
// paths::system_language(), anything else is a code such as "de", "de-AT" or
// "zh_TW"; what matches no language gives English. Does not repaint.
void set_language(const std::string& setting);

// The setting last given to set_language ("auto" for ""); "auto" before the
// first call. The reference stays valid; its value changes with set_language.
const std::string& language();

// Code of the language in use ("en" before the first set_language).
const std::string& effective_language();

// True while the language in use is written right to left; false before the
// first set_language.
bool rtl();

// The text of key in the language in use, valid for the life of the program;
// "" for a null key and the very pointer key for a key not in the table.
// Selects "auto" first when no language has been set yet. No allocation.
const char* T(const char* key);

// The 47 languages in table order; built once, never changed, any thread.
const std::vector<Language>& languages();

}  // namespace i18n
