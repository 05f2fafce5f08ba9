// Display text for numbers, sizes, dates, counts and paths. Pure functions of
// their arguments plus the interface language (i18n), the home folder and the
// path display hook (paths), read at each call. They never fail and return
// UTF-8. UI thread only (the language state is not synchronised).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui::core {

namespace comma_lang {
// Languages whose numbers use a decimal comma.
inline constexpr const char* kComma[] = {"de", "fr", "es", "it", "pt", "nl", "ru", "uk", "pl", "cs",
                                         "sk", "sl", "hr", "sr", "bg", "ro", "tr", "da", "nb", "sv",
                                         "fi", "lt", "lv", "hu", "el", "ca", "id", "vi"};
}  // namespace comma_lang

// text between U+2068 and U+2069 while the language is right to left (an
// empty text too); otherwise text unchanged.
std::string iso(const std::string& text);

// T(key) with the first "{1}", "{2}" and "{3}" of the template replaced by
// iso(a), iso(b), iso(c) in one pass over the template: a placeholder inside
// an inserted value stays literal. Later repeats of a placeholder stay too.
std::string fmt(const char* key, const std::string& a = "", const std::string& b = "",
                const std::string& c = "");

// value with that many decimals ("%.*f", at most 63 bytes); a decimal comma
// in the languages of comma_lang::kComma.
std::string num(double value, int decimals);

// n in decimal, grouped by thousands with the language's separator only when
// it has more than four digits.
std::string count(uint64_t n);

// A size in decimal units: "999 B", "1 KB", "1.2 MB", "12.3 GB", "1.00 TB".
// No re-check after rounding, so 999999999 reads "1000 MB".
std::string bytes_text(uint64_t n);

// Local date "%Y-%m-%d" (with " %H:%M" when with_time); "—" for t <= 0; ""
// when the time cannot be converted.
std::string date_text(int64_t t, bool with_time);

// A copy safe to draw: bytes 0x00-0x1F become '?', every bad UTF-8 sequence
// one U+FFFD; valid code points (controls of C1 and bidi marks too) unchanged.
std::string safe(const std::string& text);

// "1 folder · 3 conditions" and, with with_rules, " · 2 rules".
std::string setup_summary(uint64_t folders, uint64_t conditions, uint64_t rules, bool with_rules);

// safe(paths::display(path)) with the home folder shown as "~" (only at a
// whole path step: "/home/anna" is not shortened by "/home/ann").
std::string disp_path(const std::string& path);

// path relative to the longest root holding it, led by the root's name
// ("Photos/2020/a.jpg"); disp_path when no root holds it, the root is the
// home folder or has no name ("/").
std::string rel_to_roots(const std::string& path, const std::vector<std::string>& roots);

}  // namespace ui::core
