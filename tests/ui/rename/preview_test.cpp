// Loading the list, which rows the preview shows under the rules, the
// filter and the display cap, the debounce of rule edits, the hit counts
// and rule errors the cards show, and the list's dividers and keys.
#include <string>
#include <vector>

#include "fakes/platform_fake.h"
#include "i18n/i18n.h"
#include "search/regexp.h"
#include "ui/core/keys.h"
#include "rename_probe.h"

namespace rename_test {
namespace {

using RenameList = RenameTest;

// Rows go by folder first, the tree's root before x and x before x/sub, so a.txt comes last
// despite its name. Within x the numbers compare as numbers and the case of the letter is ignored:
// f2, F3, f10.
TEST_F(RenameList, TakingTheListOverLogsItsCountAndSortsFoldersFirstAndNumbersNaturally) {
  files({"x/f10.txt", "x/f2.txt", "x/sub/a.txt", "w.txt", "x/F3.txt"});
  load();
  // Five files make five entries; the folders x and x/sub are not counted.
  EXPECT_TRUE(logged("Umbenennen: 5 Eintraege geladen"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"w.txt", "f2.txt", "F3.txt", "f10.txt", "a.txt"}));
  const renamer::Item& it = item("a.txt");
  EXPECT_EQ(it.dir, tree.at("x/sub"));
  EXPECT_EQ(it.rel, "x/sub/a.txt");
  EXPECT_NE(it.seen.ino, 0u);  // the rename re-checks what the scan saw
}

TEST_F(RenameList, UnchangedRowsHideWhileARuleIsOnButExcludedOnesStayAndTheFilterSeesBothNames) {
  files({"IMG_1.jpg", "IMG_2.jpg", "notes.txt", "other.txt"});
  load();
  EXPECT_EQ(shown().size(), 4u) << "no rule: every row";
  ASSERT_TRUE(press_row(2));  // notes.txt out
  EXPECT_TRUE(item("notes.txt").excluded);
  rules({replace("IMG_", "Pic_")});
  // other.txt is hidden because the rule leaves it as it is. notes.txt is unchanged too, but being
  // excluded it stays, so that it can be put back by a click.
  EXPECT_EQ(shown(), (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg", "notes.txt"}));
  // The excluded row is shown but is no change.
  EXPECT_EQ(renameui::g_screen.changes, 2u);
  // A text only the new name holds keeps the row.
  renameui::g_screen.filter = "pic_2";
  // Filtering needs no new preview: the new names are already there, and only the list of visible
  // rows is built again.
  renameui::rebuild_visible();
  EXPECT_EQ(shown(), (std::vector<std::string>{"IMG_2.jpg"}));
  renameui::g_screen.filter = "note";
  renameui::rebuild_visible();
  // An excluded row outlives the hiding of unchanged rows, but it still has to pass the filter.
  EXPECT_EQ(shown(), (std::vector<std::string>{"notes.txt"}));
  // A disabled rule is no rule.
  renameui::g_screen.filter.clear();
  s.rule[0].enabled = 0;
  renameui::recompute();
  // With its one rule off the list is back to showing every row, changed or not.
  EXPECT_EQ(shown().size(), 4u);
}

TEST_F(RenameList, ARuleThatChangesNothingSaysSoAboveTheListUnlessItIsInError) {
  files({"a.txt"});
  load();
  // Taken while no rule is on, so it is the list's top without a notice.
  const float top = renameui::g_screen.list.y;
  rules({replace("zzz", "y")});
  EXPECT_EQ(renameui::g_screen.list.y, top + 34) << "the notice takes the list's top";
  rules({replace("(", "y", true)});
  // A rule that does not compile changes nothing either, but the notice would then hide the real
  // reason, so the list moves back up by the 34.
  EXPECT_EQ(renameui::g_screen.list.y, top) << "the card tells of the error instead";
}

TEST_F(RenameList, TheDisplayCapHoldsOnlyWhileARuleIsOn) {
  std::vector<std::string> names;
  for (int i = 0; i < 25; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  files(names);
  load();
  s.ren_hits = 1;  // 10
  EXPECT_EQ(shown().size(), 25u);
  EXPECT_FALSE(renameui::g_screen.limited);
  // All 25 names change under this rule. The cap cuts the shown rows to 10 and with them the rows
  // to rename, while the change count stays at 25.
  rules({replace("f", "g")});
  EXPECT_EQ(shown().size(), 10u);
  EXPECT_TRUE(renameui::g_screen.limited);
  EXPECT_EQ(renameui::g_screen.changes, 25u);
  EXPECT_EQ(renameui::rows_to_rename().size(), 10u);
}

TEST_F(RenameList, LoadingAgainForgetsExclusionsAndKeepsTheFilter) {
  files({"a.txt", "b.txt"});
  load();
  // The first row is a.txt, whose exclusion the second load has to forget.
  ASSERT_TRUE(press_row(0));
  renameui::g_screen.filter = "txt";
  load();
  EXPECT_FALSE(item("a.txt").excluded);
  EXPECT_EQ(renameui::g_screen.filter, "txt");
  EXPECT_EQ(renameui::g_screen.table.scroll.target, 0);
}

TEST_F(RenameList, TenQuickEditsRecomputeOnce150msAfterTheLast) {
  files({"a.txt"});
  load();
  auto& ctx = ui::core::ctx;
  // gen goes up by one with each recompute, which makes it the counter for previews run.
  const uint64_t gen = renameui::g_screen.gen;
  const uint64_t t0 = ctx.now;
  for (int i = 0; i < 10; ++i) {
    // The edits come 10 ms apart, from t0 to t0 + 90, so they all fall into one waiting time.
    ctx.now = t0 + 10 * static_cast<uint64_t>(i);
    // Edit i writes i + 1 letters z. Ten of them in the final name prove that the last edit was
    // the one computed.
    s.rule = {replace("a", std::string(static_cast<size_t>(i + 1), 'z'))};
    renameui::rules_changed();
    // frame asks for further frames as long as a preview waits; without them the deadline would
    // pass unnoticed.
    EXPECT_TRUE(renameui::frame(0.016));
  }
  // The wait starts again with each edit, so the preview is due at t0 + 240. Counted from the
  // first edit it would run at t0 + 150, inside the loop below.
  const uint64_t last = t0 + 90;
  for (ctx.now = last; ctx.now < last + 150; ctx.now += 5) renameui::frame(0.016);
  EXPECT_EQ(renameui::g_screen.gen, gen) << "nothing before 150 ms have passed";
  ctx.now = last + 150;
  renameui::frame(0.016);
  EXPECT_EQ(renameui::g_screen.gen, gen + 1);
  EXPECT_EQ(item("a.txt").new_name, "zzzzzzzzzz.txt");
  // Twenty frames of 16 ms cover 320 ms, more than two further waiting times.
  for (int i = 0; i < 20; ++i, ctx.now += 16) renameui::frame(0.016);
  EXPECT_EQ(renameui::g_screen.gen, gen + 1) << "once only";
  // 0 means that no preview is waiting.
  EXPECT_EQ(renameui::g_screen.preview_at, 0u);
}

TEST_F(RenameList, NothingLoadedDropsAPendingPreview) {
  renameui::rules_changed();
  // The clock has not moved since the edit, so the preview is dropped at once instead of after its
  // 150 ms, and no further frame is asked for.
  EXPECT_FALSE(renameui::frame(0.016));
  EXPECT_EQ(renameui::g_screen.preview_at, 0u);
  EXPECT_EQ(renameui::g_screen.gen, 0u);
}

TEST_F(RenameList, HitCountsCountIncludedMatchesOfEnabledFindRulesOnly) {
  files({"IMG_1.jpg", "IMG_2.jpg", "x.txt"});
  load();
  // x.txt would match this rule, so its -1 below comes from being switched off, not from a lack of
  // matches.
  renamer::Rule off = replace("x", "y");
  off.enabled = 0;
  renamer::Rule number;
  number.type = renamer::number;
  rules({replace("IMG", "P"), off, replace("", "q"), number});
  // -1 stands for no count at all, unlike 0, which is a search without a match. The empty find
  // text and the number rule have nothing to search for.
  EXPECT_EQ(renameui::g_screen.rule_hits, (std::vector<int>{2, -1, -1, -1}));
  ASSERT_TRUE(press_row(0));
  // IMG_1.jpg is out now, which leaves IMG_2.jpg as the one match.
  EXPECT_EQ(renameui::g_screen.rule_hits[0], 1);
}

TEST_F(RenameList, RuleErrorsAndExpressionsTooComplexShowOnTheirCardWithNoHits) {
  // "(a+)+$" backtracks without end on a run of a's that ends otherwise.
  std::vector<std::string> names;
  // The "!" after 40 letters a keeps the expression's end from matching.
  for (int i = 0; i < 30; ++i) names.push_back(std::string(40, 'a') + "!" + std::to_string(i) + ".txt");
  files(names);
  load();
  struct Case {
    const char* what;
    renamer::Rule rule;
    std::string key;
  } cases[] = {
      {"does not compile", replace("(", "x", true), "re.err.paren"},
      {"runs out of its budget", replace("(a+)+$", "x", true), regexp::gave_up_key()},
  };
  for (const Case& c : cases) {
    // The rule in error comes second, so the index 1 below is really found and not just a default.
    rules({replace("zzz", "y"), c.rule});
    const renameui::Screen& g = renameui::g_screen;
    EXPECT_EQ(g.rule_error, c.key) << c.what;
    EXPECT_STREQ(i18n::T(g.rule_error.c_str()), i18n::T(c.key.c_str())) << c.what;
    EXPECT_EQ(g.bad_rule, 1) << c.what;
    // The first rule is valid and matches nothing, the second fails; both show 0.
    EXPECT_EQ(g.rule_hits, (std::vector<int>{0, 0})) << c.what;
    EXPECT_EQ(g.changes, 0u) << c.what;
    // One rule in error stops the whole preview: no row keeps a new name from the rules that do
    // work.
    for (const renamer::Item& it : g.items) EXPECT_EQ(it.status, renamer::rule_error) << c.what;
    EXPECT_TRUE(renameui::rule_spans(g.items[0]).empty()) << c.what;
    live();  // paints the rows without searching again
  }
}

// Names of up to 32 narrow letters stand against one of 16 wide ones. A width taken from the text
// with the most characters could cut off the W name, so the columns must hold both.
TEST_F(RenameList, TheNameColumnsFitTheirWidestTextsNotTheLongest) {
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) names.push_back(std::string(30, 'i') + std::to_string(i));
  names.push_back(std::string(16, 'W'));
  files(names);
  load();
  const renameui::Screen& g = renameui::g_screen;
  const std::string wide = std::string(16, 'W');
  EXPECT_GE(g.auto_old, gfx::text_width(wide, 12, true));
  EXPECT_GE(g.auto_new, gfx::text_width(wide, 12, true));
  EXPECT_GE(g.auto_old, gfx::text_width(std::string(30, 'i') + "99", 12, true));
}

TEST_F(RenameList, AClickTakesARowOutAndBackADoubleClickOpensItsFolderTheRightButtonItsMenu) {
  files({"sub dir #1/a.txt", "sub dir #1/b.txt"});
  load();
  // b.txt is left unchanged by the rule and hides, so a.txt is row 0 and the only row.
  rules({replace("a", "c")});
  ASSERT_EQ(shown(), (std::vector<std::string>{"a.txt"}));
  const uint64_t gen = renameui::g_screen.gen;
  ASSERT_TRUE(press_row(0));
  EXPECT_TRUE(item("a.txt").excluded);
  // A click on a row does not wait the 150 ms that an edit of a rule does.
  EXPECT_EQ(renameui::g_screen.gen, gen + 1) << "recomputed at once";
  EXPECT_EQ(shown(), (std::vector<std::string>{"a.txt"})) << "an excluded row stays";
  EXPECT_EQ(item("a.txt").status, renamer::unchanged);
  ASSERT_TRUE(press_row(0, 1, 2));
  ASSERT_EQ(fake_platform::opened.size(), 1u);
  // In a file URL a space must become %20 and "#" must become %23, or the rest of the path would
  // be read as a fragment. The slashes stay.
  EXPECT_EQ(fake_platform::opened[0], "file://" + tree.path() + "/sub%20dir%20%231");
  ASSERT_TRUE(press_row(0, 3));
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  ASSERT_EQ(ui::core::popup_state().items.size(), 3u);
  click("popup#1");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  EXPECT_EQ(fake_platform::clipboard, tree.at("sub dir #1/a.txt"));
  EXPECT_FALSE(press_row(5)) << "below the last row";
}

// Finds the divider d's x on the header row by sweeping it.
float divider_x(int d) {
  const gfx::Rect& l = renameui::g_screen.list;
  for (float x = l.x; x < l.x + l.w; x += 1)
    if (renameui::divider_at(x, l.y - 12) == d) return x + 5;  // the middle of its 12-wide grab
  // No divider was found. The tests' coordinates are positive, so -1 cannot be taken for a place.
  return -1;
}

TEST_F(RenameList, DividersResizeTheNameColumnsWithinLimitsAndADoubleClickResetsBoth) {
  files({"a.txt", "b.txt"});
  load();
  const gfx::Rect& l = renameui::g_screen.list;
  const float y = l.y - 12;
  const float d2 = divider_x(2);
  ASSERT_GT(d2, 0);
  // Both settings are still 0, so this is the width the column takes by itself.
  const float auto_old = renameui::columns().w[0];
  ASSERT_TRUE(renameui::mouse_down(d2, y, 1, 1));
  // The pointer is far from the divider, but a drag holds on to it until the button is released.
  EXPECT_TRUE(renameui::over_divider(0, 0)) << "while dragged";
  renameui::mouse_move(d2 + 40, y);
  // The first drag writes both widths. If the first column stayed automatic, it could change its
  // width later and move the divider under the user's hand.
  EXPECT_FLOAT_EQ(s.ren_col_a, auto_old) << "the other column keeps its width";
  EXPECT_GT(s.ren_col_b, 0);
  // Far beyond both ends the width stops at its limits, 60 and 3000.
  renameui::mouse_move(l.x - 5000, y);
  EXPECT_FLOAT_EQ(s.ren_col_b, 60);
  renameui::mouse_move(l.x + 9000, y);
  EXPECT_FLOAT_EQ(s.ren_col_b, 3000);
  renameui::mouse_up();
  // The columns have moved, so they are painted again before the other divider is searched for.
  paint();
  ASSERT_TRUE(renameui::mouse_down(divider_x(1), y, 1, 2));
  // 0 gives the width back to the automatic fit, for both columns though just one divider was
  // clicked.
  EXPECT_EQ(s.ren_col_a, 0);
  EXPECT_EQ(s.ren_col_b, 0);
}

TEST_F(RenameList, PagesAndLinesScrollTheListButHomeAndEndDoNothing) {
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("n" + std::to_string(i));
  files(names);
  load();
  auto& target = renameui::g_screen.table.scroll.target;
  EXPECT_TRUE(renameui::key(ui::key_down, 0));
  // One press of the key moves by two rows of 30.
  EXPECT_EQ(target, 60);
  EXPECT_TRUE(renameui::key(ui::key_page_down, 0));
  // A page is nine tenths of the list's height, so some rows of the old page stay in sight. The 60
  // rows are 1800 high, enough for this target to lie within the range.
  EXPECT_FLOAT_EQ(target, 60 + 0.9f * renameui::g_screen.list.h);
  // False leaves the key to others.
  EXPECT_FALSE(renameui::key(ui::key_home, 0));
  EXPECT_FALSE(renameui::key(ui::key_end, 0));
}

}  // namespace
}  // namespace rename_test
