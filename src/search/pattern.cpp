/*
 * Decides whether names match a typed filter and puts names in natural order, working directly on
 * UTF-8 bytes. Filter::set splits and folds the pattern once; Filter::match folds the subject the
 * same way and passes each glob to glob_match, which sizes a memo and starts the recursive
 * GlobMatcher. Regular expressions go to the regexp module and are not folded here. utf8_next
 * decodes for both the matcher and the case mapping, and utf8_put writes mapped code points back.
 * A Filter has to be set completely before threads share it.
 */
#include "search/pattern.h"

#include <algorithm>
#include <cstdint>

namespace pattern {

namespace {

// Returned for undecodable bytes, but also for a genuine U+FFFD in the text; map_text copies the
// original bytes in both cases.
constexpr uint32_t kBad = 0xFFFD;
// Bounds the recursion of GlobMatcher::run, where each star run adds a stack level.
constexpr int kMaxStarLevels = 65;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Latin Extended-A pairs capital/small as even/odd in two stretches and as
// odd/even in the two between them.
bool pair_even_capital(uint32_t cp) {
  // For example U+0100 is the capital of U+0101. U+0138 and U+0149 lie in neither function's
  // ranges and so stay unpaired.
  return (cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177);
}
bool pair_odd_capital(uint32_t cp) {
  return (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
}

// Maps every non-ASCII code point of text through map; a code point the map
// leaves alone keeps its original bytes, so broken or non-shortest sequences
// never turn into "/" or a zero byte.
template <typename AsciiFn, typename MapFn>
std::string map_text(const std::string& text, AsciiFn ascii, MapFn map) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(ascii(c));
      ++i;
      continue;
    }
    size_t start = i;
    uint32_t cp = utf8_next(text, i);
    // The map either appends its replacement and returns true, or returns false having written
    // nothing; otherwise the character would appear twice.
    if (cp != kBad && map(cp, out)) continue;
    out.append(text, start, i - start);
  }
  return out;
}

std::string trim_blanks(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// One glob against one text. Every star run is a recursion level; failures of
// "the rest after star run s at text offset k" are remembered, so patterns
// with many stars stay polynomial instead of backtracking exponentially.
// Star run s is always reached at nesting level s + 1, so the memo is exact.
struct GlobMatcher {
  // References, so the matcher must not outlive the two strings.
  const std::string& p;
  const std::string& t;
  std::vector<uint64_t> dead;  // bit s * (t.size() + 1) + k; empty: no memo

  bool is_dead(size_t s, size_t k) const {
    if (dead.empty()) return false;
    // One row of t.size() + 1 bits per star run, since k may equal t.size(). With a text of 5
    // bytes, s = 2 and k = 3 give bit 2 * 6 + 3 = 15.
    size_t bit = s * (t.size() + 1) + k;
    return (dead[bit / 64] >> (bit % 64)) & 1;
  }
  void set_dead(size_t s, size_t k) {
    if (dead.empty()) return;
    size_t bit = s * (t.size() + 1) + k;
    dead[bit / 64] |= uint64_t{1} << (bit % 64);
  }

  // The set at p[pi] == '[' against the code point at t[ti]. Returns 1 on a
  // match, 0 on a miss and -1 when the set has no closing "]". *pend is the
  // pattern offset after the set.
  int match_set(size_t pi, uint32_t tc, size_t* pend) const {
    size_t q = pi + 1;
    bool negate = false;
    if (q < p.size() && (p[q] == '!' || p[q] == '^')) {
      negate = true;
      ++q;
    }
    bool found = false;
    bool first = true;
    for (;;) {
      if (q >= p.size()) return -1;
      // A "]" in first place, also right after the negation sign, is a member: "[]a]" matches "]"
      // or "a".
      if (p[q] == ']' && !first) break;
      first = false;
      uint32_t lo = utf8_next(p, q);
      // A "-" just before the closing "]" is a plain member, so "[a-]" matches "a" or "-". A
      // reversed range such as "z-a" contains nothing.
      if (q + 1 < p.size() && p[q] == '-' && p[q + 1] != ']') {
        ++q;
        uint32_t hi = utf8_next(p, q);
        if (tc >= lo && tc <= hi) found = true;
      } else if (tc == lo) {
        found = true;
      }
    }
    *pend = q + 1;
    return found != negate ? 1 : 0;
  }

  // p from pi against t from ti; s is the index of the next star run.
  bool run(size_t pi, size_t ti, size_t s) {
    // Literals, "?" and sets are consumed in this loop; only star runs recurse, because only they
    // have several lengths to try.
    while (pi < p.size()) {
      char c = p[pi];
      if (c == '*') {
        if (s >= static_cast<size_t>(kMaxStarLevels)) return false;
        size_t run_len = 0;
        while (pi + run_len < p.size() && p[pi + run_len] == '*') ++run_len;
        bool any = run_len >= 2;  // "**" crosses "/"
        pi += run_len;
        // A trailing star run needs no search: "**" takes whatever is left, "*" only a rest
        // without "/".
        if (pi == p.size()) return any || t.find('/', ti) == std::string::npos;
        if (any && p[pi] == '/' && run(pi + 1, ti, s + 1)) return true;  // "**/" = no folder
        for (size_t k = ti; k <= t.size(); ++k) {
          if (!is_dead(s, k)) {
            if (run(pi, k, s + 1)) return true;
            set_dead(s, k);
          }
          if (k == t.size() || (!any && t[k] == '/')) break;
        }
        return false;
      }
      if (c == '?') {
        if (ti >= t.size()) return false;
        // Advances ti by the whole code point, so "?" covers a two-byte letter in one step.
        if (utf8_next(t, ti) == '/') return false;
        ++pi;
        continue;
      }
      // The search skips one byte because a "]" directly after "[" is a member. With no later "]"
      // the bracket falls through to the literal comparison, so "[a" matches the text "[a".
      if (c == '[' && p.find(']', pi + 2) != std::string::npos) {
        if (ti >= t.size()) return false;
        size_t after = ti;
        uint32_t tc = utf8_next(t, after);
        if (tc == '/') return false;  // the plain "[" cannot equal "/" either
        size_t pend = 0;
        int r = match_set(pi, tc, &pend);
        if (r != 1) return false;
        pi = pend;
        ti = after;
        continue;
      }
      if (ti >= t.size() || t[ti] != c) return false;
      ++pi;
      ++ti;
    }
    // The match is anchored at both ends: text left over after the pattern is a miss.
    return ti == t.size();
  }
};

}  // namespace

uint32_t utf8_next(const std::string& text, std::size_t& index) {
  if (index >= text.size()) {
    ++index;
    return kBad;
  }
  unsigned char c = static_cast<unsigned char>(text[index]);
  if (c < 0x80) {
    ++index;
    return c;
  }
  size_t need;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    need = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    need = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    need = 3;
    cp = c & 0x07;
  } else {
    ++index;
    return kBad;
  }
  // The last byte needed is at index + need. A sequence cut off by the end of the text consumes
  // only its lead byte; the bytes after it are decoded separately.
  if (index + need >= text.size()) {
    ++index;
    return kBad;
  }
  for (size_t k = 1; k <= need; ++k) {
    unsigned char b = static_cast<unsigned char>(text[index + k]);
    if ((b & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is read afresh: C3 41 gives
      // U+FFFD and then "A".
      ++index;
      return kBad;
    }
    // Each continuation byte adds six bits: C3 A4 gives (0x03 << 6) | 0x24 = 0xE4.
    cp = (cp << 6) | (b & 0x3F);
  }
  index += need + 1;
  return cp;
}

// The reverse of utf8_next for valid code points: 0xE4 becomes C3 A4.
void utf8_put(std::string& text, uint32_t cp) {
  if (cp < 0x80) {
    text.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp <= 0xFFFF) {
    text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | ((cp >> 18) & 0x07)));
    text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

uint32_t lower_cp(uint32_t cp) {
  if (cp >= 0x41 && cp <= 0x5A) return cp + 0x20;
  if (cp < 0xC0) return cp;
  // U+00D7, the multiplication sign, sits among the capitals but has no case.
  if (cp <= 0xDE) return cp == 0xD7 ? cp : cp + 0x20;
  if (pair_even_capital(cp)) return (cp % 2 == 0) ? cp + 1 : cp;
  if (pair_odd_capital(cp)) return (cp % 2 == 1) ? cp + 1 : cp;
  if (cp == 0x178) return 0xFF;
  // U+03A2 is unassigned, a gap in the row of Greek capitals.
  if (cp >= 0x391 && cp <= 0x3AB) return cp == 0x3A2 ? cp : cp + 0x20;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  if (cp == 0x1E9E) return 0xDF;
  return cp;
}

uint32_t upper_cp(uint32_t cp) {
  if (cp >= 0x61 && cp <= 0x7A) return cp - 0x20;
  // This also returns U+00DF unchanged; upper() deals with it.
  if (cp < 0xE0) return cp;
  if (cp <= 0xFE) return cp == 0xF7 ? cp : cp - 0x20;
  if (cp == 0xFF) return 0x178;
  if (pair_even_capital(cp)) return (cp % 2 == 1) ? cp - 1 : cp;
  if (pair_odd_capital(cp)) return (cp % 2 == 0) ? cp - 1 : cp;
  // Final sigma U+03C2 stays as it is, because subtracting 0x20 would give the unassigned U+03A2.
  if (cp >= 0x3B1 && cp <= 0x3CB) return cp == 0x3C2 ? cp : cp - 0x20;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  return cp;
}

std::string fold(const std::string& text) {
  return map_text(text, ascii_lower, [](uint32_t cp, std::string& out) {
    uint32_t m = lower_cp(cp);
    if (m == cp) return false;
    utf8_put(out, m);
    return true;
  });
}

std::string upper(const std::string& text) {
  return map_text(text, ascii_upper, [](uint32_t cp, std::string& out) {
    // One code point becomes two letters here, which upper_cp with its single return value cannot
    // express.
    if (cp == 0xDF) {
      out += "SS";
      return true;
    }
    uint32_t m = upper_cp(cp);
    if (m == cp) return false;
    utf8_put(out, m);
    return true;
  });
}

bool glob_match(const std::string& pattern, const std::string& text) {
  // Counts runs, not single stars, to agree with the numbering s in GlobMatcher::run: "a**b*c" has
  // two.
  size_t stars = 0;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] == '*' && (i == 0 || pattern[i - 1] != '*')) ++stars;
  // The star run past the last allowed level can never be matched.
  if (stars > static_cast<size_t>(kMaxStarLevels)) return false;
  GlobMatcher m{pattern, text, {}};
  // One star run cannot backtrack exponentially; only more need the memo.
  if (stars >= 2) m.dead.assign((stars * (text.size() + 1) + 63) / 64, 0);
  return m.run(0, 0, 0);
}

bool Filter::set(const std::string& text, Kind k, bool ic, std::string* err) {
  globs.clear();
  regex.reset();
  kind = k;
  icase = ic ? 1 : 0;
  // Stays 1 until something has compiled. After a failed expression match() therefore accepts
  // every name, so callers must heed the false return.
  empty = 1;
  regex_has_slash = 0;
  if (err) err->clear();

  std::string t = trim_blanks(text);
  if (t.empty()) return true;

  if (kind == Kind::regex) {
    regex = regexp::compile(t, icase, err);
    if (!regex) return false;
    empty = 0;
    // Any "/" in the expression counts, even one inside a character class.
    regex_has_slash = t.find('/') != std::string::npos;
    return true;
  }

  size_t start = 0;
  // The last piece ends at t.size(), which moves start one past it and ends the loop. Blank pieces
  // are dropped: "*.cpp; ;*.h" gives two globs, ";" none.
  while (start <= t.size()) {
    size_t semi = t.find(';', start);
    if (semi == std::string::npos) semi = t.size();
    std::string piece = trim_blanks(t.substr(start, semi - start));
    if (!piece.empty()) {
      Glob g;
      // Read before the next statement, which may move the piece away.
      g.has_slash = piece.find('/') != std::string::npos;
      g.pattern = icase ? fold(piece) : std::move(piece);
      globs.push_back(std::move(g));
    }
    start = semi + 1;
  }
  empty = globs.empty() ? 1 : 0;
  return true;
}

bool Filter::match(const std::string& name, const std::string& rel) const {
  if (empty) return true;
  if (kind == Kind::regex) {
    if (!regex) return false;
    const std::string& text = regex_has_slash ? rel : name;
    return regexp::search(*regex, text) == regexp::Result::match;
  }
  // Each folded form is made when the first glob needs it and then reused for the rest of the
  // list.
  std::string folded_name, folded_rel;
  bool have_name = false, have_rel = false;
  for (const Glob& g : globs) {
    const std::string* subject = g.has_slash ? &rel : &name;
    if (icase) {
      if (g.has_slash) {
        if (!have_rel) folded_rel = fold(rel), have_rel = true;
        subject = &folded_rel;
      } else {
        if (!have_name) folded_name = fold(name), have_name = true;
        subject = &folded_name;
      }
    }
    if (glob_match(g.pattern, *subject)) return true;
  }
  return false;
}

// Compiles into a throwaway filter; blank text counts as valid.
bool valid(const std::string& text, Kind kind, std::string* err) {
  Filter f;
  return f.set(text, kind, false, err);
}

const char* regex_error_key(std::regex_constants::error_type code) {
  namespace rc = std::regex_constants;
  switch (code) {
    case rc::error_collate:
    case rc::error_ctype: return "re.err.class";
    case rc::error_escape: return "re.err.escape";
    case rc::error_backref: return "re.err.backref";
    case rc::error_brack: return "re.err.brack";
    case rc::error_paren: return "re.err.paren";
    case rc::error_brace:
    case rc::error_badbrace: return "re.err.brace";
    case rc::error_range: return "re.err.range";
    case rc::error_space:
    case rc::error_complexity:
    case rc::error_stack: return "re.err.complex";
    case rc::error_badrepeat: return "re.err.repeat";
    default: return "re.err.other";
  }
}

const char* regex_error_key(const std::regex_error& error) { return regex_error_key(error.code()); }

bool natural_less(const std::string& a, const std::string& b) {
  if (a.empty()) return !b.empty();
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Digit runs are compared as text, never converted, so their length cannot overflow a number.
    // After the zeros the longer run is larger: "file9" sorts before "file10" because 1 digit is
    // fewer than 2.
    if (is_digit(a[i]) && is_digit(b[j])) {
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      size_t ea = i, eb = j;
      while (ea < a.size() && is_digit(a[ea])) ++ea;
      while (eb < b.size() && is_digit(b[eb])) ++eb;
      if (ea - i != eb - j) return ea - i < eb - j;
      // With equal lengths the first differing digit decides; equal runs leave both indexes just
      // behind the digits.
      for (; i < ea; ++i, ++j)
        if (a[i] != b[j]) return a[i] < b[j];
      continue;
    }
    // Unsigned, so bytes from 0x80 up sort after ASCII on every platform. Case is levelled for
    // ASCII letters only.
    unsigned char ca = static_cast<unsigned char>(ascii_lower(a[i]));
    unsigned char cb = static_cast<unsigned char>(ascii_lower(b[j]));
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // At least one text is used up here, so a is less only if b still has bytes: "a" before "ab".
  return a.size() - i < b.size() - j;
}

}  // namespace pattern
