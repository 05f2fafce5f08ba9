// Starting a search, following it and showing its result; the summary and
// the empty-result panel, tabs, keep rule and toolbar.
#include <gtest/gtest.h>

#include "dupes_probe.h"
#include "i18n/theme.h"
#include "support/slow_scans.h"
#include "ui/core/icons.h"

namespace dupes_test {
namespace {

// One search over the helper's tree gives two groups, one of three copies and one of two, and this
// test pins what follows from that: one keeper per group, so 3 - 1 plus 2 - 1 makes three marks,
// and seven rows.
TEST_F(DupesTest, ASearchLogsItsStartAndEndAndShowsGroupsKeepersAndMarks) {
  make_tree();
  search();
  EXPECT_TRUE(logged("Duplikatsuche gestartet, 1 Suchorte"));
  EXPECT_TRUE(logged("Suche fertig: 2 Gruppen, 2 leere Ordner, 0 nicht lesbar, "));
  const auto& g = dupesui::g_screen;
  EXPECT_EQ(g.tab, dupesui::tab_dupes);
  EXPECT_TRUE(p.has(ids::tab(0)));
  EXPECT_TRUE(p.has(ids::tab(1)));
  // The third tab belongs to filter test hits, and no filter test has run yet.
  EXPECT_FALSE(p.has(ids::tab(2)));
  // The newest member stays; every other member is marked.
  ASSERT_EQ(result().groups.size(), 2u);
  // The order of the two groups is left open, so the keeper may stand in either slot.
  EXPECT_EQ(g.model.keeper[0] == found_of("d/big.bin") || g.model.keeper[1] == found_of("d/big.bin"), true);
  EXPECT_EQ(g.model.marked[found_of("b/note.txt")], 0);
  EXPECT_EQ(g.model.marked[found_of("a/note.txt")], 1);
  EXPECT_EQ(g.model.marked_count, 3u);
  // Header, members and a 6 gap per unfolded group.
  EXPECT_EQ(g.rows.size(), 2u + 5u);
  // Two headers of 38, five members of 30 and two gaps of 6 make 238.
  EXPECT_FLOAT_EQ(g.rows_h, 2 * 38 + 5 * 30 + 2 * 6);
  EXPECT_EQ(g.max_wasted, 8000u);
  // A result of 0 from rfind with position 0 means the text starts with these words; what follows
  // is left open.
  EXPECT_EQ(dupesui::status_text().rfind("6 files in 9 folders", 0), 0u) << dupesui::status_text();
}

// Changing the rule works on the result already shown, with no second search: the mark moves from
// the oldest copy to the newest within the one pick.
TEST_F(DupesTest, TheKeepRuleMovesKeepersAndMarksAtOnce) {
  make_tree();
  search();
  const uint32_t oldest = found_of("c/big.bin"), newest = found_of("d/big.bin");
  const auto& m = dupesui::g_screen.model;
  EXPECT_EQ(m.marked[oldest], 1);
  pick(ids::kKeep, 1);  // oldest
  EXPECT_EQ(s.dup_keep, 1);
  EXPECT_EQ(m.marked[oldest], 0);
  EXPECT_EQ(m.marked[newest], 1);
  // A save time other than 0 means the changed setting is due to be written.
  EXPECT_NE(ui::core::ctx.save_at, 0u);
}

// Each rule is picked in turn on the same result, so a case also proves that nothing of the rule
// before it is left behind.
TEST_F(DupesTest, EveryKeepRuleOfTheDropDownPicksItsKeeperAndMarksTheRest) {
  make_tree();
  search();
  const auto& m = dupesui::g_screen.model;
  const struct {
    int rule;
    const char* keeper;
  } cases[] = {
      {0, "d/big.bin"},            // newest
      {1, "c/big.bin"},            // oldest
      {2, "c/big.bin"},            // shortest path; the tie goes to the smaller bytes
      {3, "d/sub/big copy.bin"},   // longest path
      {4, "c/big.bin"},            // one root: as shortest
  };
  const char* copies[] = {"c/big.bin", "d/big.bin", "d/sub/big copy.bin"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    pick(ids::kKeep, c.rule);
    EXPECT_EQ(s.dup_keep, c.rule);
    // The keeper is looked up by path and then searched for in the groups, because neither found
    // indices nor the group order are fixed.
    const uint32_t keeper = found_of(c.keeper);
    for (size_t gi = 0; gi < result().groups.size(); ++gi)
      for (uint32_t member : result().groups[gi].members)
        if (member == keeper) {
          EXPECT_EQ(m.keeper[gi], keeper);
        }
    // The std::string makes this a comparison of the text; two const char pointers would be
    // compared by address.
    for (const char* rel : copies) EXPECT_EQ(m.marked[found_of(rel)], rel == std::string(c.keeper) ? 0 : 1) << rel;
    // The two-file group adds one mark under each rule, so the sum stays 2 + 1 whichever copy is
    // kept.
    EXPECT_EQ(m.marked_count, 3u);
  }
}

TEST_F(DupesTest, MarkButtonsAndFoldAllChangeEveryGroup) {
  make_tree();
  search();
  auto& g = dupesui::g_screen;
  click(ids::kMarkNone);
  EXPECT_EQ(g.model.marked_count, 0u);
  // Marking all gives three and not five, since the keeper of each group is left out.
  click(ids::kMarkAll);
  EXPECT_EQ(g.model.marked_count, 3u);
  // Inverting leaves the keepers alone as well. If it flipped all five members, the two keepers
  // would now be marked and the count would be 2.
  click(ids::kInvert);
  EXPECT_EQ(g.model.marked_count, 0u);
  click(ids::kFold);
  EXPECT_EQ(g.rows.size(), 2u);
  // A folded group has neither member rows nor the gap of 6, so only the headers count.
  EXPECT_FLOAT_EQ(g.rows_h, 2 * 38);
  click(ids::kFold);
  EXPECT_EQ(g.rows.size(), 7u);
}

TEST_F(DupesTest, TheResultSearchShowsWholeGroupsAndResetsTheScroll) {
  make_tree();
  search();
  auto& g = dupesui::g_screen;
  // Starts away from the top, so that the 0 below can only come from the changed search text.
  g.scroll = {40, 40};
  ui::core::focus_field(ids::kSearch);
  ui::core::field_text("copy");
  paint();
  // Only "d/sub/big copy.bin" contains the text, yet its header and all three members stay: 1 + 3
  // rows.
  EXPECT_EQ(g.rows.size(), 4u);  // the three-copy group, whole
  EXPECT_EQ(g.scroll.pos, 0);
  ui::core::field_text("zzz");
  paint();
  EXPECT_TRUE(g.rows.empty());
}

// A search that did not run to its end proves nothing by finding nothing.
TEST_F(DupesTest, AnIncompleteEmptyResultIsNeverShownAsNoDuplicatesFound) {
  struct Case {
    dupesui::Outcome outcome;
    bool check_icon;
  } cases[] = {{dupesui::Outcome::done, true}, {dupesui::Outcome::cancelled, false}, {dupesui::Outcome::failed, false}};
  for (const Case& c : cases) {
    // The result is built by hand with counts but no groups, so the three cases differ only in how
    // the search ended.
    auto res = std::make_shared<scan::Result>();
    res->files = 12;
    res->dirs = 3;
    res->cancelled = c.outcome == dupesui::Outcome::cancelled;
    dupesui::install(res, c.outcome);
    dupesui::g_screen.state = dupesui::st_result;
    paint();
    // A point 2 in from the left edge and 46 down lies on the panel's coloured stripe. The masks
    // drop the top byte, so only the colour itself is compared.
    const uint32_t stripe = p.px(kArea.x + 2, kArea.y + 46);
    const uint32_t want = c.check_icon ? ui::core::keep_color() : theme::colors()[25];
    EXPECT_EQ(stripe & 0x00ffffff, want & 0x00ffffff) << static_cast<int>(c.outcome);
    // The check icon's middle lies at (area.x + 46, area.y + 46).
    bool green = false;
    // Looks along 21 pixels around the icon's middle; one in the keep colour is enough. For the
    // incomplete outcomes not a single one may show.
    for (float dx = -10; dx <= 10; dx += 1)
      if ((p.px(kArea.x + 46 + dx, kArea.y + 46) & 0x00ffffff) == (ui::core::keep_color() & 0x00ffffff)) green = true;
    EXPECT_EQ(green, c.check_icon) << static_cast<int>(c.outcome);
    EXPECT_EQ(dupesui::status_text().rfind("12 files in 3 folders", 0), 0u);
  }
}

TEST_F(DupesTest, ACancelledSearchEndsInTheResultStateMarkedCancelledWithItsCounts) {
  SLOWED_BY(100);
  make_tree();
  dupesui::start_search(false);
  dupesui::frame(0.016);
  EXPECT_TRUE(dupesui::busy());
  dupesui::cancel();
  // The cancel takes effect over later frames, so frames are run until the state changes. The
  // limit of 3000 rounds turns a search that never ends into a failure instead of a hang.
  for (int i = 0; i < 3000 && dupesui::g_screen.state == dupesui::st_scanning; ++i) {
    dupesui::frame(0.016);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(dupesui::g_screen.state, dupesui::st_result);
  EXPECT_EQ(dupesui::g_screen.dup_outcome, dupesui::Outcome::cancelled);
  EXPECT_FALSE(dupesui::busy());
  paint();
  // The same stripe colour as for the incomplete empty results above.
  EXPECT_EQ(p.px(kArea.x + 2, kArea.y + 46) & 0x00ffffff, theme::colors()[25] & 0x00ffffff);
}

TEST_F(DupesTest, TheScreenLeavesScanningWhenTheScanEndsWithNothingToTake) {
  make_tree();
  // No frame is run while waiting, because a frame would take the finished result itself and leave
  // nothing for the test to take away.
  dupesui::start_search(false);
  while (scan::running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_NE(scan::take_result(), nullptr);  // someone else took it
  // One frame must notice that the scan is over without a result; otherwise the screen would stay
  // in the scanning state for good.
  dupesui::frame(0.016);
  EXPECT_EQ(dupesui::g_screen.state, dupesui::st_intro);
  // With a result shown before, that result comes back.
  search();
  const auto shown = dupesui::g_screen.model.result;
  dupesui::start_search(false);
  while (scan::running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  scan::take_result();
  dupesui::frame(0.016);
  EXPECT_EQ(dupesui::g_screen.state, dupesui::st_result);
  // Compares the pointers: the very same result object is shown again, not an equal one.
  EXPECT_EQ(dupesui::g_screen.model.result, shown);
}

// Duplicates and filter hits are held side by side, so a filter test may fill its own list but
// must not touch the groups found before.
TEST_F(DupesTest, AFilterTestListsMatchesWithoutSummaryAndKeepsTheDuplicateResult) {
  make_tree();
  search();
  const auto dup = dupesui::g_screen.model.result;
  search(true);
  const auto& g = dupesui::g_screen;
  EXPECT_EQ(g.tab, dupesui::tab_hits);
  ASSERT_NE(g.hits, nullptr);
  // No limit is set here, and the filter test puts in one of 1000 by itself.
  EXPECT_EQ(g.hits->options.max_hits, 1000u);
  EXPECT_EQ(g.hits->found.size(), 6u);
  EXPECT_EQ(g.model.result, dup);
  EXPECT_TRUE(logged("Filter testen gestartet, 1 Suchorte"));
  // No summary panel: the content panel starts at the area's top.
  EXPECT_FLOAT_EQ(g.list.y, kArea.y + 110);
  EXPECT_TRUE(p.has(ids::tab(2)));
  EXPECT_FALSE(p.has(ids::kGo));
  // With a limit set, the filter test keeps it.
  s.dup_hits = 1;
  search(true);
  EXPECT_EQ(g.hits->options.max_hits, 10u);
}

TEST_F(DupesTest, AFilterTestWithoutALimitStopsAtAThousandHitsAndSaysSo) {
  // 1100 files exceed the limit by 100, so the search has to stop early and report it.
  for (int i = 0; i < 1100; ++i) testing_support::write_file(tree.at("many/" + std::to_string(i)), "x");
  search(true);
  const auto& g = dupesui::g_screen;
  ASSERT_NE(g.hits, nullptr);
  EXPECT_EQ(g.hits->found.size(), 1000u);
  EXPECT_TRUE(g.hits->limit_hit);
  // Hits have no group headers, so there is one row for each.
  EXPECT_EQ(g.rows.size(), 1000u);
  EXPECT_EQ(g.model.result, nullptr);
  EXPECT_FALSE(p.has(ids::tab(0)));
}

TEST_F(DupesTest, TheResultSearchFieldTakesTheRoomLeftOfItUpTo240AndNeedsMoreThan120) {
  make_tree();
  search();
  // The field's room starts after the last tab and a gap of 6.
  const float tabs_end = p.box(ids::tab(1)).x + p.box(ids::tab(1)).w + 6;
  // The tabs row spans the content panel's width less 20; the field's room
  // is what is left after the tabs, less 10.
  struct Case {
    float room;
    float width;  // 0: no field
  } cases[] = {{300, 240}, {200, 200}, {121, 121}, {120, 0}};
  for (const Case& c : cases) {
    // Works backwards from the wanted room to the row width: the tabs' extent from the row's left
    // edge, the 10 kept free, then the room. The area is 20 wider than the row, 10 on each side.
    const float row_w = tabs_end - (kArea.x + 10) + 10 + c.room;
    const gfx::Rect area{kArea.x, kArea.y, row_w + 20, kArea.h};
    p.base([&] { dupesui::draw_base(area); });
    if (c.width == 0) {
      // At exactly 120 the field is gone, while at 121 it fills the room; above 240 it stops
      // growing.
      EXPECT_FALSE(p.has(ids::kSearch)) << c.room;
    } else {
      ASSERT_TRUE(p.has(ids::kSearch)) << c.room;
      EXPECT_NEAR(p.box(ids::kSearch).w, c.width, 2) << c.room;
    }
  }
}

// The conditions are checked before a scan is launched, so a refused start leaves the screen in
// its intro state.
TEST_F(DupesTest, InvalidConditionsOpenTheMessageAndStartNothing) {
  criteria::Cond c;
  c.enabled = 1;
  c.field = criteria::name;
  c.op = criteria::matches;
  c.kind = 1;
  // A group and a bracket set that are never closed, which no regular expression allows.
  c.text = "([";
  s.dup_cond = {c};
  dupesui::start_search(false);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);
  EXPECT_EQ(dupesui::g_screen.state, dupesui::st_intro);
  EXPECT_FALSE(scan::running());
}

}  // namespace
}  // namespace dupes_test
