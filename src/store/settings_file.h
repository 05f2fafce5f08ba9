// The text inside the settings file: lines of key "=" value with percent
// escapes, lists as a count line and numbered entry lines. Writing and
// reading never fail; reading checks and clamps every value. Numbers always
// in the C locale. No state; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings_record.h"

namespace settings {

// The whole record as text, one "\n"-ended line per key in a fixed order.
// Writes only what the reader takes back: list entries the reader would
// drop are left out, lists stop at the reader's limit, over-long names are
// cut at a UTF-8 character boundary.
std::string serialize(const Settings& s);

// Applies text to *s in place. Missing or rejected values keep the field's
// current value (a missing "language" empties it); a list whose count line
// is present and non-empty is replaced. Reports nothing.
void deserialize(const std::string& text, Settings* s);

// Appends the saved-search section of ss under prefix ("s0", "j3c") to out.
void put_search(std::string& out, const std::string& prefix, const SavedSearch& ss);

// The canonical text of a search's setup, without its name and creation
// time; equal texts mean the same setup.
std::string signature(const SavedSearch& ss);

// Bytes 0x00-0x1F, "%", "=", "|" and 0x7F as "%XX" (upper-case hex).
std::string enc(std::string_view raw);
// "%" followed by two hex digits (either case) is that byte; anything else,
// a lone "%" included, stands for itself.
std::string dec(std::string_view text);

// One condition or rule as its "|"-joined line (text fields escaped).
std::string cond_line(const criteria::Cond& c);
std::string rule_line(const renamer::Rule& r);

// value split at every "|", empty fields kept ("" is one empty field).
std::vector<std::string_view> fields(std::string_view value);

// The count rule: the number in value truncated, or def when there is none,
// it is negative or above max.
int64_t int_in(std::string_view value, int64_t max, int64_t def);

// A real or a width as written to the file: fixed notation for decimal
// exponents -4 to 5, else scientific ("1e+06"), trailing zeros dropped, with
// as many significant digits (at least 6) as it takes to read back the same
// double or float.
std::string real_text(double v);
std::string width_text(float v);

// The longest prefix of s that is at most max bytes and does not end inside
// a UTF-8 sequence.
std::string cut_utf8(std::string_view s, std::size_t max);

}  // namespace settings
