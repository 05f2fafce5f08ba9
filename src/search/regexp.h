// The program's one regular-expression engine: the ECMAScript grammar in the
// classic locale (ignoring case folds ASCII letters only), checked and
// translated here, then run by PCRE2 with its JIT. Every search has a fixed
// budget, the engine never recurses on the caller's stack, and compiling
// refuses what is too large or too deeply nested, so no expression can hang
// or crash the program. A compiled expression is read-only: any thread may
// search with it at once; each thread keeps its own match scratch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace regexp {

// Backtracking steps one search may take before it gives up. The heaviest
// ordinary expressions measured (three ".*" groups over a 4096-byte path)
// need about 2 million; a catastrophic one gives up after some 40 ms.
constexpr uint32_t kBudget = 10'000'000;

// A compiled expression. Owns the engine's code; share it by shared_ptr.
class Regex {
 public:
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex();

  struct Code;  // the engine's compiled form, known only to this module
  // Takes ownership of code; built by compile().
  Regex(Code* code, size_t groups) : code_(code), groups_(groups) {}

  // Capturing groups of the expression (group 0, the whole match, not counted).
  size_t groups() const { return groups_; }
  const Code* code() const { return code_; }

 private:
  Code* code_;
  size_t groups_;
};

// Compiles an ECMAScript expression; icase ignores the case of ASCII letters.
// Null, with its "re.err." key in *err_key (when given), when it does not
// compile; *err_key is left alone on success.
std::shared_ptr<const Regex> compile(const std::string& text, bool icase, std::string* err_key);

enum class Result {
  match,
  no_match,
  gave_up,  // the budget, or the engine's stack or memory, ran out: too complex for this text
};

// The "re.err." key of a search that gave up.
const char* gave_up_key();

// Where a match and its groups lie: byte offsets into the subject.
struct Match {
  static constexpr size_t kUnset = static_cast<size_t>(-1);
  std::vector<size_t> bounds;  // begin and end of group 0, 1, ...; kUnset for a group not taking part

  size_t begin(size_t group = 0) const { return bounds[2 * group]; }
  size_t end(size_t group = 0) const { return bounds[2 * group + 1]; }
  bool matched(size_t group) const { return 2 * group + 1 < bounds.size() && bounds[2 * group] != kUnset; }
};

// Searches subject for the first match at byte `from` or later ("^" still
// means the start of the whole subject). *m (when given) receives the match.
Result search(const Regex& re, std::string_view subject, size_t from = 0, Match* m = nullptr);

// Calls fn for the successive matches of re in subject, as the standard
// iterator finds them: after an empty match the next one is a non-empty match
// at the same place, else the search goes on one byte later. Stops when fn
// returns false. gave_up as soon as one search gives up (fn has then seen the
// matches before it); match when fn saw at least one match.
template <typename Fn>
Result each_match(const Regex& re, std::string_view subject, Fn&& fn);

// subject with the first match, or with all every match, replaced by the
// ECMAScript format: "$&" the match, "$1" to "$99" a group, "$`" the text
// since the previous match, "$'" the rest after the match, "$$" a "$". False,
// with *out untouched, when a search gives up.
bool replace(const Regex& re, const std::string& subject, const std::string& format, bool all,
             std::string* out);

// --- internals of each_match ---
namespace detail {
// The search after an empty match at `from`: a match there must not be empty.
Result search_after_empty(const Regex& re, std::string_view subject, size_t from, Match* m);
}  // namespace detail

template <typename Fn>
Result each_match(const Regex& re, std::string_view subject, Fn&& fn) {
  Match m;
  Result r = search(re, subject, 0, &m);
  bool any = false;
  while (r == Result::match) {
    any = true;
    if (!fn(static_cast<const Match&>(m))) return Result::match;
    const size_t next = m.end();
    if (m.begin() != next) {
      r = search(re, subject, next, &m);
    } else {
      if (next == subject.size()) break;
      r = detail::search_after_empty(re, subject, next, &m);
    }
  }
  if (r == Result::gave_up) return r;
  return any ? Result::match : Result::no_match;
}

}  // namespace regexp
