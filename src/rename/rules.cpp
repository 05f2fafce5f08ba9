// Each rule reads its target (stem, extension or whole name) from the split
// name and writes its result back; the name is joined again after the last
// rule. Rules that count characters work on code points, the others on bytes.
#include "rename/rules.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/fsops.h"
#include "rename/date_format.h"
#include "rename/photo_date.h"
#include "rename/regex_rule.h"
#include "search/pattern.h"

namespace renamer {

namespace {

using Cps = std::vector<uint32_t>;

// "_" marks a code point without a transliteration.
constexpr char kTranslitLatin1[] =
    "AAAAAA_CEEEEIIII_NOOOOO_OUUUUY__aaaaaa_ceeeeiiii_nooooo_ouuuuy_y";
// One letter for each code point from U+0100 to U+017F, indexed by c - 0x100.
constexpr char kTranslitLatinExtA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSs"
    "TtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// The + 1 is the terminating NUL. A letter lost or added would shift all entries behind it, so the
// build stops instead.
static_assert(sizeof kTranslitLatin1 == 64 + 1);
static_assert(sizeof kTranslitLatinExtA == 128 + 1);

// Indexed by Type in type_key(), so the order must follow the enum.
constexpr const char* kTypeKeys[] = {"rule.replace", "rule.insert", "rule.remove", "rule.case",
                                     "rule.number",  "rule.date",   "rule.clean",  "rule.ext"};

struct Template {
  const char* key;
  uint8_t regex;
  const char* text;
  const char* with;
};
// The patterns run on the stem, so "$" in the copy counter means the end of the stem: "photo (2)"
// becomes "photo". template_key() and template_rule() compare with a literal 4, which must change
// with the number of entries.
constexpr Template kTemplates[] = {
    {"tpl.date_underscore", 1, "^(\\d{4}-\\d{2}-\\d{2})\\s*([^_\\s])", "$1_$2"},
    {"tpl.date_flip", 1, "^(\\d{2})\\.(\\d{2})\\.(\\d{4})", "$3-$2-$1"},
    {"tpl.copy_counter", 1, "\\s*\\(\\d+\\)$", ""},
    {"tpl.spaces_underscore", 0, " ", "_"},
};

// Flags that add up in the mode of a clean rule; tidy() tests each by itself.
enum CleanBits { kSpaces = 1, kTranslit = 2, kSpecial = 4, kMerge = 8, kTrim = 16 };

Cps cps(const std::string& s) {
  Cps v;
  v.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) v.push_back(pattern::utf8_next(s, i));
  return v;
}

std::string from_cps(const Cps& v, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < v.size(); ++i) pattern::utf8_put(out, v[i]);
  return out;
}

std::string lower(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (uint32_t c : cps(s)) pattern::utf8_put(out, pattern::lower_cp(c));
  return out;
}

// sep is used only at the start and the end; position 2 joins the parts without it.
std::string place(const std::string& name, const std::string& text, const std::string& sep,
                  int pos, int64_t at) {
  switch (pos) {
    case 1: return name + sep + text;
    case 2: {
      const Cps v = cps(name);
      // at is 0-based: an insert rule with first = 3 passes 2 and splits "abcd" into "ab" and
      // "cd". Number and date rules pass 0, so position 2 means the start for them. Values outside
      // the name are clamped to its nearer end.
      const size_t k = static_cast<size_t>(std::clamp<int64_t>(at, 0, int64_t(v.size())));
      return from_cps(v, 0, k) + text + from_cps(v, k, v.size());
    }
    case 3: return text;
    default: return text + sep + name;
  }
}

// The name split into stem and extension while the rules run.
struct Name {
  std::string stem, ext;
  bool is_dir = false;

  std::string read(int scope) const {
    if (scope == 1) return ext;
    if (scope == 2) return ext.empty() ? stem : stem + "." + ext;
    return stem;
  }
  void write(int scope, const std::string& r) {
    if (scope == 1) {
      ext = r;
    } else if (scope == 2 && !is_dir) {
      // Split again, because the rule may have moved or removed the dot; later rules see the new
      // stem and extension.
      fsops::split_ext(r, &stem, &ext);
    } else if (scope == 2) {
      // The whole name was read, extension included; it must not come back twice.
      stem = r;
      ext.clear();
    } else {
      stem = r;
    }
  }
  // An emptied extension takes its dot with it.
  std::string joined() const { return ext.empty() ? stem : stem + "." + ext; }
};

// Mode 0 counts from the start, any other mode from the end. With first = 2 and count = 3,
// "abcdef" becomes "aef" in mode 0 (from 1, to 4) and "abf" otherwise (from 2, to 5).
std::string remove_cps(const std::string& target, int32_t first, int32_t count, int32_t mode) {
  const Cps v = cps(target);
  const size_t n = v.size();
  const size_t s = static_cast<size_t>(std::max<int64_t>(first, 1) - 1);
  const size_t c = static_cast<size_t>(std::max<int32_t>(count, 0));
  size_t from, to;
  if (mode == 0) {
    from = std::min(s, n);
    to = std::min(from + c, n);
  } else {
    // Nothing to remove that far from the end; without this test the unsigned n - s could wrap
    // around.
    if (s >= n) return from_cps(v, 0, n);
    to = n - s;
    from = c >= to ? 0 : to - c;
  }
  return from_cps(v, 0, from) + from_cps(v, to, n);
}

bool word_separator(uint32_t c) {
  return c == '\t' || c == ' ' || c == '(' || c == '-' || c == '.' || c == '[' || c == '_';
}

// Mode 2 capitalizes each word, higher modes only the first: "my-new SONG" becomes "My-New Song"
// or "My-new song". Leading separators do not use up the word start, but a digit does, so "2ND"
// becomes "2nd".
std::string recase(const std::string& target, int32_t mode) {
  if (mode == 0) return lower(target);
  if (mode == 1) return pattern::upper(target);
  std::string out;
  out.reserve(target.size());
  bool word_start = true;
  for (uint32_t c : cps(target)) {
    if (word_start) {
      if (word_separator(c)) {
        pattern::utf8_put(out, pattern::lower_cp(c));
      } else {
        pattern::utf8_put(out, pattern::upper_cp(c));
        word_start = false;
      }
    } else {
      pattern::utf8_put(out, pattern::lower_cp(c));
      if (mode == 2 && word_separator(c)) word_start = true;
    }
  }
  return out;
}

// Appends the transliteration of c; false when there is none.
bool translit(uint32_t c, std::string& out) {
  const char* two = nullptr;
  // Goes before the tables, whose entries hold one letter at most: U+00C4 gives "Ae" here, though
  // its table entry is "A".
  switch (c) {
    case 0xC4: case 0xC6: two = "Ae"; break;
    case 0xC5: two = "A"; break;
    case 0xD6: case 0x152: two = "Oe"; break;
    case 0xD8: two = "O"; break;
    case 0xDC: two = "Ue"; break;
    case 0xDF: two = "ss"; break;
    case 0xE4: case 0xE6: two = "ae"; break;
    case 0xE5: two = "a"; break;
    case 0xF6: case 0x153: two = "oe"; break;
    case 0xF8: two = "o"; break;
    case 0xFC: two = "ue"; break;
    default: break;
  }
  if (two) {
    out += two;
    return true;
  }
  char one = '_';
  if (c >= 0xC0 && c <= 0xFF) one = kTranslitLatin1[c - 0xC0];
  else if (c >= 0x100 && c <= 0x17F) one = kTranslitLatinExtA[c - 0x100];
  if (one == '_') return false;
  out.push_back(one);
  return true;
}

// Above ASCII everything stays except U+FFFD, the Unicode replacement character.
bool kept_by_special(uint32_t c) {
  if (c > 0x7F) return c != 0xFFFD;
  return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' || c == '_' ||
         (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The order matters: characters are replaced or dropped first, then repeated separators merged,
// then the ends trimmed, so separators made or brought together by one step are seen by the next.
// With all bits set, " a  (1)!." becomes "_a__(1)." in the loop, "_a_(1)." after merging and
// "a_(1)" after trimming.
std::string tidy(const std::string& target, int32_t bits) {
  std::string out;
  out.reserve(target.size());
  for (uint32_t c : cps(target)) {
    if ((bits & kTranslit) && c > 0x7F) {
      if (translit(c, out)) continue;
      // Without a transliteration the character stays as it is, unless kSpecial is set; then the
      // test below decides.
      if (!(bits & kSpecial)) {
        pattern::utf8_put(out, c);
        continue;
      }
    } else if ((bits & kSpaces) && (c == ' ' || c == '\t')) {
      out.push_back('_');
      continue;
    }
    if ((bits & kSpecial) && !kept_by_special(c)) continue;
    pattern::utf8_put(out, c);
  }

  if (bits & kMerge) {
    std::string merged;
    merged.reserve(out.size());
    // Bytes are enough: in UTF-8 an ASCII separator never occurs inside a longer sequence. Only
    // equal neighbours merge, so "a--b" becomes "a-b" while "a - b" stays.
    for (char b : out) {
      const bool sep = b == ' ' || b == '-' || b == '.' || b == '_';
      if (sep && !merged.empty() && merged.back() == b) continue;
      merged.push_back(b);
    }
    out.swap(merged);
  }
  if (bits & kTrim) {
    // A leading "." stays, so hidden files keep their dot.
    const size_t a = out.find_first_not_of(" -_");
    if (a == std::string::npos) return "";
    // Dots are trimmed at the end only: ".cfg." becomes ".cfg", and a name of nothing but dots
    // becomes empty.
    const size_t z = out.find_last_not_of(" -._");
    out = z == std::string::npos || z < a ? "" : out.substr(a, z - a + 1);
  }
  return out;
}

// With first = 10, count = 5 and digits = 3, index 2 gives "020". The minus sign comes on top of
// the width, so -5 gives "-005". The 64-bit product of two 32-bit values cannot overflow.
std::string number_text(const Rule& r, int index, int folder_index) {
  const int64_t k = r.per_folder ? folder_index : index;
  const int64_t v = int64_t(r.first) + int64_t(r.count) * k;
  // The limit of 12 keeps the padding well inside buf; longer numbers are not cut.
  const int w = std::clamp(r.digits, 1, 12);
  char buf[48];
  if (v < 0) std::snprintf(buf, sizeof buf, "-%0*lld", w, static_cast<long long>(-v));
  else std::snprintf(buf, sizeof buf, "%0*lld", w, static_cast<long long>(v));
  return buf;
}

int64_t date_source(const Rule& r, const Item& item) {
  switch (r.mode) {
    // A birth time of 0 or less counts as unknown.
    case 1: return item.btime > 0 ? item.btime : item.mtime;
    case 2: {
      if (item.is_dir) return item.mtime;
      const int64_t p = photo_date(item.path);
      return p > 0 ? p : item.mtime;
    }
    case 3: return static_cast<int64_t>(std::time(nullptr));
    default: return item.mtime;
  }
}

// The replacement is read in ECMAScript format, where "$1" would mean a group; doubled to "$$1" it
// comes out as the plain text "$1".
std::string literal_format(const std::string& with) {
  std::string out;
  out.reserve(with.size());
  for (char c : with) {
    out.push_back(c);
    if (c == '$') out.push_back('$');
  }
  return out;
}

}  // namespace

Prepared prepare(const std::vector<Rule>& rules) {
  Prepared p;
  p.rules = rules;
  // These lists run parallel to rules, so a skipped rule keeps an empty place and indexes still
  // match.
  p.find.resize(rules.size());
  p.replacement.resize(rules.size());
  p.error.resize(rules.size());
  for (size_t i = 0; i < rules.size(); ++i) {
    const Rule& r = rules[i];
    // apply() dereferences find[i] whenever error[i] is empty, so it must skip at least the rules
    // skipped here.
    if (!r.enabled || r.type != replace || r.text.empty()) continue;
    p.find[i] = compile_find(r, &p.error[i]);
    p.replacement[i] = r.regex ? r.with : literal_format(r.with);
  }
  return p;
}

std::string apply(const Prepared& prepared, const Item& item, int index, int folder_index,
                  std::string* err_key, int* err_index) {
  Name n;
  n.is_dir = item.is_dir != 0;
  // A folder name is not split: "v1.2" is all stem.
  if (n.is_dir) n.stem = item.name;
  else fsops::split_ext(item.name, &n.stem, &n.ext);

  const std::vector<Rule>& rules = prepared.rules;
  for (size_t i = 0; i < rules.size(); ++i) {
    const Rule& r = rules[i];
    // A type outside the enum makes a rule do nothing; the rules after it still run.
    if (!r.enabled || r.type < replace || r.type > extension) continue;
    switch (r.type) {
      case replace: {
        if (r.text.empty()) break;
        // Set by prepare() on a compile error, or by the preview once a search has run out of
        // budget, so that the expression is not run again.
        std::string key = prepared.error[i];
        if (key.empty()) {
          std::string replaced;
          if (regexp::replace(*prepared.find[i], n.read(r.scope), prepared.replacement[i], r.all != 0,
                              &replaced)) {
            n.write(r.scope, replaced);
            break;
          }
          key = regexp::gave_up_key();
        }
        if (err_key) *err_key = key;
        if (err_index) *err_index = static_cast<int>(i);
        // The work of earlier rules is dropped as well, so a partly applied list never yields a
        // name.
        return item.name;
      }
      case insert:
        if (!r.text.empty()) {
          // Widened before the subtraction, so the smallest int32_t cannot overflow.
          n.write(r.scope, place(n.read(r.scope), r.text, "", r.pos, int64_t(r.first) - 1));
        }
        break;
      case remove:
        n.write(r.scope, remove_cps(n.read(r.scope), r.first, r.count, r.mode));
        break;
      case change_case:
        n.write(r.scope, recase(n.read(r.scope), r.mode));
        break;
      case number: {
        const std::string num = number_text(r, index, folder_index);
        // Number and date rules ignore the scope and change only the stem. In place of the name,
        // text "IMG", separator "_" and number "007" give "IMG_007".
        if (r.pos == 3) n.stem = r.text.empty() ? num : r.text + r.with + num;
        else n.stem = place(n.stem, num, r.with, r.pos, 0);
        break;
      }
      case date: {
        const std::string d =
            format_date(date_source(r, item), r.text.empty() ? "YYYY-MM-DD" : r.text);
        n.stem = r.pos == 3 ? d : place(n.stem, d, r.with, r.pos, 0);
        break;
      }
      case clean:
        n.write(r.scope, tidy(n.read(r.scope), r.mode));
        break;
      case extension:
        if (n.is_dir) break;
        // For a new extension, leading dots are dropped, so ".jpg" and "jpg" mean the same. With
        // no other character the search returns npos, which min() cuts to the length, and the
        // extension becomes empty.
        if (r.mode == 1) n.ext = lower(n.ext);
        else if (r.mode == 2) n.ext = pattern::upper(n.ext);
        else n.ext = r.text.substr(std::min(r.text.find_first_not_of('.'), r.text.size()));
        break;
    }
  }
  return n.joined();
}

std::string apply(const std::vector<Rule>& rules, const Item& item, int index, int folder_index,
                  std::string* err_key, int* err_index) {
  // Compiles the expressions on each call; for many names, prepare once.
  return apply(prepare(rules), item, index, folder_index, err_key, err_index);
}

const char* type_key(Type t) {
  return t >= replace && t <= extension ? kTypeKeys[t] : kTypeKeys[replace];
}

const char* template_key(int index) {
  return kTemplates[index >= 0 && index < 4 ? index : 0].key;
}

Rule template_rule(int index) {
  const Template& t = kTemplates[index >= 0 && index < 4 ? index : 0];
  // Each field is set here, so a template does not change with the defaults of Rule.
  Rule r;
  r.type = replace;
  r.enabled = 1;
  r.text = t.text;
  r.with = t.with;
  r.regex = t.regex;
  r.icase = 1;
  r.all = 1;
  r.scope = 0;
  r.pos = 0;
  r.first = 1;
  r.count = 1;
  r.digits = 1;
  r.mode = 0;
  r.per_folder = 0;
  return r;
}

}  // namespace renamer
