// One table of expressions run through every caller of the engine: a name
// condition, a find-and-replace rule and its match spans; then the hostile
// expressions through the same callers.
#include "rename/regex_rule.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "rename/preview.h"
#include "rename/rules.h"
#include "search/criteria.h"

namespace {

using Spans = std::vector<renamer::Span>;

double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

renamer::Rule replace_rule(bool regex, const std::string& find, const std::string& with, bool icase, bool all) {
  renamer::Rule r;
  r.type = renamer::replace;
  r.regex = regex;
  r.text = find;
  r.with = with;
  r.icase = icase;
  r.all = all;
  r.scope = 2;  // the whole name
  return r;
}

renamer::Item named(const std::string& name) {
  renamer::Item it;
  it.name = name;
  it.path = "/nirgends/" + name;
  it.dir = "/nirgends";
  return it;
}

// A name condition as the command line builds it, tested against one file.
bool condition_matches(const std::string& expr, bool icase, const std::string& name, const std::string& rel,
                       std::string* err = nullptr) {
  criteria::Cond c;
  c.field = criteria::Field::name;
  c.op = criteria::Op::matches;
  c.kind = 1;
  c.icase = icase;
  c.text = expr;
  criteria::Query q;
  if (!q.compile({c}, false, nullptr, err)) return false;
  fsops::Entry e;
  e.name = name;
  e.is_file = 1;
  return q.match(criteria::Item{&e, &rel, 0, 0}, 0);
}

TEST(RegexCallers, OneTableThroughConditionsRulesAndSpans) {
  struct Case {
    bool regex;
    const char* find;
    bool icase;
    bool all;
    const char* name;
    const char* with;
    const char* renamed;
    Spans spans;
  };
  for (const Case& c : std::vector<Case>{
           {true, "[0-9]+", true, true, "IMG_0042 (3).jpg", "#", "IMG_# (#).jpg", {{4, 4}, {10, 1}}},
           {true, "[^a-z.]", false, true, "ab-C1.txt", "", "ab.txt", {{2, 1}, {3, 1}, {4, 1}}},
           {true, "^IMG_", false, true, "IMG_1.jpg", "", "1.jpg", {{0, 4}}},
           {true, "^IMG_", false, true, "xIMG_1.jpg", "", "xIMG_1.jpg", {}},
           {true, "\\.jpe?g$", true, true, "a.JPEG", ".jpg", "a.jpg", {{1, 5}}},
           {true, "foto|bild", true, true, "Foto und Bild.png", "img", "img und img.png", {{0, 4}, {9, 4}}},
           {true, "a.*b", false, true, "a1b2b.txt", "X", "X.txt", {{0, 5}}},
           {true, "a.*?b", false, true, "a1b2b.txt", "X", "X2b.txt", {{0, 3}}},
           {true, "\\d{2,3}", false, true, "1 22 4444.txt", "#", "1 # #4.txt", {{2, 2}, {5, 3}}},
           {true, "(\\d{4})-(\\d{2})-(\\d{2})", false, true, "2024-05-17 Fest.jpg", "$3.$2.$1",
            "17.05.2024 Fest.jpg", {{0, 10}}},
           {true, "(?:ab)+(c)", false, true, "ababc.txt", "[$1]", "[c].txt", {{0, 5}}},
           {true, "(.)\\1", false, true, "Fooo bar.txt", "$1", "Foo bar.txt", {{1, 2}}},
           {true, "foto(?=\\d)", true, true, "foto1 FOTO.jpg", "bild", "bild1 FOTO.jpg", {{0, 4}}},
           {true, "x(?!y)", false, true, "xy xz.png", "_", "xy _z.png", {{3, 1}}},
           {true, "\\d+", false, true, "a12b.txt", "<$&>", "a<12>b.txt", {{1, 2}}},
           {true, "\\d+", false, true, "a12.txt", "$$", "a$.txt", {{1, 2}}},
           {true, "o", false, false, "foo.txt", "0", "f0o.txt", {{1, 1}}},
           {true, "a", true, true, "A.txt", "b", "b.txt", {{0, 1}}},
           {true, "ä", true, true, "Ä.txt", "x", "Ä.txt", {}},
           {true, "Ä", true, true, "ä.txt", "x", "ä.txt", {}},
           {true, "x*", false, true, "abc", "-", "-a-b-c-", {}},
           // Literal rules: "$" and expression characters count as themselves.
           {false, "$1", false, true, "preis $1.txt", "1 Euro", "preis 1 Euro.txt", {{6, 2}}},
           {false, "a", false, true, "a.txt", "$&$1$$", "$&$1$$.txt", {{0, 1}}},
           {false, ".", false, true, "a.b.c", "(.)", "a(.)b(.)c", {{1, 1}, {3, 1}}},
           {false, "A+", true, true, "xa+y", "_", "x_y", {{1, 2}}},
       }) {
    const std::string what = std::string(c.find) + " on " + c.name;
    const renamer::Rule rule = replace_rule(c.regex, c.find, c.with, c.icase, c.all);
    std::string key;
    int index = -1;
    EXPECT_EQ(renamer::apply({rule}, named(c.name), 0, 0, &key, &index), c.renamed) << what;
    EXPECT_EQ(key, "") << what;
    EXPECT_EQ(renamer::match_spans(rule, named(c.name)), c.spans) << what;
    if (c.regex) {
      // A condition asks only whether there is a match; an empty one counts.
      const bool want = !c.spans.empty() || std::string(c.find) == "x*";
      EXPECT_EQ(condition_matches(c.find, c.icase, c.name, c.name), want) << what;
    }
  }
  std::string err;
  EXPECT_FALSE(condition_matches("*a", true, "a", "a", &err));
  EXPECT_EQ(err, "re.err.repeat");
}

TEST(RegexCallers, HostileExpressionsEndQuicklyInEveryCaller) {
  struct Case {
    const char* expr;
    std::string name;
  };
  std::vector<Case> cases;
  for (size_t n : {40, 251}) {
    const std::string a(n, 'a');
    cases.push_back({"(a|aa)*c", a});
    cases.push_back({"(a|aa)*c", a + "!c"});
    cases.push_back({"(a+)+$", a + "!"});
    cases.push_back({"(a*)*b", a + "!b"});
    cases.push_back({"((a+)*)+y", a + "!y"});
  }
  // Each caller on its own ends: without the budget these run for hours,
  // with it each takes some 80 ms of CPU on a busy machine (the figures are
  // bench/regexp_budget.cpp's).
  constexpr double kEndsMs = 5000;
  const auto timed = [](auto&& call) {
    const double t0 = cpu_ms();
    call();
    return cpu_ms() - t0;
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.expr) + " on " + std::to_string(c.name.size());
    const renamer::Rule rule = replace_rule(true, c.expr, "x", false, true);
    std::string key, renamed;
    int index = -1;
    EXPECT_LT(timed([&] { renamed = renamer::apply({rule}, named(c.name), 0, 0, &key, &index); }), kEndsMs) << what;
    EXPECT_EQ(renamed, c.name) << what;
    EXPECT_TRUE(key.empty() || key == "re.err.complex") << what << " " << key;
    EXPECT_EQ(index, key.empty() ? -1 : 0) << what;
    Spans spans = {{0, 1}};
    EXPECT_LT(timed([&] { spans = renamer::match_spans(rule, named(c.name)); }), kEndsMs) << what;
    EXPECT_TRUE(spans.empty()) << what;
    bool hit = true;
    EXPECT_LT(timed([&] { hit = condition_matches(c.expr, false, c.name, c.name); }), kEndsMs) << what;
    EXPECT_FALSE(hit) << what;
  }

  // A path condition over 4096 bytes, and a preview whose rule gives up.
  const std::string rel = "d/" + std::string(4094, 'a') + "!";
  bool hit = true;
  EXPECT_LT(timed([&] { hit = condition_matches("/(a+)+$", false, "x", rel); }), kEndsMs);
  EXPECT_FALSE(hit);

  std::vector<renamer::Item> items = {named(std::string(40, 'a') + "!"), named("b")};
  std::string key;
  int index = -1;
  EXPECT_EQ(renamer::preview(items, {replace_rule(true, "(a+)+$", "", false, true)}, &key, &index), 0u);
  EXPECT_EQ(key, "re.err.complex");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(items[0].status, renamer::rule_error);
  EXPECT_EQ(items[0].new_name, items[0].name);

  // Thousands of names under a rule that gives up cost about one budget (some
  // 45 ms), not one each (2000 budgets, over a minute): the preview runs on
  // every keystroke.
  std::vector<renamer::Item> many(2000, named(std::string(40, 'a') + "!"));
  EXPECT_LT(timed([&] { renamer::preview(many, {replace_rule(true, "(a+)+$", "", false, true)}, &key, &index); }),
            kEndsMs);
  for (const renamer::Item& it : many) EXPECT_EQ(it.status, renamer::rule_error);
}

}  // namespace
