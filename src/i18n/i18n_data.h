// The compiled-in translation tables, generated at build time from po/*.po
// by tools/i18n/gen_tables.py. Constant for the life of the program; safe to
// read from any thread.
#pragma once

namespace i18n_data {

inline constexpr int kKeyCount = 506;
inline constexpr int kLangCount = 47;

// One language: its code ("de", "zh_TW"), its name in the language itself,
// 1 when written right to left, and kKeyCount UTF-8 texts in KEYS order.
struct Lang {
  const char* code;
  const char* name;
  unsigned char rtl;
  const char* const* values;
};

// The keys, sorted ascending by strcmp.
extern const char* const KEYS[kKeyCount];
// The languages in table order ("am" first, "zh" last).
extern const Lang LANGS[kLangCount];

}  // namespace i18n_data
