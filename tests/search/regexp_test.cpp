// The regular-expression module: grammar and its error keys, what matches
// what, the replacement format, successive matches, the budget, and
// expressions built to hang or crash an engine.
#include "search/regexp.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// CPU time of the calling thread in milliseconds: the machine is shared, so
// wall time would measure other people's work.
double cpu_ms() {
  timespec ts{};
  // Counts only the thread that calls it, so both readings of a measurement must come from the
  // thread doing the work. That is why run_big takes its own times.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  // Seconds and nanoseconds both become milliseconds: 1 s and 500,000,000 ns give 1500.
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Proof that a search ends, not how fast: without its budget each of these
// runs for hours, with it the worst takes some 150 ms of CPU on a busy
// machine. How fast is bench/regexp_budget.cpp's to say.
constexpr double kEndsMs = 5000;

// Returns an empty string if the text compiles and the error key if not. "none" comes back when
// compile fails without setting a key, so that case can't pass for success or for a real key.
std::string key_of(const std::string& text) {
  std::string key = "none";
  auto re = regexp::compile(text, false, &key);
  return re ? "" : key;
}

TEST(Regexp, GrammarErrorsGiveTheirKeys) {
  struct Case {
    std::string text;
    const char* key;
  };
  // Each row has to fail with exactly this key, not just fail. A count that is well formed but too
  // large, such as a{70000}, is therefore "re.err.complex", while a malformed one such as a{,3} is
  // "re.err.brace".
  for (const Case& c : std::vector<Case>{
           {"*a", "re.err.repeat"},
           {"+", "re.err.repeat"},
           {"a|?b", "re.err.repeat"},
           {"(*a)", "re.err.repeat"},
           {"^*", "re.err.repeat"},
           {"\\b+", "re.err.repeat"},
           {"(?=a)*", "re.err.repeat"},
           {"{2}", "re.err.repeat"},
           {"(a", "re.err.paren"},
           {"a)", "re.err.paren"},
           {"(?", "re.err.paren"},
           {"(?<n>a)", "re.err.paren"},  // no PCRE extensions
           {"(?i)a", "re.err.paren"},
           {"(?<=a)b", "re.err.paren"},
           {"[a", "re.err.brack"},
           {"[", "re.err.brack"},
           {"[[", "re.err.brack"},
           {"[\\B]", "re.err.brack"},
           {"[\\1]", "re.err.brack"},
           {"a{2", "re.err.brace"},
           {"a{", "re.err.brace"},
           {"a{2,3,}", "re.err.brace"},
           {"a{x}", "re.err.brace"},
           {"a{,3}", "re.err.brace"},
           {"a{}", "re.err.brace"},
           {"a{3,2}", "re.err.brace"},
           {"a\\", "re.err.escape"},
           {"\\x4", "re.err.escape"},
           {"\\u12g4", "re.err.escape"},
           {"\\c", "re.err.escape"},
           {"(a)\\2", "re.err.backref"},
           {"(a\\1)", "re.err.backref"},
           {"\\1(a)", "re.err.backref"},
           {"[z-a]", "re.err.range"},
           {"[\\w-z]", "re.err.range"},
           {"[a-\\d]", "re.err.range"},
           {"[[:alpha]", "re.err.class"},
           {"[[:nosuch:]]", "re.err.class"},
           {"[[.a]", "re.err.class"},
           {"[[.nosuch.]]", "re.err.class"},
           {"[[=nosuch=]]", "re.err.class"},
           {"a{99999999999}", "re.err.complex"},
           {"a{70000}", "re.err.complex"},
       }) {
    EXPECT_EQ(key_of(c.text), c.key) << c.text;
  }
  // What the grammar allows, including quantifiers on quantifiers.
  for (const char* ok : {"a**", "a*?+", "a{2}{3}", "a{2,}?", "[]", "[^]", "[]a]x", "a]}", "(?:)", "|", "()",
                         "[[:ALPHA:]]", "[[.space.]-z]", "[[=a=]]", "[a-]", "[-a]", "[a-c-e]", "\\0", "\\/",
                         "[\\b]", "\\cJ", "\\u0041", "(a)\\1", "((a)\\2)"}) {
    EXPECT_EQ(key_of(ok), "") << ok;
  }
}

// True only for a real match. No match and giving up both come back as false, and an expression
// that doesn't compile fails the test here as well as returning false.
bool found(const std::string& expr, const std::string& subject, bool icase = false) {
  auto re = regexp::compile(expr, icase, nullptr);
  EXPECT_NE(re, nullptr) << expr;
  return re && regexp::search(*re, subject) == regexp::Result::match;
}

TEST(Regexp, WhatMatchesWhat) {
  struct Case {
    const char* expr;
    std::string subject;
    bool icase;
    bool want;
  };
  // Matching works on bytes: \W finds the two bytes of "ä" because neither is an ASCII word
  // character, and the dot accepts the lone byte FF. That literal is written in two pieces because
  // the c would otherwise be read as another hex digit.
  for (const Case& c : std::vector<Case>{
           // Case folds ASCII letters only, in UTF-8 and as single bytes.
           {"ä", "Ä", true, false},
           {"Ä", "ä", true, false},
           {"\xC4", "\xE4", true, false},
           {"[\xC4]", "\xE4", true, false},
           {"[a-z]+", "ABC", true, true},
           {"[A-Z]", "a", true, true},
           {"[^a]", "A", true, false},
           {"[[:lower:]]", "A", true, true},
           {"[[:lower:]]", "A", false, false},
           {"[[=a=]]", "A", false, true},
           {"(ab)\\1", "abAB", true, true},
           {"(ab)\\1", "abAB", false, false},
           // Dot, anchors, boundaries.
           {"^a.c$", "a\nc", false, false},
           {"^a.c$", "a\rc", false, false},
           {"^a.c$", "a\xFF" "c", false, true},
           {"a$", "a\n", false, false},
           {"^b", "ab", false, false},
           {"\\bfoto\\b", "mein foto.jpg", false, true},
           {"\\bfoto\\b", "fotoalbum", false, false},
           {"\\Bto", "foto", false, true},
           // Sets.
           {"[]", "a", false, false},
           {"[^]", "\n", false, true},
           {"[]a]", "a]", false, false},  // "[]" is an empty set
           {"[a-]", "-", false, true},
           {"[a-c-e]", "-", false, true},
           {"[a-c-e]", "d", false, false},
           {"[\\b]", "\b", false, true},
           {"[\\D]", "x", false, true},
           {"[^\\d]", "5", false, false},
           {"[[.hyphen.]]", "-", false, true},
           {"[[:punct:]]+$", "a!?", false, true},
           {"\\s", "\v", false, true},
           {"\\w+", "_", false, true},
           {"\\W", "\xC3\xA4", false, true},
           // Escapes.
           {"\\x41\\u0042", "AB", false, true},
           {"\\cJ", "\n", false, true},
           {"a\\.b", "axb", false, false},
           {"\\$\\^", "$^", false, true},
           {"\\q", "q", false, true},
           // Quantifiers, groups, lookahead.
           {"^a{2,3}$", "aaaa", false, false},
           {"^a{2,3}$", "aaa", false, true},
           {"^(?:ab)+$", "ababab", false, true},
           {"^a**$", "aaa", false, true},
           {"^(?!IMG).*\\.jpg$", "IMG_1.jpg", false, false},
           {"^(?!IMG).*\\.jpg$", "DSC_1.jpg", false, true},
           {"foto(?=\\.)", "foto.jpg", false, true},
           {"^(a)?b\\1$", "b", false, true},  // a group that took no part matches empty
           {"", "", false, true},
           {"x{0}", "", false, true},
       }) {
    EXPECT_EQ(found(c.expr, c.subject, c.icase), c.want) << c.expr << " on " << c.subject;
  }
}

// Runs one replacement and returns the result. The three texts in angle brackets keep the failures
// apart: the expression didn't compile, the search ran out of budget, or replace reported success
// without writing to out.
std::string replaced(const std::string& expr, const std::string& subject, const std::string& format, bool all,
                     bool icase = false) {
  auto re = regexp::compile(expr, icase, nullptr);
  if (!re) return "<compile>";
  std::string out = "<untouched>";
  if (!regexp::replace(*re, subject, format, all, &out)) return "<gave up>";
  return out;
}

TEST(Regexp, ReplacementFormatAndFirstMatchOnly) {
  struct Case {
    const char* expr;
    const char* subject;
    const char* format;
    bool all;
    const char* want;
  };
  // In "$2|$0|$01|$9x" on "a", group 2 doesn't exist and gives nothing, $0 and $01 both give "a",
  // and $9 is empty with the x kept, hence "|a|a|x". For a* on "baaac" there is an empty match
  // before b, then "aaa", then an empty one before c and one at the end, which gives
  // "<>b<aaa><>c<>".
  for (const Case& c : std::initializer_list<Case>{
           {"(\\d+)-(\\d+)", "1-2 3-4", "$2-$1", true, "2-1 4-3"},
           {"(\\d+)-(\\d+)", "1-2 3-4", "$2-$1", false, "2-1 3-4"},
           {"o", "foo", "[$&]", true, "f[o][o]"},
           {"o", "foo", "$$", true, "f$$"},
           {"b", "abc", "<$`|$'>", true, "a<a|c>c"},
           {"b", "abcb", "<$`>", true, "a<a>c<c>"},  // the text since the previous match
           {"(a)|b", "b", "[$1]", true, "[]"},      // a group that took no part
           {"(a)", "a", "$2|$0|$01|$9x", true, "|a|a|x"},
           {"a", "a", "$", true, "$"},
           {"a", "a", "$x$", true, "$x$"},
           {"x*", "abc", "-", true, "-a-b-c-"},
           {"x*", "abc", "-", false, "-abc"},
           {"a*", "baaac", "<$&>", true, "<>b<aaa><>c<>"},
           {"\\b", "ab cd", "|", true, "|ab| |cd|"},
           {"^", "abc", "-", true, "-abc"},
           {"$", "abc", "-", true, "abc-"},
           {"ß", "straße", "ss", true, "strasse"},
           {"A", "aA", "x", true, "xx"},
       }) {
    // Only the last row ignores case. The std::string is needed because comparing two const char*
    // would compare addresses.
    const bool icase = std::string(c.expr) == "A";
    EXPECT_EQ(replaced(c.expr, c.subject, c.format, c.all, icase), c.want) << c.expr << " / " << c.format;
  }
}

// Where the old engine was right, the new one agrees with it: the standard
// library's ECMAScript engine as the reference on short, harmless texts.
TEST(Regexp, AgreesWithTheStandardEngine) {
  // Runs each expression, with and without case folding, over each subject, and each format both
  // for all matches and for the first. The texts must stay short and ASCII: the reference engine
  // has no budget, so a costly pair would hang the test.
  const char* exprs[] = {"a|ab|abc", "(a|ab)(c|bcd)(d*)", "^(\\w+)\\s(\\w+)$", "[0-9]{2,4}", "(\\d+)(?:\\.(\\d+))?",
                         "(.*?)_(.*)", "(a*)*b", "(a+|b)*", "x*", "\\bw", "[^aeiou]+", "(?:a|b)+?c",
                         "(\\w)\\1", "^\\s*\\(\\d+\\)$", "[.a-c]", "(foto|bild)(?!er)", "\\.(jpe?g|png)$"};
  const char* subjects[] = {"abcd", "ab", "hello world", "20240101", "3.14 2", "a_b_c", "aab", "abba", "",
                            "w ww", "strength", "abac", "aabb", "  (12)", "x.b", "fotoer bild", "A.JPEG",
                            "IMG_0001.jpg"};
  const char* formats[] = {"[$&]", "$2$1", "<$`>", "$'", "$$1"};
  for (const char* e : exprs) {
    for (bool icase : {false, true}) {
      auto flags = std::regex::ECMAScript;
      if (icase) flags |= std::regex::icase;
      const std::regex old(e, flags);
      auto re = regexp::compile(e, icase, nullptr);
      ASSERT_NE(re, nullptr) << e;
      for (const char* s : subjects) {
        // Giving up counts as no match here, so it shows up as a difference wherever the reference
        // finds something.
        EXPECT_EQ(regexp::search(*re, s) == regexp::Result::match, std::regex_search(s, old)) << e << " on " << s;
        for (const char* f : formats) {
          for (bool all : {false, true}) {
            // format_default replaces all matches, so it is the counterpart of all = true.
            const auto mode = all ? std::regex_constants::format_default : std::regex_constants::format_first_only;
            std::string now;
            ASSERT_TRUE(regexp::replace(*re, s, f, all, &now));
            EXPECT_EQ(now, std::regex_replace(std::string(s), old, f, mode)) << e << " on " << s << " / " << f;
          }
        }
      }
    }
  }
}

// In "ab12c34" the digits stand at 2 to 3 and 5 to 6. From offset 0 the match begins at 2 and
// group 1 ends at 4, one past its last digit; the optional x takes no part. From offset 4 the next
// match begins at 5.
TEST(Regexp, MatchReportsGroupsAndSearchesFromAnOffset) {
  auto re = regexp::compile("(\\d+)(x)?", false, nullptr);
  ASSERT_NE(re, nullptr);
  EXPECT_EQ(re->groups(), 2u);
  regexp::Match m;
  ASSERT_EQ(regexp::search(*re, "ab12c34", 0, &m), regexp::Result::match);
  EXPECT_EQ(m.begin(), 2u);
  EXPECT_EQ(m.end(1), 4u);
  EXPECT_FALSE(m.matched(2));
  ASSERT_EQ(regexp::search(*re, "ab12c34", 4, &m), regexp::Result::match);
  EXPECT_EQ(m.begin(), 5u);
  // Offset 8 lies beyond the 7 bytes of the subject and must give a plain no_match.
  EXPECT_EQ(regexp::search(*re, "ab12c34", 8, &m), regexp::Result::no_match);

  // The same compiled expression from many threads at once.
  std::vector<pthread_t> threads(8);
  struct Job {
    const regexp::Regex* re;
    int hits = 0;
  };
  // All jobs point to the same Regex, which re keeps alive until the threads are joined. Each
  // thread counts in its own job, so the counters need no lock.
  std::vector<Job> jobs(threads.size(), Job{re.get()});
  for (size_t i = 0; i < threads.size(); ++i) {
    ASSERT_EQ(pthread_create(&threads[i], nullptr,
                             [](void* arg) -> void* {
                               auto* j = static_cast<Job*>(arg);
                               // Each subject is an x followed by a number, so it contains a digit
                               // and all 2000 searches must hit.
                               for (int k = 0; k < 2000; ++k)
                                 j->hits += regexp::search(*j->re, "x" + std::to_string(k)) == regexp::Result::match;
                               return nullptr;
                             },
                             &jobs[i]),
              0);
  }
  for (size_t i = 0; i < threads.size(); ++i) {
    pthread_join(threads[i], nullptr);
    EXPECT_EQ(jobs[i].hits, 2000);
  }
}

// A 4096-byte path and a 255-byte name that ordinary expressions have to work
// through: many separators, digits, dots and near misses.
std::string long_path() {
  const char* parts[] = {"home", "anna", "Bilder", "2024", "urlaub_am_see", "IMG_0001 (1).jpg", "foto", "a.b.c"};
  std::string p;
  // Joins the eight parts in turn until the length is reached. The resize then cuts the surplus,
  // and with the ending the path has 4094 bytes.
  for (size_t i = 0; p.size() < 4090; ++i) p += "/" + std::string(parts[i % 8]);
  p.resize(4090);
  return p + ".txt";
}
std::string long_name() {
  std::string n;
  // Even steps add "x.y-" and odd ones "foto 12_34 ". Cut to 251 bytes, the name comes to 255 with
  // its ending.
  for (size_t i = 0; n.size() < 250; ++i) n += i % 2 ? "foto 12_34 " : "x.y-";
  n.resize(251);
  return n + ".txt";
}

TEST(Regexp, OrdinaryExpressionsNeverRunOutOfBudget) {
  const std::string path = long_path(), name = long_name();
  // Both subjects end in .txt, so the expressions that want .jpg, .png or .zip get far into the
  // text and then fail, which makes the engine try the other ways to split it.
  for (const char* e : {"(.*)/(.*)/(.*)\\.jpg$", "^.*/foto/.*/.*\\.jpg$", ".*/.*/.*\\.zip", "foto.*urlaub.*\\.jpg$",
                        "([^/]+/)*foto/[^/]*\\.txt$", "^/?([^/]*/)*IMG_\\d+\\.png$", "(\\d+).*(\\d+).*\\.jpg$",
                        "^(.)*$", "^((\\w+)[/ ._()-]*)*$", "\\b(\\w+)\\b.*\\b\\1\\b", "(\\w+\\s?)+$",
                        "^(.*?)[ _]+(.*)\\.jpg$", ".*[0-9].*[0-9].*[0-9].*\\.jpg", "(a|b|c|d|e|f)+", "^[^.]+$"}) {
    auto re = regexp::compile(e, true, nullptr);
    ASSERT_NE(re, nullptr) << e;
    for (const std::string* s : {&path, &name}) {
      regexp::Match m;
      EXPECT_NE(regexp::search(*re, *s, 0, &m), regexp::Result::gave_up) << e << " on " << s->size() << " bytes";
      std::string out;
      // Replacing all matches searches again after each hit, so it has to stay within the budget
      // over the whole text, not just up to the first match.
      EXPECT_TRUE(regexp::replace(*re, *s, "$1", true, &out)) << e;
    }
  }
  // The loop above only rules out giving up; these two make sure that a long path is really
  // matched to its end.
  EXPECT_EQ(regexp::search(*regexp::compile("^(.)*$", false, nullptr), path), regexp::Result::match);
  EXPECT_EQ(regexp::search(*regexp::compile("(.*)/(.*)/(.*)\\.txt$", false, nullptr), path), regexp::Result::match);
}

// One expression and subject that offer an engine very many ways to try the same text. The name
// goes into the failure message in place of a subject of up to 4 KB.
struct Hostile {
  std::string name;
  std::string expr;
  std::string subject;
};

// Builds the same eight cases for three lengths. The expressions are ambiguous on purpose: (a|aa)*
// can cover three a's as 1+1+1, 1+2 or 2+1, and the number of ways grows exponentially with the
// length.
std::vector<Hostile> hostile_table() {
  std::vector<Hostile> t;
  for (size_t n : {40, 255, 4096}) {
    const std::string a(n, 'a'), tag = " on " + std::to_string(n);
    t.push_back({"(a|aa)*c" + tag, "(a|aa)*c", a});
    // The "!" cuts the run of a's off from the final c. A match still exists, the c alone with no
    // repetition, but a search from the left meets all the failing starts first.
    t.push_back({"(a|aa)*c, a c at the end" + tag, "(a|aa)*c", a + "!c"});
    t.push_back({"(a+)+$" + tag, "(a+)+$", a + "!"});
    t.push_back({"((a+)*)+y" + tag, "((a+)*)+y", a + "!y"});
    // No match is possible here, because the y must directly follow an x and the "!" stands
    // between them.
    t.push_back({"(x+x+)+y" + tag, "(x+x+)+y", std::string(n, 'x') + "!y"});
    t.push_back({"(a*)*b" + tag, "(a*)*b", a + "!b"});
    t.push_back({"(.*a){20}" + tag, "(.*a){20}", a});
    t.push_back({"^(\\w+\\s?)+$" + tag, "^(\\w+\\s?)+$", a + "!"});
  }
  return t;
}

TEST(Regexp, HostileExpressionsEndQuicklyWithoutCrashing) {
  for (const Hostile& h : hostile_table()) {
    // The time covers compiling, searching and replacing together, so the limit holds for the sum.
    const double t0 = cpu_ms();
    auto re = regexp::compile(h.expr, true, nullptr);
    ASSERT_NE(re, nullptr) << h.name;
    const regexp::Result r = regexp::search(*re, h.subject);
    std::string out;
    const bool replaced = regexp::replace(*re, h.subject, "$1", true, &out);
    const double ms = cpu_ms() - t0;
    EXPECT_LT(ms, kEndsMs) << h.name;
    // The two calls must agree: replace reports failure exactly when search gave up on the same
    // text.
    EXPECT_EQ(replaced, r != regexp::Result::gave_up) << h.name;
    // The subjects ending in "!" can't match, since their expressions want only a's or word
    // characters and spaces up to the end. Both no_match and gave_up are accepted.
    if (h.subject.back() == '!') {
      EXPECT_NE(r, regexp::Result::match) << h.name;
    }
  }
  // Gives up, not just no match: the budget is what ended it.
  auto re = regexp::compile("(a+)+$", false, nullptr);
  // A run of 40 a's can be divided into non-empty pieces in 2^39 ways, and the "!" makes all of
  // them fail at the $.
  EXPECT_EQ(regexp::search(*re, std::string(40, 'a') + "!"), regexp::Result::gave_up);
  EXPECT_STREQ(regexp::gave_up_key(), "re.err.complex");
}

// The texts follow the grammar, with balanced parentheses and quantifiers on quantifiers being
// allowed, so it is their size or depth that must be refused. An engine that recursed once per
// parenthesis would need 17500 levels here.
TEST(Regexp, HostileTextsAreRefusedQuicklyWhileCompiling) {
  std::string literal;
  // Steps through the alphabet by 7, giving a, h, o, v, c and so on. As 7 and 26 share no factor,
  // all 26 letters come up before the pattern repeats.
  for (size_t i = 0; literal.size() < 100 * 1024; ++i) literal += static_cast<char>('a' + i * 7 % 26);
  std::string punct(100 * 1024, '-');
  std::string nested = std::string(17500, '(') + "a" + std::string(17500, ')');
  std::string nested_sets = std::string(17500, '(') + "[a]" + std::string(17500, ')') + "*";
  std::string stars = "a" + std::string(17500, '*');
  std::string dots(100 * 1024, '.');
  for (const std::string* text : {&literal, &punct, &nested, &nested_sets, &stars, &dots}) {
    const double t0 = cpu_ms();
    // Only the first 20 characters go into the message, as the whole texts run to as much as 100
    // KB.
    EXPECT_EQ(key_of(*text), "re.err.complex") << text->substr(0, 20);
    EXPECT_LT(cpu_ms() - t0, kEndsMs) << text->substr(0, 20);
  }
}

TEST(Regexp, TwoHundredAlternativesFindEveryNameTheyShould) {
  std::string expr;
  // Builds teil0_|teil1_| and so on up to teil199_. The underscore closes the number, so teil1_
  // can't be found in a name containing teil10_.
  for (int i = 0; i < 200; ++i) expr += (i ? "|" : "") + std::string("teil") + std::to_string(i) + "_";
  auto re = regexp::compile(expr, true, nullptr);
  ASSERT_NE(re, nullptr);
  for (int i = 0; i < 200; ++i) {
    for (size_t len : {20, 128, 255}) {
      std::string name = "TEIL" + std::to_string(i) + "_";
      // Pads on the left so that the whole name has len bytes. For TEIL199_ and 20 that is 8 x's,
      // 8 bytes of name and 4 of ending; a longer word would soon make the subtraction wrap
      // around.
      name = std::string(len - name.size() - 4, 'x') + name + ".jpg";
      EXPECT_EQ(regexp::search(*re, name), regexp::Result::match) << name;
    }
  }
  // The t's could begin any of the alternatives at each position, but none can go on. The answer
  // has to be no_match, so giving up would fail the test.
  EXPECT_EQ(regexp::search(*re, std::string(251, 't') + ".jpg"), regexp::Result::no_match);
}

struct BigCase {
  const char* expr;
  bool may_match;  // else it must not match; giving up is always allowed
  // Stays at gave_up if the expression doesn't compile, so a refusal to compile is treated like
  // running out of budget.
  regexp::Result result = regexp::Result::gave_up;
  double ms = 0;
};

// Carries the input to the thread and the results back. It lives on the caller's stack, so the
// caller must join the thread before reading it or leaving.
struct BigJob {
  std::string subject;
  std::vector<BigCase> cases;
};

// Has the signature pthread_create asks for. It only records results and times; the checks are
// made by the caller after the join.
void* run_big(void* arg) {
  auto* job = static_cast<BigJob*>(arg);
  for (BigCase& c : job->cases) {
    const double t0 = cpu_ms();
    auto re = regexp::compile(c.expr, false, nullptr);
    if (re) c.result = regexp::search(*re, job->subject);
    c.ms = cpu_ms() - t0;
  }
  return nullptr;
}

// The subject has 1,048,576 bytes and the stack 262,144, so an engine that used even one byte of
// stack per character would overflow it.
TEST(Regexp, AMegabyteSubjectOnASmallStackEndsQuickly) {
  BigJob job;
  job.subject.assign(1 << 20, 'a');
  job.cases = {{"(a|b)*c", false}, {".*x", false},    {"^(a|aa)*$", true}, {"a+b", false},
               {"^(a|b)*$", true}, {"(a+)+$", true},  {"^(.)*$", true},    {"(\\w)\\1{3}z", false},
               {"a$", true}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // The size must be set before the thread is created. std::thread has no way to ask for one,
  // which is why pthreads are used directly.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t th;
  ASSERT_EQ(pthread_create(&th, &attr, run_big, &job), 0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  for (const BigCase& c : job.cases) {
    // Where a match is possible, only the time is checked, because giving up is a valid answer for
    // those too.
    if (!c.may_match) {
      EXPECT_NE(c.result, regexp::Result::match) << c.expr;
    }
    EXPECT_LT(c.ms, kEndsMs) << c.expr;
  }
  // Refers to "a$", which must therefore stay last in the list. It is simple enough that giving up
  // isn't accepted, so an engine that gave up on all large subjects would fail here.
  EXPECT_EQ(job.cases.back().result, regexp::Result::match);
}

}  // namespace
