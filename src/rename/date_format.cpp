/*
 * Expands date tokens in one left-to-right scan: the time is broken down once, then each position
 * yields either a token's number or the copied byte.
 */
#include "rename/date_format.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace renamer {

namespace {

enum Field { kYear, kYear2, kMonth, kDay, kHour, kMinute, kSecond };

struct Token {
  const char* text;
  Field field;
};

// Longer tokens first, so "YYYY" wins over "YY" at the same place.
constexpr Token kTokens[] = {
    {"YYYY", kYear}, {"YY", kYear2}, {"MM", kMonth}, {"DD", kDay},
    {"hh", kHour},   {"mm", kMinute}, {"ss", kSecond},
};

int field_value(const std::tm& tm, Field f) {
  switch (f) {
    case kYear: return tm.tm_year + 1900;
    case kYear2: return (tm.tm_year + 1900) % 100;
    case kMonth: return tm.tm_mon + 1;
    case kDay: return tm.tm_mday;
    case kHour: return tm.tm_hour;
    case kMinute: return tm.tm_min;
    case kSecond: return tm.tm_sec;
  }
  return 0;
}

}  // namespace

std::string format_date(int64_t t, const std::string& pattern) {
  std::tm tm{};
  std::time_t tt = static_cast<std::time_t>(t);
  // Fails when the year does not fit an int; the zeroed fields then print as 1900-01-00.
  if (!localtime_r(&tt, &tm)) std::memset(&tm, 0, sizeof tm);

  std::string out;
  out.reserve(pattern.size() + 8);
  size_t i = 0;
  while (i < pattern.size()) {
    const Token* hit = nullptr;
    for (const Token& tok : kTokens) {
      // compare clamps at the end of pattern, so a cut-off token is just unequal: in 2024 "YYY"
      // gives "24Y".
      if (pattern.compare(i, std::strlen(tok.text), tok.text) == 0) {
        hit = &tok;
        break;
      }
    }
    if (!hit) {
      out.push_back(pattern[i++]);
      continue;
    }
    char buf[16];
    const int v = field_value(tm, hit->field);
    // Only the full year goes unpadded; 2005 under YY is 5 and prints "05".
    std::snprintf(buf, sizeof buf, hit->field == kYear ? "%d" : "%02d", v);
    out += buf;
    i += std::strlen(hit->text);
  }
  return out;
}

}  // namespace renamer
