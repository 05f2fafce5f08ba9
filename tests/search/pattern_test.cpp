/*
 * Checks the text matching behind a search: globs, filters made of globs or a regular expression,
 * case mapping, UTF-8 decoding and natural ordering. Most tests run a table of inputs through one
 * function. The filter tests first compile a text with set(), which replaces what the filter held
 * before, and then ask match() about a name and its relative path. Further tests compare the glob
 * matcher with a simple reference, bound its running time, and run long searches on a thread with
 * a fixed stack size.
 */
#include "search/pattern.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool want;
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

TEST(Glob, WholeTextRules) {
  // Some rows fix choices that are easy to get wrong: a "]" right after "[" or "[!" is a member of
  // the set, a reversed range such as "[z-a]" holds nothing, not even its own ends, and no set
  // matches "/", whether it is named in it or let in by a negation.
  const GlobCase cases[] = {
      // "**" crosses folders, "**/" also stands for none.
      {"fotos/**/*.jpg", "fotos/2024/mai/a.jpg", true},
      {"fotos/**/*.jpg", "fotos/a.jpg", true},
      {"fotos/**/*.jpg", "fotos/2024/a.png", false},
      {"fotos/*.jpg", "fotos/2024/a.jpg", false},
      {"**", "a/b/c", true},
      {"**", "", true},
      {"a/**", "a/b/c", true},
      {"**.jpg", "x/y.jpg", true},
      {"a***b", "a/x/b", true},
      // "?" is one code point, never "/".
      {"img_????.*", "img_0042.png", true},
      {"img_????.*", "img_42.png", false},
      {"?", "ä", true},
      {"??", "ä", false},
      {"a?b", "a/b", false},
      {"?", "", false},
      // A single star never crosses "/".
      {"*.jpg", "x/y.jpg", false},
      {"*.jpg", "y.jpg", true},
      {"*/*", "a/b", true},
      {"*/*", "a/b/c", false},
      {"*", "", true},
      {"*", "a/", false},
      {"a*", "abc", true},
      {"*c", "abc", true},
      {"a*c*e", "abcde", true},
      {"a*c*e", "abcd", false},
      // Sets, negation, ranges.
      {"[a-c]*", "beta", true},
      {"[!a-c]*", "beta", false},
      {"[^a-c]*", "delta", true},
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[z-a]", "m", false},
      {"[z-a]", "z", false},
      {"[]a]", "]", true},
      {"[!]a]", "b", true},
      {"[!]a]", "]", false},
      {"[a-]", "-", true},
      {"[ä-ö]", "ö", true},
      {"[ä-ö]", "o", false},
      {"x[/]y", "x/y", false},
      {"x[!a]y", "x/y", false},
      // An unclosed "[" is a plain byte; a set missing its "]" fails.
      {"[ab", "[ab", true},
      {"[ab", "a", false},
      {"[]", "[]", true},
      {"[!]", "[!]", false},
      {"[!]", "!", false},
      {"[!]", "]", false},
      // Plain bytes, case respected.
      {"Bild.JPG", "Bild.JPG", true},
      {"Bild.JPG", "bild.jpg", false},
      {"", "", true},
      {"", "a", false},
      {"abc", "ab", false},
  };
  for (const GlobCase& c : cases)
    EXPECT_EQ(pattern::glob_match(c.pattern, c.text), c.want) << c.pattern << " vs " << c.text;
}

TEST(Glob, BrokenUtf8CountsAsOneCodePointPerByte) {
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  EXPECT_TRUE(pattern::glob_match("a?b", "a\xFF" "b"));
  // Each lead byte lacks its continuation byte, so the two count as two code points and need two
  // "?".
  EXPECT_TRUE(pattern::glob_match("??", "\xC3\xC3"));
  EXPECT_TRUE(pattern::glob_match("*", "\xE2\x82"));
  EXPECT_TRUE(pattern::glob_match("\xFF*", "\xFFx"));
}

TEST(Glob, StarLevelsAreLimitedAndNeverExplode) {
  std::string text(200, 'a');
  // 65 star runs are still matched, a 66th never is.
  std::string p65, p66;
  // 65 letters fit easily into a text of 200, and so would 66; only the limit on star runs can
  // make the longer pattern fail.
  for (int i = 0; i < 65; ++i) p65 += "*a";
  p66 = p65 + "*a";
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(pattern::glob_match(p65, text));
  EXPECT_FALSE(pattern::glob_match(p66, text));
  EXPECT_TRUE(pattern::glob_match(std::string(1000, '*'), text));  // one run of stars
  std::string many;
  // This one is far over the limit and also asks for more letters than the text has; it must be
  // turned down quickly.
  for (int i = 0; i < 500; ++i) many += "*a";
  EXPECT_FALSE(pattern::glob_match(many, text));
  // Below the limit a backtracking match would take ages; this must not.
  std::string p40;
  for (int i = 0; i < 40; ++i) p40 += "*a";
  // The text has no "b", so every way to spread 40 stars over 200 letters is a dead end, and plain
  // backtracking would try them all.
  EXPECT_FALSE(pattern::glob_match(p40 + "b", text));
  // Double stars may also cross the "/", so the matcher has to keep its work bounded across both
  // halves of the text.
  EXPECT_FALSE(pattern::glob_match("**a**a**a**a**a**a**a**a**a**a**a**a**b", text + "/" + text));
  EXPECT_TRUE(pattern::glob_match(p40 + "*", text));
  EXPECT_LT(seconds_since(t0), 2.0);
}

namespace {

// Plain backtracking over ASCII patterns without sets, the obvious reading of
// the star rules; the real matcher remembers failures and must agree with it.
bool naive_glob(const std::string& p, size_t pi, const std::string& t, size_t ti) {
  // The pattern is used up, so the text must be too; this is what makes it a match of the whole
  // text.
  if (pi == p.size()) return ti == t.size();
  if (p[pi] == '*') {
    size_t e = pi;
    while (e < p.size() && p[e] == '*') ++e;
    // A run of two or more stars counts as one that crosses folders; further stars in the run add
    // nothing.
    bool any = e - pi >= 2;
    if (any && e < p.size() && p[e] == '/' && naive_glob(p, e + 1, t, ti)) return true;
    // The star takes nothing at first and then one character more each time, up to and including
    // the end of the text.
    for (size_t k = ti; k <= t.size(); ++k) {
      if (naive_glob(p, e, t, k)) return true;
      // The test comes after the attempt, so a single star may end right before a "/" but not
      // swallow it. With "a*b" and "a/b" only the empty star is tried, and the match fails.
      if (k == t.size() || (!any && t[k] == '/')) break;
    }
    return false;
  }
  // This has to come after the star branch, since a star can still match when the text is used up.
  if (ti == t.size()) return false;
  // Stepping by one byte is right here because the texts hold only ASCII; for other texts "?"
  // would have to step by code point.
  if (p[pi] == '?') return t[ti] != '/' && naive_glob(p, pi + 1, t, ti + 1);
  return p[pi] == t[ti] && naive_glob(p, pi + 1, t, ti + 1);
}

}  // namespace

TEST(Glob, AgreesWithPlainBacktracking) {
  // The star is listed twice, so a third of the pattern characters are stars and runs of them come
  // up often.
  const char pat_chars[] = {'a', 'b', '/', '*', '*', '?'};
  const char text_chars[] = {'a', 'b', '/'};
  // The fixed seed yields the same pairs in each run, so a mismatch can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    return (seed >> 16) % n;
  };
  int matched = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string p, t;
    // Lengths run from 0 to 8, so empty patterns and texts take part; they are short enough for
    // the backtracking to stay cheap.
    for (uint32_t i = next(9); i > 0; --i) p += pat_chars[next(sizeof pat_chars)];
    for (uint32_t i = next(9); i > 0; --i) t += text_chars[next(sizeof text_chars)];
    bool want = naive_glob(p, 0, t, 0);
    matched += want;
    ASSERT_EQ(pattern::glob_match(p, t), want) << p << " vs " << t;
  }
  EXPECT_GT(matched, 1000);  // the sample is not all misses
}

TEST(Filter, GlobListWithCase) {
  pattern::Filter f;
  // A filter that was never set lets everything through.
  EXPECT_EQ(f.empty, 1);
  EXPECT_TRUE(f.match("anything", "x/anything"));

  // The old text shows that a successful set() clears the message instead of leaving an earlier
  // one standing.
  std::string err = "stale";
  ASSERT_TRUE(f.set("*.JPG; *.png", pattern::Kind::glob, true, &err));
  EXPECT_EQ(err, "");
  EXPECT_EQ(f.empty, 0);
  ASSERT_EQ(f.globs.size(), 2u);
  // When case is ignored the pattern is stored folded, so match() has to fold the name as well:
  // "ÄRGER.JPG" becomes "ärger.jpg" and fits "*.jpg".
  EXPECT_EQ(f.globs[0].pattern, "*.jpg");
  EXPECT_EQ(f.globs[1].pattern, "*.png");
  EXPECT_EQ(f.globs[0].has_slash, 0);

  struct Case {
    const char* name;
    const char* rel;
    bool want;
  };
  for (const Case& c : std::initializer_list<Case>{{"a.PNG", "a.PNG", true},
                                                    {"Bild.jpg", "x/Bild.jpg", true},
                                                    {"ÄRGER.JPG", "ÄRGER.JPG", true},
                                                    {"a.gif", "a.gif", false},
                                                    {"jpg", "jpg", false}}) {
    EXPECT_EQ(f.match(c.name, c.rel), c.want) << c.name;
  }

  // Globs with "/" look at the relative path, the others at the name.
  ASSERT_TRUE(f.set("fotos/**/*.jpg;\t*.txt", pattern::Kind::glob, false, nullptr));
  ASSERT_EQ(f.globs.size(), 2u);
  EXPECT_EQ(f.globs[0].has_slash, 1);
  for (const Case& c : std::initializer_list<Case>{{"a.jpg", "fotos/2024/a.jpg", true},
                                                    {"a.jpg", "fotos/a.jpg", true},
                                                    {"a.jpg", "bilder/a.jpg", false},
                                                    {"fotos/a.jpg", "a.jpg", false},
                                                    {"a.JPG", "fotos/a.JPG", false},
                                                    {"b.txt", "deep/down/b.txt", true}}) {
    EXPECT_EQ(f.match(c.name, c.rel), c.want) << c.name << " " << c.rel;
  }
}

TEST(Filter, BlankTextsAreEmptyAndMatchEverything) {
  for (const char* text : {"", " ", "\t", " ;\t; ;", ";;;"}) {
    pattern::Filter f;
    // A real pattern is set first, so a blank text has to clear it rather than merely leave a new
    // filter empty.
    ASSERT_TRUE(f.set("*.x", pattern::Kind::glob, true, nullptr));
    EXPECT_TRUE(f.set(text, pattern::Kind::glob, true, nullptr)) << '"' << text << '"';
    EXPECT_EQ(f.empty, 1) << '"' << text << '"';
    EXPECT_TRUE(f.globs.empty());
    EXPECT_TRUE(f.match("a.y", "a.y"));
  }
  for (const char* text : {"", " ", "\t", " \t "}) {
    pattern::Filter f;
    ASSERT_TRUE(f.set("a", pattern::Kind::regex, true, nullptr));
    EXPECT_TRUE(f.set(text, pattern::Kind::regex, false, nullptr));
    // The compiled expression must go as well; if it stayed, "b" would be held against the old
    // "a".
    EXPECT_EQ(f.empty, 1);
    EXPECT_EQ(f.regex, nullptr);
    EXPECT_TRUE(f.match("b", "b"));
  }
  // Only blanks and tabs are trimmed.
  pattern::Filter f;
  ASSERT_TRUE(f.set(" \ta b\t ", pattern::Kind::glob, false, nullptr));
  ASSERT_EQ(f.globs.size(), 1u);
  // The blank inside the pattern stays; only those around it are dropped.
  EXPECT_EQ(f.globs[0].pattern, "a b");
}

TEST(Filter, RegexSearchesAndFollowsCase) {
  pattern::Filter f;
  ASSERT_TRUE(f.set("^IMG_\\d{4}\\.(jpe?g)$", pattern::Kind::regex, true, nullptr));
  EXPECT_EQ(f.empty, 0);
  EXPECT_NE(f.regex, nullptr);
  EXPECT_TRUE(f.match("img_0001.JPEG", ""));
  // The "^" still binds the search to the start of the name, so the leading "x" is enough to miss.
  EXPECT_FALSE(f.match("xIMG_0001.jpg", ""));

  ASSERT_TRUE(f.set("urlaub", pattern::Kind::regex, false, nullptr));
  EXPECT_TRUE(f.match("mein urlaub 2024.jpg", "x/y"));  // search, not whole match
  // The relative path does contain "urlaub", but an expression without "/" looks at the name
  // alone, and that is in capitals.
  EXPECT_FALSE(f.match("URLAUB.jpg", "urlaub/URLAUB.jpg"));
  EXPECT_EQ(f.regex_has_slash, 0);

  // Engine case folding is ASCII only; fold() is not applied to expressions.
  ASSERT_TRUE(f.set("ä", pattern::Kind::regex, true, nullptr));
  EXPECT_FALSE(f.match("Ä", "Ä"));

  // An expression with "/" looks at the relative path.
  ASSERT_TRUE(f.set("^fotos/", pattern::Kind::regex, false, nullptr));
  EXPECT_EQ(f.regex_has_slash, 1);
  EXPECT_TRUE(f.match("a.jpg", "fotos/a.jpg"));
  // The name itself would match here; the miss shows that it is not consulted once the expression
  // has a "/".
  EXPECT_FALSE(f.match("fotos/", "bilder/a.jpg"));

  // Copies share the compiled expression.
  pattern::Filter g = f;
  EXPECT_EQ(g.regex.get(), f.regex.get());
  EXPECT_TRUE(g.match("a.jpg", "fotos/a.jpg"));
}

// Each broken expression is run through set() and valid(), which must agree on the verdict and on
// the key. The key comes from the kind of error: "(a)\2" refers to a second group where there is
// one, and "a{3,2}" has its bounds the wrong way round.
TEST(Filter, RegexCompileErrorsGiveTheirKeys) {
  struct Case {
    const char* text;
    const char* key;
  };
  // The keys this library's parser can be made to report.
  for (const Case& c : std::initializer_list<Case>{{"(a", "re.err.paren"},
                                                    {"a)", "re.err.paren"},
                                                    {"[a", "re.err.brack"},
                                                    {"a{2", "re.err.brace"},
                                                    {"a{x}", "re.err.brace"},
                                                    {"a{3,2}", "re.err.brace"},
                                                    {"a\\", "re.err.escape"},
                                                    {"\\x4", "re.err.escape"},
                                                    {"(a)\\2", "re.err.backref"},
                                                    {"[z-a]", "re.err.range"},
                                                    {"[[:alpha]", "re.err.class"},
                                                    {"[[.a]", "re.err.class"},
                                                    {"a{99999999999}", "re.err.complex"}}) {
    pattern::Filter f;
    std::string err;
    EXPECT_FALSE(f.set(c.text, pattern::Kind::regex, false, &err)) << c.text;
    EXPECT_EQ(err, c.key) << c.text;
    // A failed set() leaves a filter that matches everything, so a caller who ignores the return
    // value would get all files instead of none.
    EXPECT_EQ(f.empty, 1);
    EXPECT_EQ(f.regex, nullptr);
    EXPECT_TRUE(f.match("x", "x"));  // a failed filter is empty

    std::string verr;
    EXPECT_FALSE(pattern::valid(c.text, pattern::Kind::regex, &verr));
    EXPECT_EQ(verr, c.key);
  }
  std::string err = "stale";
  // The same text is refused as an expression above; as a glob its unclosed "[" is a plain
  // character.
  EXPECT_TRUE(pattern::valid("[a", pattern::Kind::glob, &err));  // globs always compile
  EXPECT_EQ(err, "");
  // The message pointer may be null when only the verdict matters.
  EXPECT_TRUE(pattern::valid("^a+$", pattern::Kind::regex, nullptr));
}

// The codes are passed in directly, so kinds of error that are hard to provoke with a real
// expression are covered too. Several share a key, for example the three that stand for too much
// memory, work or stack, and the cast value in the last row falls back to the general key.
TEST(Filter, RegexErrorKeysByType) {
  namespace rc = std::regex_constants;
  struct Case {
    rc::error_type code;
    const char* key;
  };
  for (const Case& c : std::initializer_list<Case>{{rc::error_collate, "re.err.class"},
                                                    {rc::error_ctype, "re.err.class"},
                                                    {rc::error_escape, "re.err.escape"},
                                                    {rc::error_backref, "re.err.backref"},
                                                    {rc::error_brack, "re.err.brack"},
                                                    {rc::error_paren, "re.err.paren"},
                                                    {rc::error_brace, "re.err.brace"},
                                                    {rc::error_badbrace, "re.err.brace"},
                                                    {rc::error_range, "re.err.range"},
                                                    {rc::error_space, "re.err.complex"},
                                                    {rc::error_badrepeat, "re.err.repeat"},
                                                    {rc::error_complexity, "re.err.complex"},
                                                    {rc::error_stack, "re.err.complex"},
                                                    {static_cast<rc::error_type>(13), "re.err.other"}}) {
    // One overload takes the code and the other the exception; both must give the same key.
    EXPECT_STREQ(pattern::regex_error_key(c.code), c.key) << static_cast<int>(c.code);
    EXPECT_STREQ(pattern::regex_error_key(std::regex_error(c.code)), c.key);
  }
}

namespace {

// Carries one search into its thread and the answer back. A result of -1 means no answer was
// written, as when the expression does not compile.
struct LongSearch {
  const char* expr;
  std::string text;
  int result = -1;
};

// The argument belongs to the caller and has to live until the thread is joined; only after the
// join may the result be read.
void* run_long_search(void* arg) {
  auto* job = static_cast<LongSearch*>(arg);
  pattern::Filter f;
  if (f.set(job->expr, pattern::Kind::regex, false, nullptr)) job->result = f.match(job->text, job->text) ? 1 : 0;
  return nullptr;
}

}  // namespace

TEST(Filter, LongTextSearchDoesNotCrash) {
  // Scan threads get 8 MiB of stack. The engine recurses per character and
  // reports no error when the stack runs out, so a long text must be turned
  // away instead of crashing the process; a name of full length still gets
  // its real answer.
  struct Case {
    const char* expr;
    std::string text;
    int want;  // -1: either answer
  };
  // 251 letters and the 4 of ".jpg" make 255 bytes, the usual longest file name on Linux.
  std::string name = std::string(251, 'a') + ".jpg";
  for (const Case& c : std::vector<Case>{{"(a|b)*c", std::string(20000, 'a'), -1},
                                         {".*\\.jpg$", std::string(20000, 'a'), -1},
                                         {"^(a|aa)*$", std::string(20000, 'a'), -1},
                                         {"((a)|(b))*x", std::string(20000, 'a'), -1},
                                         {"(a|b)*c", name, 0},
                                         {"^(a|b)*\\.jpg$", name, 1},
                                         {"((a)|(b))*\\.jpg$", name, 1},
                                         {"(.)*x", name, 0}}) {
    LongSearch job{c.expr, c.text};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The stack size is given explicitly, because the default depends on the limits of the process
    // and std::thread offers no way to choose it.
    pthread_attr_setstacksize(&attr, 8u << 20);
    pthread_t th;
    ASSERT_EQ(pthread_create(&th, &attr, run_long_search, &job), 0);
    pthread_join(th, nullptr);
    pthread_attr_destroy(&attr);
    // For the long texts it is enough to get here with an answer: a stack overflow would have
    // ended the whole process, and -1 would mean the expression was not compiled.
    if (c.want < 0) {
      EXPECT_TRUE(job.result == 0 || job.result == 1) << c.expr;
    } else {
      EXPECT_EQ(job.result, c.want) << c.expr;
    }
  }
}

// The two mappings are not inverses of each other: "ß" becomes "SS" in upper case, while the
// capital "ẞ" folds to "ß" and stays as it is in upper(). Lengths can change too, as "ẞ" has three
// bytes and "ß" two, so byte offsets into the original need not fit the mapped text.
TEST(Case, FoldAndUpperTables) {
  struct Case {
    const char* in;
    const char* folded;
    const char* upper;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"ÄÖÜ ÉÈ ΣΩ ДЖ", "äöü éè σω дж", "ÄÖÜ ÉÈ ΣΩ ДЖ"},
           {"äöü éè σω дж", "äöü éè σω дж", "ÄÖÜ ÉÈ ΣΩ ДЖ"},
           {"straße", "straße", "STRASSE"},
           {"ẞ", "ß", "ẞ"},
           {"Straße.TXT", "straße.txt", "STRASSE.TXT"},
           {"ЁЂЏ", "ёђџ", "ЁЂЏ"},
           {"ĀāĲĳŁłŸÿŽž", "āāĳĳłłÿÿžž", "ĀĀĲĲŁŁŸŸŽŽ"},
           {"ς", "ς", "ς"},
           {"µ×÷ĸŉſ", "µ×÷ĸŉſ", "µ×÷ĸŉſ"},
           {"ΆΈ", "ΆΈ", "ΆΈ"},
           {"İı", "ıı", "İİ"},
           {"中文 😀", "中文 😀", "中文 😀"},
           {"", "", ""},
           // Broken UTF-8 passes through; ASCII around it is still mapped.
           {"A\xFF" "B", "a\xFF" "b", "A\xFF" "B"},
           {"\xC3", "\xC3", "\xC3"},
           {"\xC3" "A", "\xC3" "a", "\xC3" "A"},
           {"\xE2\x82", "\xE2\x82", "\xE2\x82"},
           {"\x80\xBF", "\x80\xBF", "\x80\xBF"},
           {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
           // A non-shortest "/" stays as it was instead of becoming a separator.
           {"\xC0\xAF", "\xC0\xAF", "\xC0\xAF"},
       }) {
    // Bytes that do not form a proper sequence have to be copied as they are. Decoding and
    // encoding them again would turn \xC0\xAF into a real "/", since the decoder reads it as 0x2F.
    EXPECT_EQ(pattern::fold(c.in), c.folded) << c.in;
    EXPECT_EQ(pattern::upper(c.in), c.upper) << c.in;
  }
}

// These functions map one code point to one, so 0xDF stays itself here although upper() writes
// "SS" for it.
TEST(Case, CodePointTables) {
  struct Case {
    uint32_t cp, lower, upper;
  };
  // The rows sit at the edges of the ranges. From 0x100 to 0x137 the capitals are even, from 0x139
  // to 0x148 odd, from 0x14A even again and from 0x179 odd again, with 0x138, 0x149 and 0x17F left
  // alone in between. Greek capitals lie 0x20 below their small letters; Cyrillic ones lie 0x50
  // below from 0x400 to 0x40F and 0x20 below from 0x410. Code points outside these pairs, such as
  // 0x3A2 or 0x460, come back unchanged.
  for (const Case& c : std::initializer_list<Case>{{'A', 'a', 'A'},     {'z', 'z', 'Z'},
                                                    {'@', '@', '@'},     {0xC0, 0xE0, 0xC0},
                                                    {0xD7, 0xD7, 0xD7},  {0xDE, 0xFE, 0xDE},
                                                    {0xDF, 0xDF, 0xDF},  {0xF7, 0xF7, 0xF7},
                                                    {0xFF, 0xFF, 0x178}, {0x178, 0xFF, 0x178},
                                                    {0x100, 0x101, 0x100}, {0x101, 0x101, 0x100},
                                                    {0x130, 0x131, 0x130}, {0x131, 0x131, 0x130},
                                                    {0x137, 0x137, 0x136}, {0x138, 0x138, 0x138},
                                                    {0x139, 0x13A, 0x139}, {0x148, 0x148, 0x147},
                                                    {0x149, 0x149, 0x149}, {0x14A, 0x14B, 0x14A},
                                                    {0x177, 0x177, 0x176}, {0x179, 0x17A, 0x179},
                                                    {0x17E, 0x17E, 0x17D}, {0x17F, 0x17F, 0x17F},
                                                    {0xB5, 0xB5, 0xB5},  {0x391, 0x3B1, 0x391},
                                                    {0x3A2, 0x3A2, 0x3A2}, {0x3AB, 0x3CB, 0x3AB},
                                                    {0x3C2, 0x3C2, 0x3C2}, {0x3CB, 0x3CB, 0x3AB},
                                                    {0x386, 0x386, 0x386}, {0x400, 0x450, 0x400},
                                                    {0x40F, 0x45F, 0x40F}, {0x410, 0x430, 0x410},
                                                    {0x42F, 0x44F, 0x42F}, {0x450, 0x450, 0x400},
                                                    {0x45F, 0x45F, 0x40F}, {0x460, 0x460, 0x460},
                                                    {0x1E9E, 0xDF, 0x1E9E}, {0x500, 0x500, 0x500}}) {
    EXPECT_EQ(pattern::lower_cp(c.cp), c.lower) << std::hex << c.cp;
    EXPECT_EQ(pattern::upper_cp(c.cp), c.upper) << std::hex << c.cp;
  }
}

// utf8_next() moves the index it is given. On a broken sequence it returns 0xFFFD and moves by a
// single byte, whatever length the lead byte promised, so a loop over the text gets ahead on each
// call and does not skip a good character behind a bad byte.
TEST(Utf8, NextDecodesAndStepsOverBrokenBytes) {
  struct Case {
    std::string text;
    size_t at;
    uint32_t cp;
    size_t next;
  };
  // In the last row decoding starts at index 1: \xC3 gives the bits 3, shifted by six to 0xC0, and
  // \xA4 adds 0x24, which makes 0xE4 and leaves the index at 3.
  for (const Case& c : std::vector<Case>{
           {"a", 0, 'a', 1},
           {"\xC3\xA4", 0, 0xE4, 2},
           {"\xE2\x82\xAC", 0, 0x20AC, 3},
           {"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
           {"\xC0\xAF", 0, 0x2F, 2},            // overlong forms are not rejected
           {"\xED\xA0\x80", 0, 0xD800, 3},      // nor are surrogates
           {"\xF4\x90\x80\x80", 0, 0x110000, 4},  // nor values above U+10FFFF
           {"\x80", 0, 0xFFFD, 1},              // stray continuation byte
           {"\xBF" "a", 0, 0xFFFD, 1},
           {"\xF8\x88\x80\x80\x80", 0, 0xFFFD, 1},
           {"\xFF", 0, 0xFFFD, 1},
           {"\xC3", 0, 0xFFFD, 1},              // truncated at the end
           {"\xE2\x82", 0, 0xFFFD, 1},
           {"\xF0\x9F\x98", 0, 0xFFFD, 1},
           {"\xC3" "a", 0, 0xFFFD, 1},          // broken continuation
           {"\xE2\x82" "a", 0, 0xFFFD, 1},
           {"x\xC3\xA4", 1, 0xE4, 3},
       }) {
    size_t i = c.at;
    EXPECT_EQ(pattern::utf8_next(c.text, i), c.cp) << "case at " << c.at << " of " << c.text.size();
    EXPECT_EQ(i, c.next);
  }
}

TEST(Utf8, PutEncodesByLength) {
  struct Case {
    uint32_t cp;
    std::string bytes;
  };
  // The values are the last and first of each length: 0x7F still takes one byte and 0x80 two,
  // 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four.
  for (const Case& c : std::vector<Case>{{0x41, "A"},
                                         {0x7F, "\x7F"},
                                         {0x80, "\xC2\x80"},
                                         {0x7FF, "\xDF\xBF"},
                                         {0x800, "\xE0\xA0\x80"},
                                         {0xFFFF, "\xEF\xBF\xBF"},
                                         {0x10000, "\xF0\x90\x80\x80"},
                                         {0x1F600, "\xF0\x9F\x98\x80"}}) {
    // The text starts with a character of its own to show that utf8_put() appends; reading back
    // therefore begins at index 1.
    std::string s = "x";
    pattern::utf8_put(s, c.cp);
    EXPECT_EQ(s, "x" + c.bytes) << std::hex << c.cp;
    size_t i = 1;
    EXPECT_EQ(pattern::utf8_next(s, i), c.cp);
    EXPECT_EQ(i, s.size());
  }
  std::string zero;
  pattern::utf8_put(zero, 0);
  // The expected text is built with a length, because a plain literal would end at the zero byte
  // and compare as empty.
  EXPECT_EQ(zero, std::string(1, '\0'));
}

// Runs of digits are compared by value, so "file2" comes before "file10" and leading zeros make no
// difference. The long numbers go beyond 64 bits, since 99999999999999999999 is larger than 2^64,
// so converting them to an integer would not do. Letters are compared folded: "_" comes before "a"
// although it lies behind "A" in ASCII.
TEST(NaturalOrder, Table) {
  struct Case {
    const char* a;
    const char* b;
    int want;  // -1 a before b, +1 b before a, 0 equivalent
  };
  for (const Case& c : std::initializer_list<Case>{{"file2", "file10", -1},
                                                    {"file10", "file2", 1},
                                                    {"a007", "a7", 0},
                                                    {"a7", "a08", -1},
                                                    {"ABC", "abc", 0},
                                                    {"abc", "abd", -1},
                                                    {"", "", 0},
                                                    {"", "a", -1},
                                                    {"", "0", -1},
                                                    {"a", "a1", -1},
                                                    {"a0", "a", 1},
                                                    {"a0", "a00", 0},
                                                    {"x9y", "x10y", -1},
                                                    {"x10a", "x10b", -1},
                                                    {"12345678901234567890", "12345678901234567891", -1},
                                                    {"99999999999999999999", "100000000000000000000", -1},
                                                    {"b", "A", 1},
                                                    {"_", "a", -1},
                                                    {"Ä", "B", 1}}) {
    // Both directions are asked because a comparison that holds both ways would break std::sort;
    // if neither holds, the two names are equivalent.
    bool ab = pattern::natural_less(c.a, c.b), ba = pattern::natural_less(c.b, c.a);
    int got = ab ? -1 : (ba ? 1 : 0);
    EXPECT_FALSE(ab && ba) << c.a << " / " << c.b;
    EXPECT_EQ(got, c.want) << c.a << " / " << c.b;
  }
  std::vector<std::string> names = {"img10.jpg", "img2.jpg", "IMG1.jpg", "img02b.jpg", "a"};
  // No two of these names are equivalent, so the outcome is fixed although std::sort does not keep
  // the order of equals. "img2.jpg" and "img02b.jpg" tie on the number 2 and are then told apart
  // by "." and "b".
  std::sort(names.begin(), names.end(), pattern::natural_less);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "IMG1.jpg", "img2.jpg", "img02b.jpg", "img10.jpg"}));
}
