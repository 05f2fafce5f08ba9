/*
 * Turns raw values and stored paths into interface text through small steps that feed each other.
 * num and count produce the digits, fmt sets them into a translated template, and bytes_text and
 * setup_summary combine the two. Paths are matched against the roots on their raw bytes;
 * rel_to_roots cleans only the finished text with safe, while disp_path cleans first and then
 * shortens the home folder. Nothing is cached, so a language change shows at the next call.
 */
#include "ui/core/text_format.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/fsops.h"
#include "base/paths.h"
#include "i18n/i18n.h"
#include "search/pattern.h"

namespace ui::core {
namespace {

struct GroupSeparator {
  const char* sep;
  // Unfilled entries are null; the longest list uses 14 of the 16.
  const char* codes[16];
};

// Digit-group separators by whole language code; every other code gets ",".
constexpr GroupSeparator kGroupSeparators[] = {
    {".", {"de", "nl", "it", "es", "da", "id", "tr", "el", "ro", "hr", "sl", "sr", "ca", "vi"}},
    {"\xE2\x80\xAF", {"fr", "ru", "uk", "pl", "cs", "sk", "fi", "sv", "nb", "bg", "lt", "lv", "hu"}},
    {"", {"pt"}},
};

// The null test is needed because the unfilled tail of codes would otherwise be compared with
// lang. An empty sep is a real answer: for "pt" count gives 12345 without any mark.
const char* group_separator(const std::string& lang) {
  for (const auto& g : kGroupSeparators)
    for (const char* code : g.codes)
      if (code && lang == code) return g.sep;
  return ",";
}

// Exact match, so a code with a region such as "pt-BR" keeps the decimal point.
bool uses_decimal_comma(const std::string& lang) {
  for (const char* code : comma_lang::kComma)
    if (lang == code) return true;
  return false;
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Trailing '/' removed, never below one character.
std::string without_trailing_slashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// A prefix counts only when it ends at a path step: "/a/b" holds "/a/b/c" but not "/a/bc". A root
// that itself ends in a separator, such as "/", needs no further one. root must not be empty when
// path is not, because back() is read.
bool root_holds(const std::string& root, const std::string& path) {
  if (path == root) return true;
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
  return is_sep(root.back()) || is_sep(path[root.size()]);
}

}  // namespace

// The isolates keep an inserted name or number from being reordered together with the
// right-to-left sentence around it.
std::string iso(const std::string& text) {
  if (!i18n::rtl()) return text;
  return "\xE2\x81\xA8" + text + "\xE2\x81\xA9";
}

std::string fmt(const char* key, const std::string& a, const std::string& b, const std::string& c) {
  const std::string* args[3] = {&a, &b, &c};
  bool used[3] = {false, false, false};
  const char* tpl = i18n::T(key);
  std::string out;
  // 18 is the room for three pairs of isolates at 3 bytes a mark.
  out.reserve(std::strlen(tpl) + a.size() + b.size() + c.size() + 18);
  for (const char* p = tpl; *p;) {
    // The tests run left to right and stop at the terminating zero, so a template ending in "{" is
    // not read past its end.
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '3' && p[2] == '}') {
      int n = p[1] - '1';
      // A repeated placeholder falls through to the plain copy below and comes out character by
      // character.
      if (!used[n]) {
        used[n] = true;
        out += iso(*args[n]);
        p += 3;
        continue;
      }
    }
    out += *p++;
  }
  return out;
}

std::string num(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s = buf;
  if (uses_decimal_comma(i18n::effective_language()))
    for (char& ch : s)
      if (ch == '.') ch = ',';
  return s;
}

std::string count(uint64_t n) {
  std::string digits = std::to_string(n);
  if (digits.size() <= 4) return digits;
  const char* sep = group_separator(i18n::effective_language());
  // The first group takes what is left over after the groups of three: 1234567 has 7 digits, so
  // "1" comes first, then "234" and "567". With 6 digits the remainder is 0 and the first group
  // must be a full three, or the text would start with a separator.
  size_t first = digits.size() % 3;
  if (first == 0) first = 3;
  std::string out = digits.substr(0, first);
  for (size_t i = first; i < digits.size(); i += 3) {
    out += sep;
    out.append(digits, i, 3);
  }
  return out;
}

// Fewer decimals as the number grows within a unit: 1234567 gives 1.2 and 12345678 gives 12, both
// in megabytes. The unit words and their place come from the templates.
std::string bytes_text(uint64_t n) {
  const double x = static_cast<double>(n);
  if (x >= 1e12) return fmt("unit.tb", num(x / 1e12, 2));
  if (x >= 1e9) return fmt("unit.gb", num(x / 1e9, x < 1e10 ? 2 : 1));
  if (x >= 1e6) return fmt("unit.mb", num(x / 1e6, x < 1e7 ? 1 : 0));
  if (x >= 1000) return fmt("unit.kb", num(x / 1000, 0));
  return fmt("unit.b", std::to_string(n));
}

std::string date_text(int64_t t, bool with_time) {
  if (t <= 0) return "\xE2\x80\x94";
  const time_t tt = static_cast<time_t>(t);
  struct tm tm;
  // An out-of-range time leaves tm unset: show nothing rather than garbage.
  if (!localtime_r(&tt, &tm)) return "";
  char buf[64];
  // strftime returns 0 when the text does not fit, which gives an empty string and leaves buf's
  // contents unused.
  size_t len = std::strftime(buf, sizeof buf, with_time ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", &tm);
  return std::string(buf, len);
}

std::string safe(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += b < 0x20 ? '?' : static_cast<char>(b);
      ++i;
      continue;
    }
    const size_t start = i;
    const uint32_t cp = pattern::utf8_next(text, i);
    // The decoder's U+FFFD can also stand for a genuine U+FFFD in the text. Comparing the bytes
    // tells them apart, so the genuine one is copied like other valid characters.
    const bool real_replacement = text.compare(start, 3, "\xEF\xBF\xBD") == 0;
    if (cp == 0xFFFD && !real_replacement)
      out += "\xEF\xBF\xBD";
    else
      out.append(text, start, i - start);
  }
  return out;
}

// Only exactly 1 takes the singular key; 0 folders or rules use the plural one, and 0 conditions
// have a sentence of their own.
std::string setup_summary(uint64_t folders, uint64_t conditions, uint64_t rules, bool with_rules) {
  std::string s = fmt(folders == 1 ? "sum.folders_one" : "sum.folders", count(folders));
  s += " \xC2\xB7 ";
  if (conditions == 0)
    s += i18n::T("sum.conds_none");
  else
    s += fmt(conditions == 1 ? "sum.conds_one" : "sum.conds", count(conditions));
  if (with_rules) {
    s += " \xC2\xB7 ";
    s += fmt(rules == 1 ? "sum.rules_one" : "sum.rules", count(rules));
  }
  return s;
}

std::string disp_path(const std::string& path) {
  std::string d = safe(paths::display(path));
  const std::string h = paths::home_dir();
  if (!h.empty() && d.compare(0, h.size(), h) == 0 && (d.size() == h.size() || d[h.size()] == '/'))
    return "~" + d.substr(h.size());
  return d;
}

std::string rel_to_roots(const std::string& path, const std::vector<std::string>& roots) {
  const std::string* best = nullptr;
  for (const std::string& r : roots) {
    // Skipping empty roots also keeps root_holds within its precondition.
    if (r.empty() || !root_holds(r, path)) continue;
    // With roots "/data" and "/data/photos", the file "/data/photos/a.jpg" reads "photos/a.jpg":
    // the inner root wins whatever the order of the list.
    if (!best || r.size() > best->size()) best = &r;
  }
  if (!best) return disp_path(path);
  const std::string& r = *best;
  const std::string home = paths::home_dir();
  if (!home.empty() && without_trailing_slashes(home) == without_trailing_slashes(r))
    return disp_path(path);
  // The name is what remains of the root after its parent: "/data/Photos" less "/data" leaves
  // "/Photos", and the loop below drops the separator. For "/" nothing remains, hence the
  // fallback.
  const std::string p = fsops::parent(r);
  std::string name = p != r ? r.substr(p.size()) : r;
  size_t lead = 0;
  while (lead < name.size() && is_sep(name[lead])) ++lead;
  name.erase(0, lead);
  if (name.empty()) return disp_path(path);
  std::string tail = path.substr(std::min(r.size(), path.size()));
  // A root ending in a separator leaves a tail without one, so it is put back between name and
  // tail.
  if (!tail.empty() && !is_sep(tail[0])) tail = "/" + tail;
  return safe(name + tail);
}

}  // namespace ui::core
