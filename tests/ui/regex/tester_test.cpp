// What the tester shows: the count and its colour, each sample's matches and
// new name, an invalid or empty expression, names that are not plain text,
// and what the flags, the cheat sheet and the templates change.
#include <string>
#include <vector>

#include "regex_probe.h"
#include "rename/rules.h"
#include "ui/core/text_format.h"
#include "ui/frame/demo.h"
#include "ui/screens/regex/cheat.h"

namespace regex_test {
namespace {

using ui::core::keep_color;
using ui::core::mark_color;

// Checks the demo twice, as data from evaluate() and as pixels in each row, so a right evaluation
// that is drawn wrongly still fails.
TEST_F(RegexTest, TheDemoSamplesMatchFourOfSixInTheKeepColourWithTheirNewNames) {
  ui::apply_demo("regex", s);
  paint();
  const regexui::Status st = regexui::status_of(eval(), s.rx_sample.size());
  EXPECT_EQ(st.text, "matches 4 of 6 samples");
  EXPECT_EQ(st.colour, keep_color());
  EXPECT_GT(count_colour(status_area(), keep_color()), 0);
  const std::vector<std::string> want = {"2024-07-14_beach walk.jpg", "2024-07-15_already_fine.jpg",
                                         "2024-07-16_sunset.jpg",     "2024-07-18_harbour.jpg",
                                         "notes 2024-07-20.txt",      "2024-08-02_concert.mp4"};
  EXPECT_EQ(eval().names, want);
  for (size_t i = 0; i < want.size(); ++i) {
    // Samples 1 and 4 keep their names and have no spans; the other four make up the "4 of 6".
    // Their rows show both colours, the unchanged ones neither.
    const bool changes = i != 1 && i != 4;
    EXPECT_EQ(eval().spans[i].empty(), !changes) << i;
    EXPECT_EQ(count_colour(result_area(i), keep_color()) > 0, changes) << i;
    EXPECT_EQ(count_colour(result_area(i), mark_color()) > 0, changes) << i;
  }
}

TEST_F(RegexTest, TheDefaultSamplesMatchOneOfSix) {
  paint();
  EXPECT_EQ(regexui::status_of(eval(), s.rx_sample.size()).text, "matches 1 of 6 samples");
  // The default replacement "$1_$2" puts an underscore between the two groups:
  // "2011-11-20abendspazieren.jpg" gains one after the date.
  EXPECT_EQ(eval().names[0], "2011-11-20_abendspazieren.jpg");
  EXPECT_GT(count_colour(result_area(0), keep_color()), 0);
}

TEST_F(RegexTest, TheStatusLineSaysWhatTheExpressionDoes) {
  const theme::Palette& pal = theme::palette();
  // The colour tells the kinds of outcome apart: dim for an empty expression, error for an invalid
  // one, warning for a valid one without a match, and the keep colour from one match on. Only the
  // empty case is not bold.
  struct Case {
    const char* expr;
    std::string text;
    uint32_t colour;
    bool bold;
  } cases[] = {
      {"", i18n::T("rx.empty"), pal.text_dim, false},
      {"(a", std::string(i18n::T("crit.bad")) + " " + i18n::T("re.err.paren"), pal.error, true},
      {"[a", std::string(i18n::T("crit.bad")) + " " + i18n::T("re.err.brack"), pal.error, true},
      {"zzz", "matches 0 of 6 samples", pal.warning, true},
      {"\\.jpg$", "matches 0 of 6 samples", pal.warning, true},  // the extension is left out
      // Checked as the rule compiles it: a name filter's trimming would
      // leave a lone backslash, "not valid".
      {"\\ ", "matches 3 of 6 samples", keep_color(), true},
  };
  for (const Case& c : cases) {
    // Set directly and without a paint: evaluate() has to follow the settings as they stand at the
    // call. The escaped blank matches three default samples, "20.11.2011 Urlaub.jpg", "Foto
    // (1).jpg" and "mein foto vom see.jpg".
    s.rx_expr = c.expr;
    const regexui::Status st = regexui::status_of(eval(), s.rx_sample.size());
    EXPECT_EQ(st.text, c.text) << c.expr;
    EXPECT_EQ(st.colour, c.colour) << c.expr;
    EXPECT_EQ(st.bold, c.bold) << c.expr;
  }
}

TEST_F(RegexTest, AnInvalidExpressionFramesTheFieldShowsNoResultAndCannotBeTaken) {
  // The take button is there while the default expression is valid, so its absence further down
  // comes from the typed text.
  paint();
  ASSERT_TRUE(p.has(ids::kTake));
  type_into(ids::kExpr, "(a");
  EXPECT_EQ(s.rx_expr, "(a");
  EXPECT_EQ(eval().verdict, regexui::Verdict::invalid);
  // rfind with position 0 can match only at the start, so this asks for the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(regexui::status_of(eval(), 6).text.rfind(i18n::T("crit.bad"), 0), 0u);
  EXPECT_FALSE(p.has(ids::kTake));
  const gfx::Rect f = p.box(ids::kExpr);
  // The top two pixel rows of the field hold its frame, so text inside the field does not count
  // here.
  EXPECT_GT(count_colour({f.x, f.y, f.w, 2}, theme::palette().error), 0);
  EXPECT_GT(count_colour(status_area(), theme::palette().error), 0);
  EXPECT_EQ(count_colour(result_area(0), keep_color()), 0);
  EXPECT_EQ(count_colour(result_area(0), mark_color()), 0);
  // The samples, flags and replacement stay.
  EXPECT_EQ(s.rx_sample.size(), 6u);
  EXPECT_EQ(s.rx_with, "$1_$2");
}

TEST_F(RegexTest, AnEmptyExpressionIsNoErrorButCannotBeTakenEither) {
  s.rx_expr.clear();
  paint();
  EXPECT_FALSE(p.has(ids::kTake));
  const gfx::Rect f = p.box(ids::kExpr);
  EXPECT_EQ(count_colour({f.x, f.y, f.w, 2}, theme::palette().error), 0);
  EXPECT_EQ(count_colour(result_area(0), keep_color()), 0);
}

// Each match of "a" is replaced by "a", so spans exist although the name stays "banana.txt". The
// highlight follows the spans, the green follows a changed name; the unchanged result is drawn
// dim.
TEST_F(RegexTest, ASampleTheRuleLeavesAsItIsShowsItsResultWithoutGreen) {
  s.rx_expr = "a";
  s.rx_with = "a";
  s.rx_sample = {"banana.txt"};
  paint();
  ASSERT_FALSE(eval().spans[0].empty());
  EXPECT_EQ(eval().names[0], "banana.txt");
  EXPECT_GT(count_colour(result_area(0), mark_color()), 0);
  EXPECT_EQ(count_colour(result_area(0), keep_color()), 0);
  EXPECT_GT(count_colour(result_area(0), theme::palette().text_dim), 0);
}

TEST_F(RegexTest, NamesThatAreNotPlainTextAreDrawnSafelyAndNotHighlighted) {
  s.rx_expr = "^a";
  s.rx_with = "b";
  // Byte 0x01 is a control character, and 0xff and 0xfe never occur in valid UTF-8. A hex escape
  // swallows all hex digits after it, so the letter following \x01 must not be one of a to f.
  s.rx_sample = {"a\x01x.jpg", "a\xff\xfe.jpg", "ax.jpg"};
  testing::internal::CaptureStderr();
  paint();
  // Any message written to stderr while painting fails the test. This call also ends the capture,
  // which has to happen before another one can begin.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(eval().hits, 3u);
  // The replacement keeps the bytes it does not match, the control character included.
  EXPECT_EQ(eval().names[0], "b\x01x.jpg");
  for (size_t i = 0; i < 3; ++i) {
    // Still a result in green, but a highlight only on the plain name.
    EXPECT_GT(count_colour(result_area(i), keep_color()), 0) << i;
    // Only "ax.jpg", at index 2, may show the highlight.
    EXPECT_EQ(count_colour(result_area(i), mark_color()) > 0, i == 2) << i;
  }
}

TEST_F(RegexTest, TheFlagChipsFlipTheirFlagAndTheResult) {
  struct Case {
    const char* id;
    // A pointer to member lets one loop read and flip three different settings.
    bool Settings::*flag;
  } cases[] = {{ids::kCase, &Settings::rx_case}, {ids::kAll, &Settings::rx_all}, {ids::kExt, &Settings::rx_ext}};
  for (const Case& c : cases) {
    const bool before = s.*c.flag;
    click(c.id);
    EXPECT_EQ(s.*c.flag, !before) << c.id;
    EXPECT_NE(ui::core::ctx.save_at, 0u) << c.id;
    click(c.id);
    EXPECT_EQ(s.*c.flag, before) << c.id;
  }
  // Each flag reaches the rule: case, every match, the extension.
  s.rx_sample = {"Aa.A"};
  s.rx_expr = "a";
  s.rx_with = "_";
  // Traced on "Aa.A" with "a" replaced by "_": ignoring case, both letters of the stem change,
  // giving "__.A". Matching case spares the capital, "A_.A". Without every match only the first
  // letter goes, "_a.A". With the extension included its A changes too, "__._".
  struct Result {
    bool match_case, all, ext;
    const char* name;
  } results[] = {{false, true, false, "__.A"}, {true, true, false, "A_.A"}, {false, false, false, "_a.A"},
                 {false, true, true, "__._"}};
  for (const Result& r : results) {
    s.rx_case = r.match_case;
    s.rx_all = r.all;
    s.rx_ext = r.ext;
    EXPECT_EQ(eval().names[0], r.name) << r.match_case << r.all << r.ext;
  }
}

TEST_F(RegexTest, EveryCheatSheetRowAppendsExactlyItsSymbol) {
  const char* want[] = {"^", "$", "\\d", "\\s", ".", "\\.", "*", "+", "{4}", "[abc]", "[^_]", "()"};
  // The loop runs to kSymCount and indexes want, so a differing size must stop the test here. The
  // entries are in row order: a symbol added to the sheet needs its entry at the same place.
  ASSERT_EQ(std::size(want), regexui::kSymCount);
  for (size_t i = 0; i < regexui::kSymCount; ++i) {
    // Reset for each row, so that one symbol alone follows the "x".
    s.rx_expr = "x";
    click(ids::symbol(i));
    EXPECT_EQ(s.rx_expr, std::string("x") + want[i]) << i;
  }
}

TEST_F(RegexTest, AHoveredCheatSheetRowIsOutlinedInTheAccent) {
  paint();
  const gfx::Rect row = p.box(ids::symbol(3));
  // The left end of the row holds no accent before the hover, so what is found there afterwards is
  // the outline.
  EXPECT_EQ(count_colour({row.x, row.y, 64, 24}, ui::core::accent()), 0);
  ui::core::ctx.mx = row.x + row.w - 10;
  ui::core::ctx.my = row.y + row.h / 2;
  // Hover is worked out from mx and my, so they are set first, and the paint after it shows the
  // outline.
  ui::core::set_hover_from_mouse();
  paint();
  EXPECT_GT(count_colour({row.x, row.y, 64, 24}, ui::core::accent()), 0);
}

TEST_F(RegexTest, ATemplateLoadsItsExpressionAndKeepsMatchCase) {
  s.rx_case = true;
  s.rx_ext = true;
  paint();
  EXPECT_FALSE(p.has(ids::templ(3))) << "the template without an expression";
  for (int t : {0, 1, 2}) {
    // Values unlike the templates' own, so a field that the click failed to load would show.
    s.rx_expr = "x";
    s.rx_with = "y";
    click(ids::templ(t));
    const renamer::Rule r = renamer::template_rule(t);
    EXPECT_EQ(s.rx_expr, r.text) << t;
    EXPECT_EQ(s.rx_with, r.with) << t;
    EXPECT_EQ(s.rx_all, r.all != 0) << t;
    // Any scope other than 0 turns the extension flag on. The case flag is the exception: it stays
    // true as set above, whatever the template's rule holds.
    EXPECT_EQ(s.rx_ext, r.scope != 0) << t;
    EXPECT_TRUE(s.rx_case) << t;
  }
}

}  // namespace
}  // namespace regex_test
