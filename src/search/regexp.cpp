// Two stages. The translator reads the ECMAScript grammar (with the error
// types of the standard library, which pattern::regex_error_key turns into
// keys) and writes an equivalent PCRE2 pattern in which every character set
// is spelled out byte by byte, so classes, ranges and case follow the classic
// locale exactly and nothing of PCRE2's own, larger syntax can slip through.
// PCRE2 then compiles that pattern, once, with its JIT; searches run with a
// per-thread match context holding the budget and a heap-allocated JIT stack.
#include "search/regexp.h"

// pcre2.h needs this defined before it is included: it maps the generic names, such as
// pcre2_compile, to the variants that work on 8-bit units. Patterns and subjects are therefore
// plain bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <bitset>
#include <regex>

#include "search/pattern.h"

namespace regexp {

// Wraps the engine's pointer so that the header need not include pcre2.h.
struct Regex::Code {
  pcre2_code* code;
};

// Dereferences code_, so a Regex must never be built with a null one; compile constructs it only
// after PCRE2 has returned a compiled pattern.
Regex::~Regex() {
  pcre2_code_free(code_->code);
  delete code_;
}

namespace {

namespace rc = std::regex_constants;
using Set = std::bitset<256>;

// Larger counts are refused as too complex (the engine's own limit).
constexpr uint64_t kMaxRepeat = 65535;
// The engine's limit of nested brackets; quantifiers on a quantified term
// nest too, and are refused beyond it before their wrapping grows costly.
constexpr size_t kMaxNesting = 250;
// The JIT's stack, per thread: ordinary expressions over a 4096-byte path
// need some 128 KiB; pages are only touched when used.
constexpr size_t kJitStackStart = size_t{32} << 10;
// When a search fills this much, PCRE2 returns an error instead of growing further, and run
// reports it as gave_up.
constexpr size_t kJitStackMax = size_t{2} << 20;

// These predicates compare ASCII ranges instead of calling the C library, so the process locale
// has no influence and bytes from 0x80 up belong to no class.
bool is_upper(int c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(int c) { return c >= 'a' && c <= 'z'; }
bool is_alpha(int c) { return is_upper(c) || is_lower(c); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alnum(int c) { return is_alpha(c) || is_digit(c); }
bool is_xdigit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_graph(int c) { return c > ' ' && c < 0x7F; }
int to_lower(int c) { return is_upper(c) ? c + 0x20 : c; }
int to_upper(int c) { return is_lower(c) ? c - 0x20 : c; }

// Asks pred about each byte value from 0 to 255; the resulting set is what emit_set later spells
// out.
template <typename Pred>
Set set_of(Pred pred) {
  Set s;
  for (int c = 0; c < 256; ++c)
    if (pred(c)) s.set(static_cast<size_t>(c));
  return s;
}

// A named class of the classic locale; ignoring case, lower and upper mean
// every letter. False for an unknown name.
bool class_set(std::string name, bool icase, Set* out) {
  // Names are compared in lower case, so "[:DIGIT:]" is accepted like "[:digit:]". The parameter
  // is a copy, which leaves the caller's token unchanged.
  for (char& c : name) c = static_cast<char>(to_lower(static_cast<unsigned char>(c)));
  if (icase && (name == "lower" || name == "upper")) name = "alpha";
  if (name == "d" || name == "digit") *out = set_of(is_digit);
  else if (name == "w") *out = set_of([](int c) { return is_alnum(c) || c == '_'; });
  else if (name == "s" || name == "space") *out = set_of(is_space);
  else if (name == "alnum") *out = set_of(is_alnum);
  else if (name == "alpha") *out = set_of(is_alpha);
  else if (name == "blank") *out = set_of([](int c) { return c == ' ' || c == '\t'; });
  else if (name == "cntrl") *out = set_of([](int c) { return c < ' ' || c == 0x7F; });
  else if (name == "graph") *out = set_of(is_graph);
  else if (name == "lower") *out = set_of(is_lower);
  else if (name == "print") *out = set_of([](int c) { return c >= ' ' && c < 0x7F; });
  else if (name == "punct") *out = set_of([](int c) { return is_graph(c) && !is_alnum(c); });
  else if (name == "upper") *out = set_of(is_upper);
  else if (name == "xdigit") *out = set_of(is_xdigit);
  else return false;
  return true;
}

// The POSIX names of the portable character set, for [.name.] and [=name=];
// a letter is named by itself. -1 for an unknown name.
int collating_char(const std::string& name) {
  // The position in the table is the byte value: "tab" stands at 9 and "hyphen" at 45. The null
  // entries are the letters, which are answered before the table is searched, so inserting or
  // dropping an entry would shift every name after it.
  static const std::array<const char*, 128> kNames = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "alert", "backspace", "tab", "newline",
      "vertical-tab", "form-feed", "carriage-return", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4",
      "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "IS4", "IS3", "IS2", "IS1", "space",
      "exclamation-mark", "quotation-mark", "number-sign", "dollar-sign", "percent-sign", "ampersand",
      "apostrophe", "left-parenthesis", "right-parenthesis", "asterisk", "plus-sign", "comma",
      "hyphen", "period", "slash", "zero", "one", "two", "three", "four", "five", "six", "seven",
      "eight", "nine", "colon", "semicolon", "less-than-sign", "equals-sign", "greater-than-sign",
      "question-mark", "commercial-at", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "left-square-bracket",
      "backslash", "right-square-bracket", "circumflex", "underscore", "grave-accent", nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, nullptr, "left-curly-bracket", "vertical-line", "right-curly-bracket", "tilde",
      "DEL"};
  if (name.size() == 1 && is_alpha(static_cast<unsigned char>(name[0]))) return name[0];
  for (size_t c = 0; c < kNames.size(); ++c)
    if (kNames[c] && name == kNames[c]) return static_cast<int>(c);
  return -1;
}

// One token of an escape sequence or of a bracket expression.
struct Token {
  // escape_token yields chr, cls, word_bound and backref, bracket_name the last three kinds, and
  // bracket_token adds dash and end. Only the fields belonging to the kind are meaningful.
  enum Kind { chr, cls, word_bound, backref, dash, end, collating, equivalence, class_name } kind = chr;
  int ch = 0;        // chr: the byte
  Set set;           // cls
  bool neg = false;  // word_bound: \B
  uint64_t number = 0;  // backref
  std::string name;  // collating, equivalence, class_name
};

// Reads in_ once from left to right through i_ and appends to out as it goes, without building a
// tree. What a following quantifier applies to is remembered only as term_, an offset into out. An
// object serves for one run, and it refers to the input without copying it, so the string must
// outlive it.
class Translator {
 public:
  Translator(const std::string& in, bool icase) : in_(in), icase_(icase) {}

  // The PCRE2 form of the expression; false with error set when the
  // expression breaks the grammar.
  bool run() {
    // With an entry for the whole match, the index in closed_ equals the group number, and the
    // first "(" gets number 1.
    closed_.push_back(true);  // group 0
    while (i_ < in_.size()) {
      const char c = in_[i_++];
      bool ok = true;
      switch (c) {
        case '\\': ok = escape(); break;
        // An assertion leaves no term behind, so "^*" is refused with error_badrepeat.
        case '^': assertion("^"); break;
        case '$': assertion("$"); break;
        // The dot matches every byte except the two line ends. With 254 members the set is written
        // as its complement, "[^\x{0a}\x{0d}]".
        case '.': {
          Set s;
          s.set();
          s.reset('\n');
          s.reset('\r');
          atom_set(s);
          break;
        }
        case '*': ok = quantify("*"); break;
        case '+': ok = quantify("+"); break;
        case '?': ok = quantify("?"); break;
        case '{': ok = interval(); break;
        case '(': ok = open_group(); break;
        case ')': ok = close_group(); break;
        case '|':
          out += '|';
          // A new alternative begins with nothing to repeat, so "a|*" fails in quantify.
          term_ = kNone;
          break;
        case '[': ok = bracket(); break;
        // Also reached by a "]" or "}" that closes nothing; it is matched literally.
        default: atom_char(static_cast<unsigned char>(c));
      }
      if (!ok) return false;
    }
    // A group still open at the end of the text, as in "(a", is an error.
    if (open_.size() > 0) return fail(rc::error_paren);
    return true;
  }

  std::string out;
  rc::error_type error = rc::error_paren;

 private:
  // The value of term_ when nothing before the current position may be repeated.
  static constexpr size_t kNone = static_cast<size_t>(-1);

  struct Open {
    size_t group;  // 0: not capturing
    bool lookahead;
    size_t start;  // where it begins in out
  };

  // Always returns false, so a caller can record the error and leave in one statement.
  bool fail(rc::error_type e) {
    error = e;
    return false;
  }

  bool at_end() const { return i_ >= in_.size(); }
  // Must not be called at the end of the input; callers test at_end first. The cast keeps bytes
  // from 0x80 up positive, as Set indices and emit_char need.
  int peek() const { return static_cast<unsigned char>(in_[i_]); }

  void emit_char(int c) {
    // Letters and digits are copied as they are, everything else goes out in hexadecimal, so that
    // no byte of the input can act as a PCRE2 metacharacter: "-" becomes "\x{2d}". c must lie in 0
    // to 255, as its two halves index kHex.
    if (is_alnum(c)) {
      out += static_cast<char>(c);
      return;
    }
    static const char kHex[] = "0123456789abcdef";
    out += "\\x{";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += '}';
  }

  // Writes each run of consecutive members as one range. For the digits c is '0', last reaches
  // '9', "0-9" is written and the scan resumes behind it.
  void emit_ranges(const Set& s) {
    for (int c = 0; c < 256;) {
      if (!s.test(static_cast<size_t>(c))) {
        ++c;
        continue;
      }
      int last = c;
      while (last + 1 < 256 && s.test(static_cast<size_t>(last + 1))) ++last;
      emit_char(c);
      if (last > c) {
        out += '-';
        emit_char(last);
      }
      c = last + 1;
    }
  }

  // The shorter of the set and its complement, so "." and "\W" stay small.
  void emit_set(const Set& s) {
    // An empty list of ranges cannot be written: PCRE2 takes a "]" directly after "[" or "[^" as a
    // member, and the class would run on into the rest of the pattern. Both extremes are therefore
    // spelled out over the full range.
    if (s.none() || s.all()) {
      out += s.none() ? "[^\\x{00}-\\x{ff}]" : "[\\x{00}-\\x{ff}]";
      return;
    }
    const bool negate = s.count() > 128;
    out += negate ? "[^" : "[";
    emit_ranges(negate ? ~s : s);
    out += ']';
  }

  // Must run before the term's text is appended, because term_ has to be the offset of its first
  // character.
  void begin_term() {
    term_ = out.size();
    quantified_ = false;
    wraps_ = 0;
  }
  void atom_char(int c) {
    begin_term();
    emit_char(c);
  }
  void atom_set(const Set& s) {
    begin_term();
    emit_set(s);
  }
  void assertion(const char* text) {
    out += text;
    term_ = kNone;
  }

  bool quantify(std::string q) {
    // Covers a quantifier at the start, after "(", after "|" and after an assertion.
    if (term_ == kNone) return fail(rc::error_badrepeat);
    // A "?" right after a quantifier makes it lazy and is used up here, so "a+?" is one quantifier
    // and not two.
    if (!at_end() && peek() == '?') {
      q += '?';
      ++i_;
    }
    // A quantifier on a quantified term repeats the whole of it.
    if (quantified_) {
      if (++wraps_ > kMaxNesting) return fail(rc::error_complexity);
      // For "a*" followed by "{2}" the output becomes "(?:a*){2}". Without the wrapping PCRE2
      // would read "a*+" as a possessive quantifier, which means something else. The insertion
      // moves only text from term_ on, so the start offsets of enclosing open groups stay valid.
      out.insert(term_, "(?:");
      out += ')';
    }
    out += q;
    quantified_ = true;
    return true;
  }

  uint64_t read_number() {
    uint64_t v = 0;
    while (!at_end() && is_digit(peek())) {
      // The cap keeps a long row of digits from overflowing. It lies far above kMaxRepeat, so a
      // capped count is still refused, and the digits are consumed all the same.
      v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(peek() - '0'), uint64_t{1} << 40);
      ++i_;
    }
    return v;
  }

  // After "{": digits, optionally "," and digits, then "}".
  bool interval() {
    if (term_ == kNone) return fail(rc::error_badrepeat);
    if (at_end()) return fail(rc::error_brace);
    if (!is_digit(peek())) return fail(rc::error_badbrace);
    const uint64_t min = read_number();
    // "{3}" leaves max equal to min and "{3,}" sets open_ended; in both cases max < min cannot
    // hold.
    uint64_t max = min;
    bool open_ended = false;
    if (!at_end() && peek() == ',') {
      ++i_;
      if (!at_end() && is_digit(peek())) max = read_number();
      else open_ended = true;
    }
    if (at_end() || peek() == ',') return fail(rc::error_brace);
    if (peek() != '}') return fail(rc::error_badbrace);
    ++i_;
    if (!open_ended && max < min) return fail(rc::error_badbrace);
    if (min > kMaxRepeat || max > kMaxRepeat) return fail(rc::error_space);
    // The interval is rebuilt from the numbers, so leading zeros vanish and "{3,3}" becomes "{3}".
    // It then goes through quantify like "*", which handles a lazy "?" and an already quantified
    // term.
    std::string q = "{" + std::to_string(min);
    if (open_ended) q += ",";
    else if (max != min) q += "," + std::to_string(max);
    return quantify(q + "}");
  }

  bool open_group() {
    // The start is taken before the parenthesis is written, so that a later quantifier on the
    // group covers it from its opening on.
    Open g{0, false, out.size()};
    if (!at_end() && peek() == '?') {
      ++i_;
      if (at_end()) return fail(rc::error_paren);
      const char k = in_[i_++];
      if (k == ':') out += "(?:";
      else if (k == '=') out += "(?=", g.lookahead = true;
      else if (k == '!') out += "(?!", g.lookahead = true;
      else return fail(rc::error_paren);
    } else {
      // Numbers are given in the order of the opening parentheses, as PCRE2 counts them. The other
      // kinds of group take none, so both sides agree on what "\2" refers to.
      g.group = closed_.size();
      closed_.push_back(false);
      out += '(';
    }
    open_.push_back(g);
    term_ = kNone;
    return true;
  }

  bool close_group() {
    if (open_.empty()) return fail(rc::error_paren);
    const Open g = open_.back();
    open_.pop_back();
    out += ')';
    // From here on a back reference to this group is accepted; inside the group itself, as in
    // "(a\1)", it is refused.
    if (g.group) closed_[g.group] = true;
    if (g.lookahead) {
      // A lookahead cannot be repeated, so "(?=a)*" ends in error_badrepeat.
      term_ = kNone;
    } else {
      // The whole group becomes the last term, not yet quantified, whatever quantifiers it holds
      // inside: after "(a*)" a "+" needs no wrapping.
      term_ = g.start;
      quantified_ = false;
      wraps_ = 0;
    }
    return true;
  }

  // The escape after a backslash, inside a bracket expression or not.
  bool escape_token(bool in_bracket, Token* t) {
    if (at_end()) return fail(rc::error_escape);
    const char c = in_[i_++];
    t->kind = Token::chr;
    switch (c) {
      // Handled apart from the other digits: "\0" is the zero byte and never a back reference, and
      // digits after it are ordinary characters.
      case '0': t->ch = 0; return true;
      case 'f': t->ch = '\f'; return true;
      case 'n': t->ch = '\n'; return true;
      case 'r': t->ch = '\r'; return true;
      case 't': t->ch = '\t'; return true;
      case 'v': t->ch = '\v'; return true;
      case 'b':
        // Inside brackets "\b" is the backspace character; outside it is the word boundary.
        if (in_bracket) {
          t->ch = '\b';
        } else {
          t->kind = Token::word_bound;
        }
        return true;
      case 'B':
        t->kind = Token::word_bound;
        t->neg = true;
        return true;
      case 'd':
      case 'D':
      case 's':
      case 'S':
      case 'w':
      case 'W':
        t->kind = Token::cls;
        // The result needs no check, since only the letters d, s and w arrive here. The capital
        // forms are the complements, made by the flip.
        class_set(std::string(1, static_cast<char>(to_lower(c))), false, &t->set);
        if (is_upper(c)) t->set.flip();
        return true;
      case 'c': {
        if (at_end()) return fail(rc::error_escape);
        const int x = static_cast<unsigned char>(in_[i_++]);
        // Letters of either case give the same control character: "\cJ" is 74 % 32 and "\cj" is
        // 106 % 32, both 10.
        t->ch = is_alpha(x) ? x % 32 : x;
        return true;
      }
      case 'x':
      case 'u': {
        int v = 0;
        for (int n = c == 'x' ? 2 : 4; n > 0; --n) {
          if (at_end() || !is_xdigit(peek())) return fail(rc::error_escape);
          const int d = peek();
          v = v * 16 + (is_digit(d) ? d - '0' : to_lower(d) - 'a' + 10);
          ++i_;
        }
        t->ch = v & 0xFF;
        return true;
      }
      default:
        if (is_digit(c)) {
          // Steps back so that read_number sees the first digit again; "\12" is then group 12, not
          // group 1 followed by a "2".
          --i_;
          t->kind = Token::backref;
          t->number = read_number();
        } else {
          // Any other escaped character stands for itself, which is how "\." becomes a literal
          // dot.
          t->ch = static_cast<unsigned char>(c);
        }
        return true;
    }
  }

  bool escape() {
    Token t;
    if (!escape_token(false, &t)) return false;
    switch (t.kind) {
      case Token::word_bound: assertion(t.neg ? "\\B" : "\\b"); return true;
      case Token::cls: atom_set(t.set); return true;
      case Token::backref:
        // Only a group already closed can be referred to.
        if (t.number == 0 || t.number >= closed_.size() || !closed_[t.number])
          return fail(rc::error_backref);
        begin_term();
        // The braces end the number. For "\1\x30" the output is "\g{1}0", where a bare "\10" would
        // be taken as something other than group 1 and a "0".
        out += "\\g{" + std::to_string(t.number) + "}";
        return true;
      default: atom_char(t.ch); return true;
    }
  }

  // "[.name.]", "[:name:]" or "[=name=]" after its "[" and delimiter.
  bool bracket_name(char delim, Token* t) {
    // The first delimiter must be directly followed by "]". For "[:digit:]" the name is the text
    // in between, and i_ moves on past both closing characters.
    const size_t close = in_.find(delim, i_);
    if (close == std::string::npos || close + 1 >= in_.size() || in_[close + 1] != ']')
      return fail(delim == ':' ? rc::error_ctype : rc::error_collate);
    t->name = in_.substr(i_, close - i_);
    t->kind = delim == '.' ? Token::collating : delim == ':' ? Token::class_name : Token::equivalence;
    i_ = close + 2;
    return true;
  }

  bool bracket_token(Token* t) {
    *t = Token();
    if (at_end()) return fail(rc::error_brack);
    const char c = in_[i_++];
    if (c == '-') {
      t->kind = Token::dash;
    } else if (c == ']') {
      t->kind = Token::end;
    } else if (c == '[') {
      // A "[" opens a named item only before ".", ":" or "="; otherwise it is an ordinary member,
      // as in "[[a]".
      if (at_end()) return fail(rc::error_brack);
      const char d = in_[i_];
      if (d == '.' || d == ':' || d == '=') {
        ++i_;
        return bracket_name(d, t);
      }
      t->ch = '[';
    } else if (c == '\\') {
      return escape_token(true, t);
    } else {
      t->ch = static_cast<unsigned char>(c);
    }
    return true;
  }

  void add_char(Set& s, int c) const {
    s.set(static_cast<size_t>(c));
    // Adding both cases keeps the set closed under case, so complementing it for "[^a]" excludes
    // "A" as well.
    if (icase_) {
      s.set(static_cast<size_t>(to_lower(c)));
      s.set(static_cast<size_t>(to_upper(c)));
    }
  }

  // Bytes compare as the signed chars the standard library compares.
  bool add_range(Set& s, int first, int last) const {
    // Bytes from 0x80 up count as negative here: the range from 0x80 to "z" is valid (-128 to
    // 122), while one from "a" to 0xFF is refused because 97 > -1.
    const auto sc = [](int c) { return static_cast<int>(static_cast<signed char>(c)); };
    if (sc(first) > sc(last)) return false;
    for (int c = 0; c < 256; ++c) {
      // Ignoring case, a byte is in when either of its cases lies in the range. For "[A-C]" the
      // byte "b" fails as 98 but passes as "B", 66.
      const bool in = icase_ ? (sc(first) <= sc(to_lower(c)) && sc(to_lower(c)) <= sc(last)) ||
                                   (sc(first) <= sc(to_upper(c)) && sc(to_upper(c)) <= sc(last))
                             : sc(first) <= sc(c) && sc(c) <= sc(last);
      if (in) s.set(static_cast<size_t>(c));
    }
    return true;
  }

  // After "[": members up to the closing "]", as one byte set.
  bool bracket() {
    const bool negated = !at_end() && peek() == '^';
    if (negated) ++i_;
    Set s;
    // The latest character is held back in last_ch instead of being added at once, because a dash
    // may still make it the start of a range. It enters the set when the next member or the end
    // arrives.
    enum { none, chr, cls } last = none;
    int last_ch = 0;
    const auto push_char = [&](int c) {
      if (last == chr) add_char(s, last_ch);
      last = chr;
      last_ch = c;
    };
    // Also adds the character held back, and marks that a dash must not follow as a range
    // operator.
    const auto push_class = [&] {
      if (last == chr) add_char(s, last_ch);
      last = cls;
    };

    Token t;
    if (!bracket_token(&t)) return false;
    // A dash in first place is a plain member. A "]" in first place is not: it closes the bracket,
    // so "[]" matches no byte and "[^]" matches every byte.
    if (t.kind == Token::chr || t.kind == Token::dash) {
      last = chr;
      last_ch = t.kind == Token::dash ? '-' : t.ch;
      if (!bracket_token(&t)) return false;
    }
    for (;;) {
      bool advance = true;
      switch (t.kind) {
        case Token::end:
          // The character held back must be added before the flip, otherwise "[^a]" would come out
          // as every byte.
          if (last == chr) add_char(s, last_ch);
          if (negated) s.flip();
          atom_set(s);
          return true;
        case Token::collating: {
          const int c = collating_char(t.name);
          if (c < 0) return fail(rc::error_collate);
          push_char(c);
          break;
        }
        case Token::equivalence: {
          const int c = collating_char(t.name);
          if (c < 0) return fail(rc::error_collate);
          push_class();
          s.set(static_cast<size_t>(to_lower(c)));
          s.set(static_cast<size_t>(to_upper(c)));
          break;
        }
        case Token::class_name: {
          Set named;
          if (!class_set(t.name, icase_, &named)) return fail(rc::error_collate);
          push_class();
          s |= named;
          break;
        }
        case Token::chr: push_char(t.ch); break;
        case Token::cls:
          push_class();
          s |= t.set;
          break;
        // The meaning of a dash depends on both neighbours, so the next token is read here.
        // "[a-c-e]" gives a to c as a range, which sets last to none; the second dash then becomes
        // a member and "e" is processed as a new token.
        case Token::dash: {
          Token n;
          if (!bracket_token(&n)) return false;
          if (n.kind == Token::end) {
            push_char('-');
            // The token already read becomes the current one, and advance stays false so that the
            // loop does not skip it.
            t = n;
            advance = false;
          } else if (last == cls) {
            // A class cannot begin a range: "[\w-a]" is an error, while "[\w-]" was accepted above
            // with the dash as a member.
            return fail(rc::error_range);
          } else if (last == chr) {
            if (n.kind != Token::chr && n.kind != Token::dash) return fail(rc::error_range);
            if (!add_range(s, last_ch, n.kind == Token::dash ? '-' : n.ch)) return fail(rc::error_range);
            last = none;
          } else {
            // A dash after a range is a member; what follows is read anew.
            push_char('-');
            t = n;
            advance = false;
          }
          break;
        }
        // Reached by "\B" and by back references, which have no meaning inside brackets.
        default: return fail(rc::error_brack);
      }
      if (advance && !bracket_token(&t)) return false;
    }
  }

  const std::string& in_;
  const bool icase_;
  size_t i_ = 0;
  std::vector<Open> open_;
  std::vector<bool> closed_;  // per group number, group 0 included
  size_t term_ = kNone;       // where the last repeatable term begins in out
  bool quantified_ = false;   // that term already carries a quantifier
  size_t wraps_ = 0;          // times that term was wrapped for another quantifier
};

// Per-thread match scratch: the context with the budget, the JIT stack and
// match data large enough for the expressions seen so far.
struct Scratch {
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;
  pcre2_match_data* data = nullptr;
  // The number of offset pairs data has room for; it only grows, so one block serves every
  // expression the thread uses.
  uint32_t pairs = 0;

  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    // Runs when the thread ends. On a thread whose scratch was never filled the pointers are null,
    // which PCRE2's free functions accept.
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(stack);
  }

  bool ready(uint32_t need) {
    if (!context) {
      context = pcre2_match_context_create(nullptr);
      if (!context) return false;
      // Set once per context, so every search of this thread has the same limit, whatever the
      // expression.
      pcre2_set_match_limit(context, kBudget);
      // Without a stack of its own the JIT would use 32 KiB of the thread's.
      stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
      // With a null callback PCRE2 takes the last argument as the stack itself. If creating it
      // failed, searches still run on the JIT's default stack.
      if (stack) pcre2_jit_stack_assign(context, nullptr, stack);
    }
    if (pairs < need) {
      // The new block is obtained before the old one is freed, so a failed allocation leaves data
      // and pairs consistent and smaller expressions can still be searched.
      pcre2_match_data* d = pcre2_match_data_create(need, nullptr);
      if (!d) return false;
      pcre2_match_data_free(data);
      data = d;
      pairs = need;
    }
    return true;
  }
};

thread_local Scratch t_scratch;

Result run(const Regex& re, std::string_view subject, size_t from, uint32_t options, Match* m) {
  // PCRE2 reports a start beyond the end as an error, which would come out as gave_up. A start
  // equal to the size is allowed, since an empty match can lie there.
  if (from > subject.size()) return Result::no_match;
  const uint32_t pairs = static_cast<uint32_t>(re.groups() + 1);
  Scratch& sc = t_scratch;
  if (!sc.ready(pairs)) return Result::gave_up;
  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data() ? subject.data() : "");
  // The length is passed explicitly, so a zero byte in the subject does not end it.
  const int rc = pcre2_match(re.code()->code, text, subject.size(), from, options, sc.data, sc.context);
  if (rc == PCRE2_ERROR_NOMATCH) return Result::no_match;
  // The budget, the JIT stack or memory ran out.
  if (rc < 0) return Result::gave_up;
  if (m) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(sc.data);
    // Copies the offsets, because the next search on this thread overwrites sc.data. With two
    // groups pairs is 3 and six offsets are taken, even when the block holds more.
    m->bounds.assign(ov, ov + 2 * pairs);
    for (size_t& b : m->bounds)
      if (b == PCRE2_UNSET) b = Match::kUnset;
  }
  return Result::match;
}

// A group that took no part in the match, or does not exist, adds nothing.
void append_group(std::string* out, const std::string& subject, const Match& m, size_t group) {
  if (m.matched(group)) out->append(subject, m.begin(group), m.end(group) - m.begin(group));
}

// The ECMAScript format for one match; `since` is where the previous match ended.
void expand(const std::string& format, const std::string& subject, const Match& m, size_t groups,
            size_t since, std::string* out) {
  size_t i = 0;
  while (i < format.size()) {
    const size_t dollar = format.find('$', i);
    if (dollar == std::string::npos) break;
    // Copies the plain text before the "$"; i then points at the character that decides what the
    // "$" means.
    out->append(format, i, dollar - i);
    i = dollar + 1;
    if (i == format.size()) {
      *out += '$';
      break;
    }
    const char c = format[i];
    if (c == '$') {
      *out += '$';
      ++i;
    } else if (c == '&') {
      append_group(out, subject, m, 0);
      ++i;
    } else if (c == '`') {
      // With all matches of "X" in "aXbX", the second has since 2 and begins at 3, so this inserts
      // "b", not the whole text before it.
      out->append(subject, since, m.begin() - since);
      ++i;
    } else if (c == '\'') {
      out->append(subject, m.end(), std::string::npos);
      ++i;
    } else if (is_digit(static_cast<unsigned char>(c))) {
      // Up to two digits are taken greedily. "$12" always means group 12 and yields nothing when
      // there are fewer groups; "$01" is group 1 and "$0" the whole match.
      size_t n = static_cast<size_t>(c - '0');
      ++i;
      if (i < format.size() && is_digit(static_cast<unsigned char>(format[i]))) {
        n = n * 10 + static_cast<size_t>(format[i] - '0');
        ++i;
      }
      if (n <= groups) append_group(out, subject, m, n);
    } else {
      *out += '$';
    }
  }
  // The text after the last "$" sequence, or the whole format when it has none.
  if (i < format.size()) out->append(format, i, std::string::npos);
}

}  // namespace

std::shared_ptr<const Regex> compile(const std::string& text, bool icase, std::string* err_key) {
  Translator t(text, icase);
  if (!t.run()) {
    if (err_key) *err_key = pattern::regex_error_key(t.error);
    return nullptr;
  }
  // DOLLAR_ENDONLY keeps "$" from also matching before a final newline. MATCH_UNSET_BACKREF lets a
  // reference to a group that took no part match the empty string, as ECMAScript does. The NEVER
  // options shut out the engine's Unicode modes and "\C", so one unit stays one byte.
  uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_UTF |
                     PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C;
  if (icase) options |= PCRE2_CASELESS;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(t.out.data()), t.out.size(), options,
                                       &code, &offset, nullptr);
  if (!compiled) {
    // What the translation lets through fails only on size and nesting.
    if (err_key) {
      // Errors about size, nesting or memory share the key of expressions that are too complex;
      // all others get the general one.
      const bool complex = code == PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP || code == PCRE2_ERROR_PATTERN_TOO_LARGE ||
                           code == PCRE2_ERROR_HEAP_FAILED || code == PCRE2_ERROR_PATTERN_TOO_COMPLICATED ||
                           code == PCRE2_ERROR_PATTERN_STRING_TOO_LONG || code == PCRE2_ERROR_TOO_MANY_CAPTURES ||
                           code == PCRE2_ERROR_QUANTIFIER_TOO_BIG;
      *err_key = complex ? pattern::regex_error_key(rc::error_complexity) : "re.err.other";
    }
    return nullptr;
  }
  // Where the system refuses executable memory the interpreter runs instead,
  // slower but under the same budget.
  pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
  // The count comes from the engine and later sizes the match data in run, so the offsets of every
  // group fit.
  uint32_t groups = 0;
  pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &groups);
  return std::make_shared<const Regex>(new Regex::Code{compiled}, groups);
}

const char* gave_up_key() { return pattern::regex_error_key(rc::error_complexity); }

Result search(const Regex& re, std::string_view subject, size_t from, Match* m) {
  return run(re, subject, from, 0, m);
}

namespace detail {
// The option forbids only an empty match exactly at from; the search is not anchored and moves on
// by itself. With "a*" on "ba", the empty match at 0 is followed by the match from 1 to 2.
Result search_after_empty(const Regex& re, std::string_view subject, size_t from, Match* m) {
  return run(re, subject, from, PCRE2_NOTEMPTY_ATSTART, m);
}
}  // namespace detail

bool replace(const Regex& re, const std::string& subject, const std::string& format, bool all,
             std::string* out) {
  // Built separately and moved out only on success, which leaves *out untouched after a failure
  // and lets it be the same string as subject.
  std::string result;
  result.reserve(subject.size() + format.size());
  size_t since = 0;
  const Result r = each_match(re, subject, [&](const Match& m) {
    // The unmatched text between two matches is copied first, and since must move only after
    // expand has used it for "$`". Replacing all of "a*" in "ba" by "-" gives "-b--": empty at 0,
    // "a" at 1, empty at 2.
    result.append(subject, since, m.begin() - since);
    expand(format, subject, m, re.groups(), since, &result);
    since = m.end();
    // Without all, returning false ends each_match after the first match.
    return all;
  });
  if (r == Result::gave_up) return false;
  // The rest after the last match; without any match since is still 0 and the result is the
  // subject unchanged, which counts as success.
  result.append(subject, since, std::string::npos);
  *out = std::move(result);
  return true;
}

}  // namespace regexp
