/*
 * Turns a Settings record into key=value text and back. Writing appends each line to one string,
 * with texts escaped by enc and list entries filtered first, so every count line matches the
 * entries that follow it. Reading splits the text once into a map of views, then each rule looks
 * up its own key, so the order of lines matters only when a key is repeated. A plain field is
 * described once in a table that both directions walk, while lists, saved searches and jobs have
 * paired functions whose field order and field count must change together. The text being read
 * must outlive the map, because keys and values point into it.
 */
#include "store/settings_file.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace settings {
namespace {

// ---- value forms --------------------------------------------------------

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool has_ctrl(std::string_view s) {
  for (char ch : s) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the test below
    // 0x20. The cast keeps UTF-8 text from being taken for control characters.
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

const char* flag(bool b) { return b ? "1" : "0"; }

// The number rule: a value of 1 to 32 bytes read from its start like strtod
// in the C locale; only a finite result counts. Narrowed to float precision
// unless wide: the double fields keep every digit the writer gave them.
std::optional<double> number(std::string_view v, bool wide = false) {
  // The limit covers the whole value, leading spaces and trailing text included, so a number
  // followed by a long tail is refused although its start is readable. A short tail is ignored:
  // "12abc" gives 12.
  if (v.empty() || v.size() > 32) return std::nullopt;
  const char* p = v.data();
  const char* end = p + v.size();
  while (p < end && is_space(*p)) ++p;
  // from_chars takes neither leading white space nor a plus sign, so both are skipped by hand.
  // Without the second check "+-5" would lose its plus and be read as -5.
  if (p < end && *p == '+') {
    ++p;
    if (p < end && (*p == '-' || *p == '+')) return std::nullopt;
  }
  double d = 0;
  auto [ptr, ec] = std::from_chars(p, end, d, std::chars_format::general);
  if (ptr == p) return std::nullopt;
  // On a range error from_chars leaves d unchanged, so the text itself has to tell underflow from
  // overflow. "1e-999" has a minus after the e and becomes 0; "1e999" has none and is refused.
  if (ec == std::errc::result_out_of_range) {
    // Within 32 bytes only an exponent can leave the range: a negative one
    // underflows to zero, a positive one overflows to infinity.
    std::string_view used(p, static_cast<std::size_t>(ptr - p));
    std::size_t e = used.find_first_of("eE");
    if (e == std::string_view::npos || e + 1 >= used.size() || used[e + 1] != '-') return std::nullopt;
    d = used[0] == '-' ? -0.0 : 0.0;
  }
  if (!std::isfinite(d)) return std::nullopt;
  // Rounding happens before the callers compare with their limits. "4.99999999" becomes 5 as a
  // float and is therefore refused by a 0..4 range instead of being truncated to 4.
  if (!wide) {
    if (std::fabs(d) > FLT_MAX) return std::nullopt;  // infinite as a float
    d = static_cast<double>(static_cast<float>(d));
  }
  return d;
}

// Base-10 integer from the start (white space and a sign allowed), clamped
// to [lo, hi]; no digits give 0.
template <class T>
T integer(std::string_view v) {
  // Used for ids, times and 64-bit totals, which number would round to float precision: a
  // millisecond id near 1.7e12 needs more digits than a float holds. Reading stops at the first
  // character that is not a digit.
  std::size_t i = 0;
  while (i < v.size() && is_space(v[i])) ++i;
  bool neg = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
  // The cap lies above every 64-bit limit. Once mag reaches it, further digits are consumed
  // without being added, so a digit run of any length cannot overflow the 128-bit value and still
  // clamps to the limit.
  constexpr unsigned __int128 kCap = static_cast<unsigned __int128>(1) << 65;
  unsigned __int128 mag = 0;
  bool any = false;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    any = true;
    if (mag < kCap) mag = mag * 10 + static_cast<unsigned>(v[i] - '0');
  }
  if (!any || mag == 0) return 0;
  using L = std::numeric_limits<T>;
  if (neg) {
    // For an unsigned type a negative value clamps to 0. For a signed one the limit is computed in
    // 128 bits, because the magnitude of the minimum, 2^63 for int64_t, does not fit the type
    // itself.
    if constexpr (!L::is_signed) return 0;
    auto lim = static_cast<unsigned __int128>(-(static_cast<__int128>(L::min())));
    return mag >= lim ? L::min() : static_cast<T>(-static_cast<__int128>(mag));
  }
  return mag >= static_cast<unsigned __int128>(L::max()) ? L::max() : static_cast<T>(mag);
}

// Fixed notation for decimal exponents -4..5, else scientific, trailing
// zeros dropped; digits significant digits.
std::string general(double v, int digits) {
  char sci[64];
  // The scientific form is made first because its exponent is the one after rounding. With 6
  // digits 999999.5 becomes 1.00000e+06, so x is 6 and the value stays scientific.
  auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, digits - 1);
  std::string s(sci, r.ptr);
  std::size_t e = s.find('e');
  if (e == std::string::npos) return s;  // inf, nan
  int x = 0;
  // from_chars accepts a minus but no plus, so the plus of an exponent such as "e+06" is stepped
  // over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), x);
  auto trim = [](std::string t) {
    // Without a decimal point the zeros are part of the number: 100000 at 6 digits must not shrink
    // to 1.
    if (t.find('.') == std::string::npos) return t;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  };
  if (x >= -4 && x <= 5) {
    char fix[64];
    // The precision is what remains of the significant digits after the integer part: 1234.5 at 6
    // digits has x = 3, so 2 decimals give "1234.50", trimmed to "1234.5". With at least 6 digits
    // and x at most 5 it never goes negative.
    auto f = std::to_chars(fix, fix + sizeof fix, v, std::chars_format::fixed, digits - 1 - x);
    return trim(std::string(fix, f.ptr));
  }
  return trim(s.substr(0, e)) + s.substr(e);
}

// ---- reading ------------------------------------------------------------

// Key to value; the last line of a key wins. Views into the text.
using Lines = std::unordered_map<std::string_view, std::string_view>;

Lines split_lines(const std::string& text) {
  Lines m;
  std::string_view all(text);
  std::size_t at = 0;
  // The last line needs no line break: nl then becomes the text size and at moves past it, ending
  // the loop. A line without "=" is ignored, and only the first "=" splits, so a value may contain
  // more of them.
  while (at <= all.size()) {
    std::size_t nl = all.find('\n', at);
    if (nl == std::string_view::npos) nl = all.size();
    std::string_view line = all.substr(at, nl - at);
    std::size_t eq = line.find('=');
    if (eq != std::string_view::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
    at = nl + 1;
  }
  return m;
}

// Null means the key is absent, which callers treat differently from a present but empty value: an
// empty text clears a string field, a missing one leaves it alone.
const std::string_view* get(const Lines& m, std::string_view key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

std::string_view get_or_empty(const Lines& m, std::string_view key) {
  const std::string_view* v = get(m, key);
  return v ? *v : std::string_view();
}

// A whole number lo..hi once truncated: 4.9 reads as 4 for 0..4, while -0.5
// stays below 0.
std::optional<int32_t> int_between(std::string_view v, double lo, double hi) {
  std::optional<double> n = number(v);
  if (!n || *n < lo || *n >= hi + 1) return std::nullopt;
  return static_cast<int32_t>(std::trunc(*n));
}

void int_rule(const Lines& m, std::string_view key, int32_t& field, double lo, double hi) {
  const std::string_view* v = get(m, key);
  // An absent, empty, unreadable or out-of-range value leaves the field as it was, so the defaults
  // already in the record survive.
  if (!v || v->empty()) return;
  if (std::optional<int32_t> n = int_between(*v, lo, hi)) field = *n;
}

void flag_rule(const Lines& m, std::string_view key, bool& field) {
  const std::string_view* v = get(m, key);
  if (!v) return;
  // Only the exact texts "1" and "0" count; anything else, such as "true" or "1 ", keeps the
  // current value. The flags inside list entries differ: there everything but "1" is false.
  if (*v == "1") field = true;
  if (*v == "0") field = false;
}

void string_rule(const Lines& m, std::string_view key, std::string& field) {
  const std::string_view* v = get(m, key);
  if (!v) return;
  // The limit applies to the decoded bytes, so a text of 4096 escaped bytes is accepted although
  // it takes three times that in the file.
  std::string s = dec(*v);
  if (s.size() <= kMaxText) field = std::move(s);
}

void width_rule(const Lines& m, std::string_view key, float& field) {
  const std::string_view* v = get(m, key);
  if (!v || v->empty()) return;
  // An unreadable width becomes 0, which means automatic. Other values snap into shape: "1" gives
  // 0, "20" gives 50 and "5000" gives 3000.
  double w = number(*v).value_or(0.0);
  if (w <= 1) w = 0;
  else if (w < 50) w = 50;
  else if (w > 3000) w = 3000;
  field = static_cast<float>(w);
}

// Entries to read for a list, or -1 when its count line is absent or empty
// (the list stays as it is). A count above the limit reads the first
// entries up to the limit.
long list_count(const Lines& m, std::string_view key, std::size_t limit) {
  const std::string_view* v = get(m, key);
  if (!v || v->empty()) return -1;
  std::optional<double> n = number(*v);
  // Unlike -1, a result of 0 makes the caller empty its list. An unreadable or negative count
  // therefore discards the current entries instead of keeping them.
  if (!n || *n < 0) return 0;
  if (*n > static_cast<double>(limit)) return static_cast<long>(limit);
  return static_cast<long>(*n);
}

std::string entry_key(const std::string& key, long i) { return key + std::to_string(i); }

bool root_ok(std::string_view r) { return !r.empty() && r.size() <= kMaxText && !has_ctrl(r); }

// The list under key (see list_count): entries key0, key1, ... that
// parse(value, &entry) accepts, in order; the others are left out.
template <class T, class Parse>
void read_list(const Lines& m, const std::string& key, std::size_t limit, std::vector<T>& out, Parse parse) {
  // Numbering follows the file, not the result: with a count of 3 and a rejected entry 1, entries
  // 0 and 2 are kept and move together. A missing entry line reaches parse as an empty value, and
  // parse decides whether that is acceptable.
  long n = list_count(m, key, limit);
  if (n < 0) return;
  out.clear();
  for (long i = 0; i < n; ++i) {
    T e;
    if (parse(get_or_empty(m, entry_key(key, i)), &e)) out.push_back(std::move(e));
  }
}

void read_roots(const Lines& m, const std::string& key, std::vector<std::string>& out) {
  // The check runs on the decoded text, since an escape such as "%0A" hides a control character
  // until then. Empty roots are dropped.
  read_list(m, key, kMaxRoots, out, [](std::string_view v, std::string* r) {
    *r = dec(v);
    return root_ok(*r);
  });
}

void read_samples(const Lines& m, const std::string& key, std::vector<std::string>& out) {
  // Empty samples are valid, unlike empty roots, so an entry with no text is kept as an empty
  // line.
  read_list(m, key, kMaxSamples, out, [](std::string_view v, std::string* r) {
    *r = dec(v);
    return r->size() <= kMaxSampleBytes;
  });
}

// a and b of a condition: 0..1e12, no number 0.
double amount(std::string_view v) {
  // Read at full double precision, because a float would already change whole numbers above 2^24,
  // such as 16777217.
  double d = number(v, true).value_or(0.0);
  if (d < 0) return 0;
  return d > 1e12 ? 1e12 : d;
}

bool parse_cond(std::string_view value, criteria::Cond* c) {
  std::vector<std::string_view> f = fields(value);
  // The count must equal what cond_line writes. Splitting comes before decoding, so a "|" inside
  // the text, stored as "%7C", does not add a field. A wrong count, field, operator or text length
  // rejects the condition; the remaining values fall back to a default or a limit.
  if (f.size() != 12) return false;
  std::optional<int32_t> field = int_between(f[2], 0, 7);
  std::optional<int32_t> op = int_between(f[3], 0, 16);
  if (!field || !op) return false;
  std::string text = dec(f[4]);
  if (text.size() > kMaxText) return false;
  c->enabled = f[0] == "1";
  c->negate = f[1] == "1";
  c->field = *field;
  c->op = *op;
  // An operator can be in the 0..16 range and still not belong to the chosen field. It is then
  // replaced by the first one that ops_for offers, so the condition is kept with a usable
  // operator; when nothing is offered the stored one stays.
  std::vector<criteria::Op> offered = criteria::ops_for(c->field);
  bool known = false;
  for (criteria::Op o : offered) known = known || o == c->op;
  if (!known && !offered.empty()) c->op = offered.front();
  c->text = std::move(text);
  c->kind = f[5] == "1";
  c->icase = f[6] == "1";
  c->a = amount(f[7]);
  c->b = amount(f[8]);
  c->unit = static_cast<int32_t>(int_in(f[9], 4, 2));
  c->date_a = integer<int64_t>(f[10]);
  c->date_b = integer<int64_t>(f[11]);
  return true;
}

void read_conds(const Lines& m, const std::string& key, std::vector<criteria::Cond>& out) {
  read_list(m, key, kMaxRoots, out, parse_cond);
}

// first and count of a rule: -1e6..1e6, else 1.
int32_t position(std::string_view v) {
  std::optional<double> n = number(v);
  if (!n || *n < -1000000 || *n > 1000000) return 1;
  return static_cast<int32_t>(std::trunc(*n));
}

bool parse_rule(std::string_view value, renamer::Rule* r) {
  std::vector<std::string_view> f = fields(value);
  // Fifteen fields are required although only f[0] to f[13] are used; rule_line ends each line
  // with a constant "0" that fills the last place. Dropping it on one side alone would make every
  // rule unreadable.
  if (f.size() != 15) return false;
  std::optional<int32_t> type = int_between(f[0], 0, 7);
  if (!type) return false;
  std::string text = dec(f[2]);
  std::string with = dec(f[3]);
  if (text.size() > kMaxText || with.size() > kMaxText) return false;
  r->type = *type;
  r->enabled = f[1] == "1";
  r->text = std::move(text);
  r->with = std::move(with);
  r->regex = f[4] == "1";
  r->icase = f[5] == "1";
  r->all = f[6] == "1";
  r->scope = static_cast<int32_t>(int_in(f[7], 2, 0));
  r->pos = static_cast<int32_t>(int_in(f[8], 3, 0));
  r->first = position(f[9]);
  r->count = position(f[10]);
  r->digits = static_cast<int32_t>(int_in(f[11], 12, 1));
  r->mode = static_cast<int32_t>(int_in(f[12], 31, 0));
  r->per_folder = f[13] == "1";
  return true;
}

void read_rules(const Lines& m, const std::string& key, std::vector<renamer::Rule>& out) {
  read_list(m, key, kMaxRoots, out, parse_rule);
}

// A saved-search section into a fresh record; false when it is rejected.
bool read_search(const Lines& m, const std::string& prefix, SavedSearch* ss) {
  std::vector<std::string_view> h = fields(get_or_empty(m, prefix));
  // A missing section reads as one empty field and is rejected here. Name and field count are the
  // only grounds for rejection; a bad value elsewhere falls back, and a bad condition or rule is
  // left out of its list.
  if (h.size() != 11) return false;
  std::string name = dec(h[0]);
  if (name.empty() || name.size() > kMaxName) return false;
  *ss = SavedSearch();
  ss->name = std::move(name);
  ss->mode = static_cast<int32_t>(int_in(h[1], 3, 0));
  // 2 is the jobs screen in Settings::mode and no kind of search, so it is folded into 0,
  // duplicates.
  if (ss->mode == 2) ss->mode = 0;
  ss->created = integer<int64_t>(h[2]);
  ss->any = h[3] == "1";
  ss->hidden = h[4] == "1";
  ss->compare = static_cast<int32_t>(int_in(h[5], 2, 0));
  ss->verify = h[6] == "1";
  ss->empty_dirs = h[7] == "1";
  ss->hits = static_cast<int32_t>(int_in(h[8], 4, 0));
  ss->recursive = h[9] == "1";
  ss->dirs = h[10] == "1";
  std::string skip = dec(get_or_empty(m, prefix + "_skip"));
  if (skip.size() <= kMaxText) ss->skip = std::move(skip);
  read_roots(m, prefix + "_root", ss->roots);
  read_conds(m, prefix + "_cond", ss->conds);
  read_rules(m, prefix + "_rule", ss->rules);
  return true;
}

void read_saved(const Lines& m, std::vector<SavedSearch>& out) {
  long n = list_count(m, "saved", kMaxSaved);
  if (n < 0) return;
  out.clear();
  for (long i = 0; i < n; ++i) {
    SavedSearch ss;
    if (read_search(m, entry_key("s", i), &ss)) out.push_back(std::move(ss));
  }
}

void read_jobs(const Lines& m, std::vector<JobRecord>& out) {
  long n = list_count(m, "jobs", kMaxJobs);
  if (n < 0) return;
  out.clear();
  for (long i = 0; i < n; ++i) {
    std::string key = entry_key("j", i);
    std::vector<std::string_view> f = fields(get_or_empty(m, key));
    // Only this job is skipped; the loop goes on with the next number, so one damaged line does
    // not cost the jobs behind it.
    if (f.size() != 7) continue;
    JobRecord j;
    j.id = integer<int64_t>(f[0]);
    if (j.id <= 0) continue;
    j.state = static_cast<int32_t>(int_in(f[1], 5, 0));
    j.started = integer<int64_t>(f[2]);
    // Kept at double precision and limited to 0..1e9. An unreadable duration counts as 0 and does
    // not reject the job.
    double secs = number(f[3], true).value_or(0.0);
    j.seconds = secs < 0 ? 0 : (secs > 1e9 ? 1e9 : secs);
    j.res_a = integer<uint64_t>(f[4]);
    j.res_b = integer<uint64_t>(f[5]);
    j.res_c = integer<uint64_t>(f[6]);
    // The job's search sits in its own section, "j3c" for job 3, and a job whose search is
    // rejected is dropped with it.
    if (read_search(m, key + "c", &j.cfg)) out.push_back(std::move(j));
  }
}

// ---- writing ------------------------------------------------------------

void put(std::string& out, std::string_view key, std::string_view value) {
  // Nothing is escaped here. A line break in value would start a new line and could set another
  // key, so callers pass encoded text, numbers or strings already checked.
  out.append(key);
  out.push_back('=');
  out.append(value);
  out.push_back('\n');
}

void put_num(std::string& out, std::string_view key, int64_t v) { put(out, key, std::to_string(v)); }

// What the reader accepts is all that is written.
bool cond_ok(const criteria::Cond& c) {
  return c.field >= 0 && c.field <= 7 && c.op >= 0 && c.op <= 16 && c.text.size() <= kMaxText;
}
bool rule_ok(const renamer::Rule& r) {
  return r.type >= 0 && r.type <= 7 && r.text.size() <= kMaxText && r.with.size() <= kMaxText;
}
std::string stored_name(const std::string& name) { return cut_utf8(name, kMaxName); }

template <class T, class Ok, class Line>
void put_list(std::string& out, const std::string& key, const std::vector<T>& list, std::size_t limit,
              Ok ok, Line line) {
  // Filtering comes before the count line, so the numbers have no gaps and the limit counts
  // accepted entries only: with 65 roots of which one is empty, the other 64 are all written. The
  // pointers refer into list, which must stay unchanged until the lines are out.
  std::vector<const T*> keep;
  for (const T& e : list) {
    if (keep.size() == limit) break;
    if (ok(e)) keep.push_back(&e);
  }
  put_num(out, key, static_cast<int64_t>(keep.size()));
  for (std::size_t i = 0; i < keep.size(); ++i) put(out, entry_key(key, static_cast<long>(i)), line(*keep[i]));
}

void put_roots(std::string& out, const std::string& key, const std::vector<std::string>& list) {
  put_list(out, key, list, kMaxRoots, [](const std::string& r) { return root_ok(r); },
           [](const std::string& r) { return enc(r); });
}
void put_conds(std::string& out, const std::string& key, const std::vector<criteria::Cond>& list) {
  put_list(out, key, list, kMaxRoots, cond_ok, [](const criteria::Cond& c) { return cond_line(c); });
}
void put_rules(std::string& out, const std::string& key, const std::vector<renamer::Rule>& list) {
  put_list(out, key, list, kMaxRoots, rule_ok, [](const renamer::Rule& r) { return rule_line(r); });
}

// The language is stored unescaped, so the control check is what keeps a line break out of the
// file. An empty language passes.
bool language_ok(std::string_view l) { return l.size() <= kMaxLanguage && !has_ctrl(l); }

}  // namespace

// ---- helpers ------------------------------------------------------------

std::string enc(std::string_view raw) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(raw.size());
  for (char ch : raw) {
    auto c = static_cast<unsigned char>(ch);
    // "%" has to be escaped too, or a text that already contains "%41" would come back as "A".
    // Bytes from 0x80 up pass through, so UTF-8 stays readable; "a|b" becomes "a%7Cb".
    if (c < 0x20 || c == '%' || c == '=' || c == '|' || c == 0x7F) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::string dec(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" is kept as it is. The scan
    // continues behind the escape and never rereads a decoded byte: "%2541" gives "%41", not "A".
    // This makes dec the exact inverse of enc.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex(text[i + 1]);
      int lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::vector<std::string_view> fields(std::string_view value) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (true) {
    // The pieces are views into value and still escaped; each text field has to go through dec
    // after the split, never before.
    std::size_t bar = value.find('|', at);
    if (bar == std::string_view::npos) {
      out.push_back(value.substr(at));
      return out;
    }
    out.push_back(value.substr(at, bar - at));
    at = bar + 1;
  }
}

int64_t int_in(std::string_view value, int64_t max, int64_t def) {
  std::optional<double> n = number(value);
  // The upper limit is compared before truncation, so with max 4 the value "4.5" gives def,
  // whereas int_between would accept it as 4 for 0..4.
  if (!n || *n < 0 || *n > static_cast<double>(max)) return def;
  return static_cast<int64_t>(*n);
}

std::string real_text(double v) {
  std::string s;
  // Seventeen significant digits are enough for any finite double, and the loop stops at the first
  // length that reads back equal. 0.1 stops at 6 digits; 1234567 fails there as 1.23457e+06 and
  // stops at 7 with "1.234567e+06". NaN never compares equal and runs to the end.
  for (int digits = 6; digits <= 17; ++digits) {
    s = general(v, digits);
    double back = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), back);
    if (r.ec == std::errc() && back == v) break;
  }
  return s;
}

std::string width_text(float v) {
  std::string s;
  for (int digits = 6; digits <= 9; ++digits) {
    s = general(static_cast<double>(v), digits);
    double back = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), back);
    // The comparison is made after narrowing to float, so the float nearest 0.1 is written as
    // "0.1" and not with the extra digits of its double value. The FLT_MAX test comes first
    // because converting a double beyond the float range is undefined.
    if (r.ec == std::errc() && std::fabs(back) <= FLT_MAX && static_cast<float>(back) == v) break;
  }
  return s;
}

std::string cut_utf8(std::string_view s, std::size_t max) {
  if (s.size() <= max) return std::string(s);
  // s[end] is the first byte left out; if it starts a character, the cut is already at a boundary.
  // For the three bytes of "aé" with max 2 it is the second byte of é, so end moves back to 1 and
  // "a" remains.
  std::size_t end = max;
  // Step back over at most three continuation bytes to the start of the
  // character that does not fit.
  for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80; ++i) --end;
  if ((static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) end = max;  // not UTF-8 here anyway
  return std::string(s.substr(0, end));
}

// The order here is the index order in parse_cond, and the line also goes into signature, so
// changing its form affects comparisons as well as the file.
std::string cond_line(const criteria::Cond& c) {
  std::string s;
  s += flag(c.enabled);
  s += '|';
  s += flag(c.negate);
  s += '|';
  s += std::to_string(c.field);
  s += '|';
  s += std::to_string(c.op);
  s += '|';
  s += enc(c.text);
  s += '|';
  s += flag(c.kind == static_cast<uint8_t>(pattern::Kind::regex));
  s += '|';
  s += flag(c.icase);
  s += '|';
  s += real_text(c.a);
  s += '|';
  s += real_text(c.b);
  s += '|';
  s += std::to_string(c.unit);
  s += '|';
  s += std::to_string(c.date_a);
  s += '|';
  s += std::to_string(c.date_b);
  return s;
}

std::string rule_line(const renamer::Rule& r) {
  std::string s;
  s += std::to_string(r.type);
  s += '|';
  s += flag(r.enabled);
  s += '|';
  s += enc(r.text);
  s += '|';
  s += enc(r.with);
  for (uint8_t b : {r.regex, r.icase, r.all}) {
    s += '|';
    s += flag(b);
  }
  for (int32_t n : {r.scope, r.pos, r.first, r.count, r.digits, r.mode}) {
    s += '|';
    s += std::to_string(n);
  }
  s += '|';
  s += flag(r.per_folder);
  s += "|0";
  return s;
}

void put_search(std::string& out, const std::string& prefix, const SavedSearch& ss) {
  std::string h = enc(stored_name(ss.name));
  // The braced list needs a single element type, so the 32-bit mode is widened to match created.
  for (int64_t n : {int64_t{ss.mode}, ss.created}) {
    h += '|';
    h += std::to_string(n);
  }
  auto add = [&h](const std::string& v) {
    h += '|';
    h += v;
  };
  add(flag(ss.any));
  add(flag(ss.hidden));
  add(std::to_string(ss.compare));
  add(flag(ss.verify));
  add(flag(ss.empty_dirs));
  add(std::to_string(ss.hits));
  add(flag(ss.recursive));
  add(flag(ss.dirs));
  // The header line goes under the bare prefix and the rest under suffixed keys, such as "s0_skip"
  // and "s0_root0", which read_search looks up by the same names.
  put(out, prefix, h);
  put(out, prefix + "_skip", enc(ss.skip));
  put_roots(out, prefix + "_root", ss.roots);
  put_conds(out, prefix + "_cond", ss.conds);
  put_rules(out, prefix + "_rule", ss.rules);
}

// List order counts: the same conditions in another order give another text. The leading R, C and
// U keep the three kinds of entry apart, and enc keeps line breaks inside a text from looking like
// a new entry.
std::string signature(const SavedSearch& ss) {
  std::string s = std::to_string(ss.mode);
  s += '|';
  s += flag(ss.any);
  s += flag(ss.hidden);
  s += std::to_string(ss.compare);
  s += flag(ss.verify);
  s += flag(ss.empty_dirs);
  s += std::to_string(ss.hits);
  s += flag(ss.recursive);
  s += flag(ss.dirs);
  s += '|';
  s += enc(ss.skip);
  s += '\n';
  for (const std::string& r : ss.roots) s += "R" + enc(r) + "\n";
  for (const criteria::Cond& c : ss.conds) s += "C" + cond_line(c) + "\n";
  for (const renamer::Rule& r : ss.rules) s += "U" + rule_line(r) + "\n";
  return s;
}

// ---- the plain fields -----------------------------------------------------

namespace {

// One key of the record and the field it fills; the member's type says how
// it is written and read: a whole number within lo..hi, a flag, an encoded
// text or a column width.
struct Field {
  // Each constructor sets exactly one of the four member pointers and leaves the others null; the
  // type of the member named in the table selects it. lo and hi have a meaning for whole numbers
  // only.
  const char* key;
  int32_t Settings::*number = nullptr;
  double lo = 0, hi = 0;
  bool Settings::*on = nullptr;
  std::string Settings::*text = nullptr;
  float Settings::*width = nullptr;

  constexpr Field(const char* k, int32_t Settings::*m, double l, double h) : key(k), number(m), lo(l), hi(h) {}
  constexpr Field(const char* k, bool Settings::*m) : key(k), on(m) {}
  constexpr Field(const char* k, std::string Settings::*m) : key(k), text(m) {}
  constexpr Field(const char* k, float Settings::*m) : key(k), width(m) {}
};

// The plain fields in file order.
constexpr Field kFields[] = {
    {"win_x", &Settings::win_x, -100000, 100000},
    {"win_y", &Settings::win_y, -100000, 100000},
    {"win_w", &Settings::win_w, 0, 100000},
    {"win_h", &Settings::win_h, 0, 100000},
    {"win_max", &Settings::win_max},
    {"mode", &Settings::mode, 0, 4},
    {"advanced", &Settings::advanced},
    {"dup_any", &Settings::dup_any},
    {"dup_skip", &Settings::dup_skip},
    {"dup_hidden", &Settings::dup_hidden},
    {"dup_compare", &Settings::dup_compare, 0, 2},
    {"dup_verify", &Settings::dup_verify},
    {"dup_empty_dirs", &Settings::dup_empty_dirs},
    {"dup_keep", &Settings::dup_keep, 0, 4},
    {"dup_hits", &Settings::dup_hits, 0, 4},
    {"dup_action", &Settings::dup_action, 0, 3},
    {"move_dir", &Settings::move_dir},
    {"move_structure", &Settings::move_structure},
    {"ren_any", &Settings::ren_any},
    {"ren_skip", &Settings::ren_skip},
    {"ren_hidden", &Settings::ren_hidden},
    {"ren_recursive", &Settings::ren_recursive},
    {"ren_dirs", &Settings::ren_dirs},
    {"ren_hits", &Settings::ren_hits, 0, 4},
    {"ren_col_a", &Settings::ren_col_a},
    {"ren_col_b", &Settings::ren_col_b},
    {"dup_col_a", &Settings::dup_col_a},
    {"dup_col_b", &Settings::dup_col_b},
    {"find_any", &Settings::find_any},
    {"find_skip", &Settings::find_skip},
    {"find_hidden", &Settings::find_hidden},
    {"find_recursive", &Settings::find_recursive},
    {"find_hits", &Settings::find_hits, 0, 4},
    {"find_action", &Settings::find_action, 0, 2},
    {"find_sort", &Settings::find_sort, 0, 3},
    {"find_desc", &Settings::find_desc},
    {"find_col_a", &Settings::find_col_a},
    {"find_col_b", &Settings::find_col_b},
    {"rx_expr", &Settings::rx_expr},
    {"rx_with", &Settings::rx_with},
    {"rx_case", &Settings::rx_case},
    {"rx_all", &Settings::rx_all},
    {"rx_ext", &Settings::rx_ext},
    {"safety_seen", &Settings::safety_seen},
};

// Tests the pointers in turn and takes the width without a test when the others are null. A new
// kind of field therefore needs its own branch here and in read_field, ahead of that last one.
void put_field(std::string& out, const Field& f, const Settings& s) {
  if (f.number)
    put_num(out, f.key, s.*f.number);
  else if (f.on)
    put(out, f.key, flag(s.*f.on));
  else if (f.text)
    put(out, f.key, enc(s.*f.text));
  else
    put(out, f.key, width_text(s.*f.width));
}

void read_field(const Lines& m, const Field& f, Settings* s) {
  if (f.number)
    int_rule(m, f.key, s->*f.number, f.lo, f.hi);
  else if (f.on)
    flag_rule(m, f.key, s->*f.on);
  else if (f.text)
    string_rule(m, f.key, s->*f.text);
  else
    width_rule(m, f.key, s->*f.width);
}

}  // namespace

// ---- the record ---------------------------------------------------------

std::string serialize(const Settings& s) {
  std::string out;
  // Raw values must not carry a line break into the file; what the reader
  // would refuse is written empty, which reads the same.
  put(out, "language", language_ok(s.language) ? s.language : "");
  put(out, "theme", (s.theme == "light" || s.theme == "dark") ? s.theme : "");
  for (const Field& f : kFields) put_field(out, f, s);

  put_roots(out, "dup_root", s.dup_root);
  put_roots(out, "ren_root", s.ren_root);
  put_roots(out, "find_root", s.find_root);
  put_list(out, "rx_sample", s.rx_sample, kMaxSamples,
           [](const std::string& x) { return x.size() <= kMaxSampleBytes; },
           [](const std::string& x) { return enc(x); });
  put_conds(out, "dup_cond", s.dup_cond);
  put_conds(out, "ren_cond", s.ren_cond);
  put_conds(out, "find_cond", s.find_cond);
  put_rules(out, "rule", s.rule);
  // Active names are saved-search names: cut like them, so they still match.
  put(out, "dup_active", enc(stored_name(s.dup_active)));
  put(out, "ren_active", enc(stored_name(s.ren_active)));
  put(out, "find_active", enc(stored_name(s.find_active)));

  std::vector<const SavedSearch*> saved;
  for (const SavedSearch& ss : s.saved) {
    if (saved.size() == kMaxSaved) break;
    // The reader refuses a search without a name, so it is left out before counting; otherwise the
    // count would include a section that is dropped on loading.
    if (!stored_name(ss.name).empty()) saved.push_back(&ss);
  }
  put_num(out, "saved", static_cast<int64_t>(saved.size()));
  for (std::size_t i = 0; i < saved.size(); ++i) put_search(out, entry_key("s", static_cast<long>(i)), *saved[i]);

  std::vector<const JobRecord*> jobs;
  for (const JobRecord& j : s.jobs) {
    if (jobs.size() == kMaxJobs) break;
    // Both conditions mirror read_jobs: it skips ids of 0 or less, and the embedded search must
    // have a name.
    if (j.id > 0 && !stored_name(j.cfg.name).empty()) jobs.push_back(&j);
  }
  put_num(out, "jobs", static_cast<int64_t>(jobs.size()));
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const JobRecord& j = *jobs[i];
    std::string key = entry_key("j", static_cast<long>(i));
    std::string line = std::to_string(j.id) + "|" + std::to_string(j.state) + "|" + std::to_string(j.started) +
                       "|" + real_text(j.seconds) + "|" + std::to_string(j.res_a) + "|" +
                       std::to_string(j.res_b) + "|" + std::to_string(j.res_c);
    // The seven values stand in the order in which read_jobs takes them; the search follows in its
    // own section because its lists need lines of their own.
    put(out, key, line);
    put_search(out, key + "c", j.cfg);
  }
  return out;
}

void deserialize(const std::string& text, Settings* s) {
  // The map is local and text is held by the caller, so the views stay valid for the whole call.
  // Everything stored in the record is copied or decoded into its own strings.
  const Lines m = split_lines(text);

  std::string_view lang = get_or_empty(m, "language");
  if (language_ok(lang)) s->language = std::string(lang);
  if (const std::string_view* t = get(m, "theme"); t && (*t == "light" || *t == "dark")) s->theme = std::string(*t);
  for (const Field& f : kFields) read_field(m, f, s);
  // string_rule checks only the length, and decoding can bring control characters back. Such a
  // folder is emptied, not kept; the test covers the value already in the record too when the key
  // was missing.
  if (has_ctrl(s->move_dir) || s->move_dir.size() > kMaxText) s->move_dir.clear();
  string_rule(m, "dup_active", s->dup_active);
  string_rule(m, "ren_active", s->ren_active);
  string_rule(m, "find_active", s->find_active);

  read_roots(m, "dup_root", s->dup_root);
  read_roots(m, "ren_root", s->ren_root);
  read_roots(m, "find_root", s->find_root);
  read_samples(m, "rx_sample", s->rx_sample);
  read_conds(m, "dup_cond", s->dup_cond);
  read_conds(m, "ren_cond", s->ren_cond);
  read_conds(m, "find_cond", s->find_cond);
  read_rules(m, "rule", s->rule);
  read_saved(m, s->saved);
  read_jobs(m, s->jobs);
}

}  // namespace settings
