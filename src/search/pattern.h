// Name patterns (";"-separated glob lists or one regular expression) over a
// file name or a path relative to a search root, and the program's own UTF-8
// primitives and case mapping: every comparison without case goes through
// fold(), never through the C library's locale. Pure computation on UTF-8
// byte strings; every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "search/regexp.h"

namespace pattern {

enum class Kind : int32_t {
  glob = 0,   // a ";"-separated glob list
  regex = 1,  // one ECMAScript regular expression
};

// --- UTF-8 and case ---

// The code point at byte *index, which advances past it. Bytes below 0x80 are
// themselves; a complete 2-, 3- or 4-byte sequence is assembled (overlong
// forms and surrogates are not rejected); anything else gives U+FFFD and
// advances one byte. REQUIRES: index < text.size().
uint32_t utf8_next(const std::string& text, std::size_t& index);

// Appends cp to text in UTF-8 (1 byte below 0x80, 2 below 0x800, 3 up to
// 0xFFFF, 4 above).
void utf8_put(std::string& text, uint32_t cp);

// The program's case mapping of one code point: ASCII, Latin-1, Latin
// Extended-A, Greek, Cyrillic, U+1E9E <-> U+00DF (lower only). Anything else
// is returned unchanged.
uint32_t lower_cp(uint32_t cp);
uint32_t upper_cp(uint32_t cp);

// The comparison form of a text: every code point through lower_cp. Bytes of
// broken UTF-8 are copied unchanged. Never fails.
std::string fold(const std::string& text);

// Every code point through upper_cp, with U+00DF (ß) becoming "SS". Bytes of
// broken UTF-8 are copied unchanged. Never fails.
std::string upper(const std::string& text);

// --- Globs ---

// One glob against the whole text, both as given (no folding, no ";" list):
// "?" one code point but "/", "[...]" sets with "!"/"^" and ranges (never
// "/"; an unclosed "[" is a plain byte), "*" a run without "/", "**" any run,
// "**/" also no folder at all. Deeper than 65 nested stars gives false.
bool glob_match(const std::string& pattern, const std::string& text);

// --- Filters ---

// A compiled name filter; built by set(), then only read, so match() may run
// on many threads at once. Copies share the compiled expression.
struct Filter {
  struct Glob {
    std::string pattern;    // folded with fold() when the filter ignores case
    uint8_t has_slash = 0;  // tested against the relative path
  };

  uint8_t empty = 1;  // no pattern: matches everything
  Kind kind = Kind::glob;
  uint8_t icase = 1;
  std::vector<Glob> globs;                         // glob lists only, in typed order
  std::shared_ptr<const regexp::Regex> regex;      // null for globs
  uint8_t regex_has_slash = 0;                     // expression tested against rel

  // Compiles text (blanks and tabs trimmed; blank gives an empty filter).
  // False, with a "re.err." key in *err (when given), when a regular
  // expression does not compile; the filter is then empty. A glob list
  // always compiles. *err is cleared on success.
  bool set(const std::string& text, Kind kind, bool icase, std::string* err);

  // Whether an entry with this name and this path relative to its root
  // matches. An expression is searched (not anchored) in rel when it holds
  // "/", else in name; a search that runs out of its budget counts as no
  // match.
  bool match(const std::string& name, const std::string& rel) const;
};

// Whether text compiles as a filter of that kind; the error key as set()
// gives it in *err (when given).
bool valid(const std::string& text, Kind kind, std::string* err);

// The "re.err." translation key of a regular-expression error type (a static
// string, never null); "re.err.other" for unknown types.
const char* regex_error_key(std::regex_constants::error_type code);
const char* regex_error_key(const std::regex_error& error);

// --- Order ---

// Natural order: digit runs compare by value (leading zeros skipped), other
// bytes after ASCII tolower. Not a total order: "a007" ~ "a7", "ABC" ~ "abc";
// callers break such ties themselves. An empty a is less than any non-empty b.
bool natural_less(const std::string& a, const std::string& b);

}  // namespace pattern
