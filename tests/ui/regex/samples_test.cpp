// The sample list: adding and deleting, its limit, scrolling, names put in
// by try_name, and expressions too complex for a sample.
#include <chrono>
#include <string>
#include <vector>

#include "regex_probe.h"
#include "rename/rules.h"
#include "ui/core/keys.h"
#include "ui/core/mode.h"
#include "ui/screens/regex/actions.h"

namespace regex_test {
namespace {

std::vector<std::string> numbered(size_t n) {
  std::vector<std::string> v;
  for (size_t i = 0; i < n; ++i) v.push_back("s" + std::to_string(i) + ".jpg");
  return v;
}

TEST_F(RegexTest, AddAppendsAnEmptySampleUpToTwoHundred) {
  click(ids::kAdd);
  ASSERT_EQ(s.rx_sample.size(), 7u);
  EXPECT_EQ(s.rx_sample.back(), "");
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  // An empty sample shows neither a result nor "no match", and does not count.
  EXPECT_EQ(regexui::status_of(eval(), s.rx_sample.size()).text, "matches 1 of 7 samples");
  s.rx_sample = numbered(199);
  click(ids::kAdd);
  EXPECT_EQ(s.rx_sample.size(), 200u);
  paint();
  EXPECT_FALSE(p.has(ids::kAdd));
}

TEST_F(RegexTest, DeleteErasesItsSampleAndTheFieldsFollowTheList) {
  click(ids::sample(0));
  ASSERT_EQ(ui::core::focused_id(), ids::sample(0));
  click(ids::sample_del(1));
  ASSERT_EQ(s.rx_sample.size(), 5u);
  EXPECT_EQ(s.rx_sample[1], "20.11.2011 Urlaub.jpg");
  EXPECT_EQ(ui::core::focused_id(), "");
  // Typing into what is now sample 1 edits that sample, no other.
  type_into(ids::sample(1), "new.jpg");
  EXPECT_EQ(s.rx_sample[1], "new.jpg");
  EXPECT_EQ(s.rx_sample[2], "Foto (1).jpg");
  // An index gone by the time of the click only saves.
  ui::core::ctx.save_at = 0;
  regexui::delete_sample(99);
  EXPECT_EQ(s.rx_sample.size(), 5u);
  EXPECT_NE(ui::core::ctx.save_at, 0u);
}

TEST_F(RegexTest, TheWheelScrollsTheListAndSamplesOutOfViewStillCount) {
  s.rx_expr = "^s1";
  s.rx_sample = numbered(30);
  paint();
  const gfx::Rect V = regexui::g_screen.view;
  ASSERT_GT(V.h, 0);
  EXPECT_FALSE(p.has(ids::sample(29)));
  // 0 to 29: s1 and s10 to s19.
  EXPECT_EQ(regexui::status_of(eval(), 30).text, "matches 11 of 30 samples");
  regexui::wheel(V.x - 5, V.y + 10, -1);
  EXPECT_EQ(regexui::g_screen.scroll, 0) << "outside the list";
  regexui::wheel(V.x + 10, V.y + 10, -100);
  paint();
  EXPECT_EQ(regexui::g_screen.scroll, 30 * regexui::kSampleRow - V.h) << "clamped at the end";
  EXPECT_TRUE(p.has(ids::sample(29)));
  EXPECT_FALSE(p.has(ids::sample(0)));
  EXPECT_EQ(regexui::status_of(eval(), 30).text, "matches 11 of 30 samples");
}

TEST_F(RegexTest, AListThatBecameShortIsDrawnFromTheTopInTheSamePaint) {
  s.rx_sample = numbered(30);
  paint();
  regexui::wheel(regexui::g_screen.view.x + 10, regexui::g_screen.view.y + 10, -100);
  paint();
  ASSERT_GT(regexui::g_screen.scroll, 0);
  s.rx_sample.resize(3);
  ui::core::release_fields();
  paint();
  EXPECT_EQ(regexui::g_screen.scroll, 0);
  EXPECT_EQ(p.box(ids::sample(0)).y, regexui::g_screen.view.y + 4);
}

TEST_F(RegexTest, TryNamePutsTheNameFirstOnceAndSwitchesToTheTester) {
  s.mode = static_cast<int>(ui::Mode::dupes);
  regexui::g_screen.scroll = 80;
  regexui::try_name("Foto (1).jpg", nullptr);
  EXPECT_EQ(ui::core::mode(), ui::Mode::regex);
  EXPECT_EQ(regexui::g_screen.scroll, 0);
  ASSERT_EQ(s.rx_sample.size(), 6u);
  EXPECT_EQ(s.rx_sample[0], "Foto (1).jpg");
  EXPECT_EQ(s.rx_sample[4], "mein foto vom see.jpg");
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  // At the limit a new name pushes the last sample out.
  s.rx_sample = numbered(200);
  regexui::try_name("new.jpg", nullptr);
  ASSERT_EQ(s.rx_sample.size(), 200u);
  EXPECT_EQ(s.rx_sample[0], "new.jpg");
  EXPECT_EQ(s.rx_sample[199], "s198.jpg");
}

TEST_F(RegexTest, TryNameLoadsOnlyARegexReplaceRuleWithAFindText) {
  renamer::Rule re;
  re.type = renamer::replace;
  re.regex = 1;
  re.text = "(\\d+)";
  re.with = "n$1";
  re.icase = 0;
  re.all = 0;
  re.scope = 2;
  renamer::Rule literal = re;
  literal.regex = 0;
  renamer::Rule empty = re;
  empty.text.clear();
  renamer::Rule insert = re;
  insert.type = renamer::insert;
  for (const renamer::Rule* ignored : {&literal, &empty, &insert}) {
    Settings fresh;
    s.rx_expr = fresh.rx_expr;
    regexui::try_name("a.jpg", ignored);
    EXPECT_EQ(s.rx_expr, fresh.rx_expr);
    EXPECT_EQ(s.rx_sample[0], "a.jpg");
  }
  regexui::try_name("b.jpg", &re);
  EXPECT_EQ(s.rx_expr, "(\\d+)");
  EXPECT_EQ(s.rx_with, "n$1");
  EXPECT_TRUE(s.rx_case);
  EXPECT_FALSE(s.rx_all);
  EXPECT_TRUE(s.rx_ext);
}

TEST_F(RegexTest, TryNameWhileASampleIsBeingEditedLeavesNoFieldOnAMovedString) {
  type_into(ids::sample(2), "typed.jpg");
  ASSERT_EQ(s.rx_sample[2], "typed.jpg");
  regexui::try_name("first.jpg", nullptr);
  // Typing now reaches no sample: the focus went with the list's change.
  ui::on_text("zz");
  EXPECT_EQ(s.rx_sample[2], "2011-11-20_schon_richtig.jpg");
  EXPECT_EQ(s.rx_sample[3], "typed.jpg");
}

// The settings keep samples of at most 1000 bytes: a longer one would be
// dropped at the next start, so typing stops there, never inside a character.
TEST_F(RegexTest, ASampleStopsGrowingWhereTheSettingsStopKeepingIt) {
  s.rx_sample[0] = std::string(997, 'a');
  paint();
  click(ids::sample(0));
  ui::on_key(ui::key_end, 0);
  ui::on_text("\u00e4\u00e4b");
  EXPECT_EQ(s.rx_sample[0], std::string(997, 'a') + "\u00e4");
  ui::on_text("c");
  ui::on_text("d");
  EXPECT_EQ(s.rx_sample[0], std::string(997, 'a') + "\u00e4c");
}

// Catastrophic backtracking on every one of 200 samples: one search gives up
// at its budget, and the tester stops there instead of trying all 200.
TEST_F(RegexTest, AnExpressionTooComplexForASampleShowsAsTooComplexAndStopsThere) {
  s.rx_expr = "(a+)+$";
  s.rx_sample.assign(200, std::string(40, 'a') + "!");
  const auto t0 = std::chrono::steady_clock::now();
  paint();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(eval().verdict, regexui::Verdict::invalid);
  EXPECT_EQ(eval().err, "re.err.complex");
  EXPECT_EQ(regexui::status_of(eval(), 200).text,
            std::string(i18n::T("crit.bad")) + " " + i18n::T("re.err.complex"));
  EXPECT_TRUE(eval().names.empty());
  EXPECT_FALSE(p.has(ids::kTake));
  // One sample's give-up takes some 40 to 120 ms here; trying all 200
  // samples, each searched twice, would take 16 s or more.
  EXPECT_LT(ms, 5000);
}

}  // namespace
}  // namespace regex_test
