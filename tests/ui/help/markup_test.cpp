// The help text's markup: quoted terms in bold, escaping, and how a body
// splits into lead, heading, bullet and plain lines.
#include "ui/screens/help/markup.h"

#include <gtest/gtest.h>

#include <string>

#include "i18n/i18n.h"

namespace {

using ui::core::help::body_lines;
using ui::core::help::LineKind;
using ui::core::help::rich;

TEST(HelpMarkup, QuotedTermsTurnBoldBetweenTheirMarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"press „Start“ now", "press „<b>Start</b>“ now"},
      {"press “Start” now", "press “<b>Start</b>” now"},
      {"«Suche» and 「検索」", "«<b>Suche</b>» and 「<b>検索</b>」"},
      {"‹a›", "‹<b>a</b>›"},
      // Any closing mark closes any opening one.
      {"„mixed»", "„<b>mixed</b>»"},
      // Empty, unclosed and a mark at the very end stay plain.
      {"an empty “” quote", "an empty “” quote"},
      {"never “closed", "never “closed"},
      {"ends with “", "ends with “"},
      // Markup characters are escaped, inside a quote too.
      {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
      {"“<i>”", "“<b>&lt;i&gt;</b>”"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rich(c.in), c.out) << c.in;
}

TEST(HelpMarkup, AClosingMarkMustStartWithin60BytesOfTheOpeningOne) {
  // The opening mark is 3 bytes: the closing one may start at byte 59.
  const std::string near = "“" + std::string(56, 'x') + "”";
  EXPECT_EQ(rich(near), "“<b>" + std::string(56, 'x') + "</b>”");
  const std::string far = "“" + std::string(57, 'x') + "”";
  EXPECT_EQ(rich(far), far);
}

TEST(HelpMarkup, ParagraphsAndLinesDropEmptyPartsAndKnowTheirKind) {
  const auto p = body_lines("Lead line\n\n\n\nHeading:\n• one\n• two\n\nplain\n\n\n");
  ASSERT_EQ(p.size(), 4u);
  EXPECT_TRUE(p[3].empty()) << "the last paragraph is a line break alone";
  ASSERT_EQ(p[0].size(), 1u);
  EXPECT_TRUE(p[0][0].lead);
  EXPECT_EQ(p[0][0].kind, LineKind::plain);
  ASSERT_EQ(p[1].size(), 3u);
  EXPECT_EQ(p[1][0].kind, LineKind::heading);
  EXPECT_FALSE(p[1][0].lead);
  EXPECT_EQ(p[1][1].kind, LineKind::bullet);
  EXPECT_EQ(p[1][1].text, "one");
  ASSERT_EQ(p[2].size(), 1u);
  EXPECT_FALSE(p[2][0].lead) << "only the first paragraph leads";
}

TEST(HelpMarkup, AHeadingIsShorterThan80BytesAndEndsInAColon) {
  struct Case {
    std::string line;
    LineKind kind;
  } cases[] = {
      {"Keys:", LineKind::heading},
      {"キー：", LineKind::heading},
      {std::string(78, 'x') + ":", LineKind::heading},
      {std::string(79, 'x') + ":", LineKind::plain},
      {"Keys: more", LineKind::plain},
      {"• Keys:", LineKind::bullet},
  };
  for (const Case& c : cases) {
    const auto p = body_lines("x\ny\n\n" + c.line);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1][0].kind, c.kind) << c.line;
  }
}

TEST(HelpMarkup, TheTopicsBeginAsTheirTextsAreWritten) {
  i18n::set_language("en");
  // Shortcuts: bullets only, so nothing leads.
  for (const auto& para : body_lines(i18n::T("help.b.keys")))
    for (const auto& line : para) {
      EXPECT_EQ(line.kind, LineKind::bullet) << line.text;
      EXPECT_FALSE(line.lead);
    }
  // Search: a single plain line leads.
  const auto find = body_lines(i18n::T("help.b.find"));
  ASSERT_FALSE(find.empty());
  ASSERT_EQ(find[0].size(), 1u);
  EXPECT_TRUE(find[0][0].lead);
  EXPECT_EQ(find[0][0].kind, LineKind::plain);
  // Getting started: a heading and bullets, no lead.
  const auto start = body_lines(i18n::T("help.b.start"));
  ASSERT_GE(start[0].size(), 2u);
  EXPECT_EQ(start[0][0].kind, LineKind::heading);
  EXPECT_FALSE(start[0][0].lead);
  EXPECT_EQ(start[0][1].kind, LineKind::bullet);
}

}  // namespace
