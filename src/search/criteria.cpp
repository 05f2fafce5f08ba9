/*
 * Turns a list of search conditions into a query and tests file entries against it. Query::compile
 * does the work that needs doing once, such as building pattern filters and folding needles, and
 * Query::match then runs eval on each compiled condition, which picks the text, size, date or kind
 * test by field and applies the negation last. Compile must have succeeded before match is called,
 * and match changes nothing in the query. The rest serves translation keys, the operators of each
 * field, the presets, which share their extension lists with category_of, and local midnight.
 */
#include "search/criteria.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace criteria {

namespace {

// Indexed directly by Field value, so the order must follow that enum, and the bound in field_key
// must grow with the table.
const char* const kFieldKeys[] = {
    "crit.field.name",     "crit.field.path",    "crit.field.ext",     "crit.field.size",
    "crit.field.modified", "crit.field.created", "crit.field.changed", "crit.field.kind",
};

// Indexed by Op value, 0 to 16; a new operator needs its key at the same position and a wider
// bound in op_key.
const char* const kOpKeys[] = {
    "crit.op.matches",   "crit.op.contains",    "crit.op.starts",      "crit.op.ends",
    "crit.op.equals",    "crit.op.atleast",     "crit.op.atmost",      "crit.op.between",
    "crit.op.lastdays",  "crit.op.olderdays",   "crit.op.after",       "crit.op.before",
    "crit.op.betweendates", "crit.op.isfile",   "crit.op.isdir",       "crit.op.isemptyfile",
    "crit.op.isemptydir",
};

const char* const kPresetKeys[] = {
    "preset.images", "preset.videos", "preset.music", "preset.documents", "preset.archives",
};

bool is_text_field(int32_t f) { return f == Field::name || f == Field::path || f == Field::ext; }

// Cuts at each ';' and drops empty pieces, so "a;;b" gives "a" and "b". The list must not be null.
std::vector<std::string> split_list(const char* list) {
  std::vector<std::string> out;
  std::string piece;
  for (const char* p = list;; ++p) {
    // The terminator counts as a separator too, so that the last piece is stored before the loop
    // ends.
    if (*p == ';' || *p == '\0') {
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return out;
}

// a * 86400 truncated to whole seconds, saturated so that absurd day counts
// cannot overflow the conversion.
int64_t days_to_seconds(double days) {
  double s = days * 86400.0;
  // NaN fails both limit comparisons below and would reach the integer cast, which is undefined
  // for it.
  if (std::isnan(s)) return 0;
  constexpr double kLimit = 4.0e18;
  if (s >= kLimit) return static_cast<int64_t>(kLimit);
  if (s <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(s);
}

int64_t sat_sub(int64_t a, int64_t b) {
  int64_t r;
  // Subtracting a positive b can only overflow downwards and a negative b only upwards, so the
  // sign of b picks the limit.
  if (__builtin_sub_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return r;
}

int64_t sat_add(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

bool starts_with(const std::string& text, const std::string& needle) {
  return text.size() >= needle.size() && text.compare(0, needle.size(), needle) == 0;
}

bool ends_with(const std::string& text, const std::string& needle) {
  // The length test must come first: with a longer needle the unsigned subtraction below would
  // wrap round.
  return text.size() >= needle.size() &&
         text.compare(text.size() - needle.size(), needle.size(), needle) == 0;
}

// The plain text operators; false for any other op.
bool text_op(int32_t op, const std::string& text, const std::string& needle) {
  switch (op) {
    case Op::contains: return text.find(needle) != std::string::npos;
    case Op::starts: return starts_with(text, needle);
    case Op::ends: return ends_with(text, needle);
    case Op::equals: return text == needle;
    default: return false;
  }
}

// Finds the text that the field stands for and tests it by filter or by text_op. The needle was
// already folded by compile when icase is set, so only the entry's side is folded here.
bool text_raw(const Query::C& c, const fsops::Entry& e, const std::string& rel) {
  if (c.field == Field::ext) {
    std::string ext;
    fsops::split_ext(e.name, nullptr, &ext);
    if (c.op == Op::matches) return c.filter && c.filter->match(ext, ext);
    return text_op(c.op, c.icase ? pattern::fold(ext) : ext, c.needle);
  }
  if (c.op == Op::matches) return c.filter && c.filter->match(e.name, rel);
  const std::string& raw = c.field == Field::name ? e.name : rel;
  if (c.icase) return text_op(c.op, pattern::fold(raw), c.needle);
  return text_op(c.op, raw, c.needle);
}

bool date_raw(const Query::C& c, int64_t t, int64_t now) {
  if (t <= 0) return false;  // missing date
  switch (c.op) {
    case Op::lastdays: return t >= sat_sub(now, days_to_seconds(c.a));
    case Op::olderdays: return t < sat_sub(now, days_to_seconds(c.a));
    case Op::after: return t >= c.date_a;
    case Op::before: return t < c.date_a;
    case Op::betweendates:
      // The dates may come in either order, and 86399 seconds are added to the later one so that
      // its whole day counts when it is a midnight. Dates 86400 and 0 accept t from 0, were it not
      // ruled out above, up to 172799.
      return std::min(c.date_a, c.date_b) <= t && t <= sat_add(std::max(c.date_a, c.date_b), 86399);
    default: return false;
  }
}

bool kind_raw(const Query::C& c, const Item& item) {
  const fsops::Entry& e = *item.entry;
  switch (c.op) {
    case Op::isfile: return e.is_file;
    case Op::isdir: return e.is_dir;
    case Op::isemptyfile: return e.is_file && e.size == 0;
    case Op::isemptydir: return e.is_dir && item.empty_dir;
    default: return false;
  }
}

// The result r of one compiled condition, negation applied.
bool eval(const Query::C& c, const Item& item, int64_t now) {
  const fsops::Entry& e = *item.entry;
  static const std::string kNoRel;
  const std::string& rel = item.rel ? *item.rel : kNoRel;
  const bool neg = c.negate != 0;
  switch (c.field) {
    case Field::name:
    case Field::path:
    case Field::ext: return text_raw(c, e, rel) != neg;
    case Field::size: {
      if (!e.is_file) return false;  // negated or not
      // The clamp keeps an out-of-range unit from reading past the table: 9 is used as 4. With a =
      // 5 and unit 2 the bound is 5,000,000 bytes.
      const double mult = kUnit[std::clamp(c.unit, 0, 4)];
      const double size = static_cast<double>(e.size);
      bool raw;
      if (c.op == Op::atleast) {
        raw = size >= c.a * mult;
      } else if (c.op == Op::atmost) {
        raw = size <= c.a * mult;
      } else {
        // Any operator other than atleast and atmost lands here. The bounds may be given in either
        // order: a = 10, b = 2 with unit 1 accepts 2000 to 10000 bytes, both included.
        raw = std::min(c.a, c.b) * mult <= size && size <= std::max(c.a, c.b) * mult;
      }
      return raw != neg;
    }
    case Field::modified: return date_raw(c, e.mtime, now) != neg;
    case Field::created: return date_raw(c, e.btime, now) != neg;
    case Field::changed: return date_raw(c, e.ctime, now) != neg;
    case Field::kind: return kind_raw(c, item) != neg;
    default: return neg;
  }
}

}  // namespace

bool Query::compile(const std::vector<Cond>& conds, bool any_, int32_t* bad_index, std::string* err) {
  items.clear();
  any = any_ ? 1 : 0;
  folders_wanted = 0;
  files_wanted = 0;
  bool kind_seen = false;
  bool all_kinds_folders = true;
  for (size_t i = 0; i < conds.size(); ++i) {
    const Cond& k = conds[i];
    if (!k.enabled) continue;
    const bool text_field = is_text_field(k.field);
    if (text_field && k.text.empty()) continue;
    C c;
    c.enabled = k.enabled;
    c.negate = k.negate;
    c.field = k.field;
    c.op = k.op;
    c.text = k.text;
    c.kind = k.kind;
    c.icase = k.icase;
    c.a = k.a;
    c.b = k.b;
    c.unit = k.unit;
    c.date_a = k.date_a;
    c.date_b = k.date_b;
    if (text_field && k.op == Op::matches) {
      auto f = std::make_shared<pattern::Filter>();
      std::string e;
      if (!f->set(k.text, k.kind == 1 ? pattern::Kind::regex : pattern::Kind::glob, k.icase != 0, &e)) {
        // The position counts skipped conditions as well, so it can differ from the index in
        // items.
        if (bad_index) *bad_index = static_cast<int32_t>(i);
        if (err) *err = e;
        // A query without items accepts every file in match, so the caller has to heed the false
        // result.
        items.clear();
        return false;
      }
      c.filter = std::move(f);
    } else if (text_field) {
      c.needle = k.icase ? pattern::fold(k.text) : k.text;
    } else if (k.field == Field::kind) {
      const bool folder_op = k.op == Op::isdir || k.op == Op::isemptydir;
      // A plain isdir (true != false) or a negated isfile (false != true) asks for folders; a
      // plain isfile or a negated isdir does not.
      if (folder_op != (k.negate != 0)) {
        folders_wanted = 1;
      } else {
        all_kinds_folders = false;
      }
      kind_seen = true;
    }
    items.push_back(std::move(c));
  }
  // Zero needs all conditions to be required and every kind condition to ask for folders. With any
  // set, a different condition may still accept a file, so the value stays 1.
  files_wanted = (kind_seen && all_kinds_folders) ? any : 1;
  return true;
}

bool Query::match(const Item& item, int64_t now) const {
  const fsops::Entry& e = *item.entry;
  if (items.empty()) {
    if (e.is_file) return true;
    if (e.is_dir) return item.include_folders != 0;
    return false;
  }
  if (any) {
    for (const C& c : items)
      if (eval(c, item, now)) return true;
    return false;
  }
  for (const C& c : items)
    if (!eval(c, item, now)) return false;
  // A folder that passes every condition still needs leave to be a hit, either from a kind
  // condition noted in compile or from the item itself.
  return e.is_file || folders_wanted || item.include_folders;
}

const char* field_key(int32_t field) {
  if (field < 0 || field > 7) return "";
  return kFieldKeys[field];
}

const char* op_key(int32_t op) {
  if (op < 0 || op > 16) return "";
  return kOpKeys[op];
}

const char* preset_key(int32_t preset) {
  if (preset < 0 || preset > 4) return "";
  return kPresetKeys[preset];
}

std::vector<Op> ops_for(int32_t field) {
  switch (field) {
    case Field::name:
    case Field::path:
    case Field::ext: return {Op::matches, Op::contains, Op::starts, Op::ends, Op::equals};
    case Field::size: return {Op::atleast, Op::atmost, Op::between};
    case Field::modified:
    case Field::created:
    case Field::changed: return {Op::lastdays, Op::olderdays, Op::after, Op::before, Op::betweendates};
    case Field::kind: return {Op::isfile, Op::isdir, Op::isemptyfile, Op::isemptydir};
    default: return {};
  }
}

Cond preset(int32_t p) {
  Cond c;
  c.enabled = 1;
  c.negate = 0;
  c.field = Field::ext;
  c.op = Op::matches;
  c.kind = 0;
  c.icase = 1;
  c.a = 0;
  c.b = 0;
  c.unit = 2;
  c.date_a = 0;
  c.date_b = 0;
  if (p < 0 || p > 4) return c;
  // Rejoined with a blank after each separator: "zip;7z" becomes "zip; 7z".
  for (const std::string& word : split_list(kExt[p])) {
    if (!c.text.empty()) c.text += "; ";
    c.text += word;
  }
  return c;
}

Category category_of(const std::string& name) {
  std::string ext;
  fsops::split_ext(name, nullptr, &ext);
  if (ext.empty()) return kCategoryOther;
  const std::string folded = pattern::fold(ext);
  // Built once; static initialisation is thread-safe.
  static const std::vector<std::vector<std::string>> lists = [] {
    std::vector<std::vector<std::string>> l;
    for (const char* list : kExt) l.push_back(split_list(list));
    return l;
  }();
  // Lists are searched in Preset order, so the index found is the category and the first list
  // holding the extension wins.
  for (size_t i = 0; i < lists.size(); ++i)
    if (std::find(lists[i].begin(), lists[i].end(), folded) != lists[i].end()) return static_cast<Category>(i);
  return kCategoryOther;
}

int64_t day_start(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return t;
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // Midnight may lie on the other side of a clock change from t; keeping the flag from localtime_r
  // could then shift the result by the length of that change.
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

}  // namespace criteria
