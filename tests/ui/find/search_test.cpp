// Starting a search, following it and taking its result over; results
// handed in by the jobs screen; the status line's text; the intro and
// scanning displays.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "find_probe.h"
#include "i18n/i18n.h"
#include "support/slow_scans.h"
#include "ui/core/text_format.h"

namespace find_test {
namespace {

using testing_support::write_file;

TEST_F(FindTest, ASearchLogsStartAndEndAndShowsEveryHitUnmarkedByName) {
  write_file(tree.at("b10.txt"), "x");
  write_file(tree.at("b2.txt"), "xx");
  write_file(tree.at("sub/a.txt"), "xxx");
  EXPECT_TRUE(findui::status_text().empty());  // on the intro
  search();
  EXPECT_TRUE(logged("Dateisuche gestartet, 1 Suchorte"));
  EXPECT_TRUE(logged("Dateisuche fertig: 3 Treffer, "));
  const auto& g = findui::g_screen;
  EXPECT_EQ(g.mark, std::vector<uint8_t>(3, 0));
  EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "b2.txt", "b10.txt"}));
  // The two folders are the temp root and sub. The time differs from run to run, so the expected
  // text takes it from the result itself.
  EXPECT_EQ(findui::status_text(), "3 files in 2 folders checked \u00b7 " + ui::core::num(g.res->seconds, 1) + " s");
  EXPECT_TRUE(p.has(ids::kMarkAll));
  EXPECT_TRUE(p.has(ids::kFilter));
  EXPECT_FALSE(findui::busy());
}

// start() has to turn the condition down before a scan or a log line begins, so the state,
// scan::running() and the log are checked besides the message.
TEST_F(FindTest, ABrokenConditionShowsTheMessageAndStartsNothing) {
  criteria::Cond c;
  c.text = "(";
  c.kind = 1;  // a regular expression that does not compile
  s.find_cond = {c};
  findui::start();
  EXPECT_EQ(findui::g_screen.state, findui::st_intro);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);
  // rfind(text, 0) == 0 is a starts-with test: the heading and blank line are fixed, whatever
  // follows is left open.
  EXPECT_EQ(ui::core::message_text().rfind(std::string(i18n::T("crit.bad")) + "\n\n", 0), 0u) << ui::core::message_text();
  EXPECT_FALSE(scan::running());
  EXPECT_FALSE(logged("Dateisuche gestartet"));
}

// The first scan is started through scan::start, past the screen, so the screen is still on its
// intro when findui::start is called.
TEST_F(FindTest, WhileAnotherSearchRunsStartDoesNothingAndSaysNothing) {
  SLOWED_BY(200);
  write_file(tree.at("a/x.txt"), "x");
  scan::Options o;
  o.roots = {tree.path()};
  o.mode = 1;
  ASSERT_TRUE(scan::start(o));
  findui::start();
  EXPECT_EQ(findui::g_screen.state, findui::st_intro);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  EXPECT_FALSE(logged("Dateisuche gestartet"));
}

TEST_F(FindTest, AResultTakenElsewhereGoesBackToTheOneHeldOrToTheIntro) {
  write_file(tree.at("x.txt"), "x");
  for (const bool held : {false, true}) {
    // Both rounds share one SetUp, so the screen and the log are cleared here.
    findui::reset();
    logger::reset();
    if (held) findui::show_result(result_of({entry("old.txt")}));
    const auto before = findui::g_screen.res;
    findui::start();
    ASSERT_TRUE(findui::busy());
    // The order matters: join() waits for the scan to end, and take_result() removes the result
    // before frame() can fetch it. That frame then finds nothing to take and falls back to the
    // list of old.txt, or to the intro when nothing was held.
    scan::join();
    ASSERT_NE(scan::take_result(), nullptr);  // another screen took it
    findui::frame(0.016);
    EXPECT_EQ(findui::g_screen.state, held ? findui::st_result : findui::st_intro) << held;
    EXPECT_EQ(findui::g_screen.res, before);
    EXPECT_FALSE(logged("Dateisuche fertig")) << held;
  }
}

// Marks, filter and scroll live in g_screen and go with the old result; sort and column width live
// in the settings record s, so they outlast it.
TEST_F(FindTest, AHandedResultReplacesEverythingButSortAndWidthsAndStopsWatchingTheSearch) {
  SLOWED_BY(200);
  show({entry("a.txt"), entry("b.txt")});
  auto& g = findui::g_screen;
  g.mark[1] = 1;
  g.filter = "b";
  g.rows_dirty = true;
  g.list.scroll = {40, 60};
  s.find_sort = findui::sort_size;
  s.find_col_a = 250;
  findui::show_result(nullptr);  // ignored
  EXPECT_EQ(g.mark[1], 1);
  EXPECT_EQ(g.filter, "b");

  write_file(tree.at("d/x.txt"), "x");
  findui::start();
  ASSERT_TRUE(findui::busy());
  const auto handed = result_of({entry("c.txt"), entry("d.txt"), entry("e.txt")});
  findui::show_result(handed);
  EXPECT_FALSE(findui::busy());
  EXPECT_EQ(g.state, findui::st_result);
  EXPECT_EQ(g.res, handed);
  EXPECT_EQ(g.mark, std::vector<uint8_t>(3, 0));
  EXPECT_TRUE(g.filter.empty());
  EXPECT_EQ(g.list.scroll.pos, 0);
  EXPECT_EQ(g.list.scroll.target, 0);
  EXPECT_EQ(s.find_sort, findui::sort_size);
  EXPECT_EQ(s.find_col_a, 250);
  // The running search ends unwatched: its result is not shown.
  scan::cancel();
  scan::join();
  // The scan has ended by now, so a screen still watching it would take its result in this frame
  // and replace the handed one.
  findui::frame(0.016);
  EXPECT_EQ(g.res, handed);
  EXPECT_FALSE(logged("Dateisuche fertig"));
}

TEST_F(FindTest, ACancelledSearchSaysSoInTheStatusLine) {
  auto r = result_of({});
  r->files = 40;
  r->dirs = 4;
  r->seconds = 0;
  r->cancelled = 1;
  findui::show_result(r);
  EXPECT_EQ(findui::status_text(), "40 files in 4 folders checked \u00b7 0.0 s  \u00b7  cancelled");
}

TEST_F(FindTest, TheStatusLineNamesUnreadableEntriesOnlyWhenThereAreAny) {
  auto r = result_of({entry("a.txt")});
  r->files = 12;
  r->dirs = 3;
  r->seconds = 2.25;
  findui::show_result(r);
  // 2.25 is exact in binary and lies midway between 2.2 and 2.3; the expected 2.2 pins the tie to
  // the even digit, not upwards.
  EXPECT_EQ(findui::status_text(), "12 files in 3 folders checked \u00b7 2.2 s");
  auto bad = std::make_shared<scan::Result>(*r);
  bad->unreadable = 2;
  findui::show_result(bad);
  EXPECT_EQ(findui::status_text(), "12 files in 3 folders checked \u00b7 2.2 s  \u00b7  2 not readable");
}

TEST_F(FindTest, BusyHoldsWhileScanningAlsoWhenPausedAndTheScanningPanelShowsItsProgress) {
  SLOWED_BY(100);
  for (int i = 0; i < 5; ++i) write_file(tree.at("d" + std::to_string(i) + "/f.txt"), "x");
  findui::start();
  EXPECT_TRUE(findui::busy());
  EXPECT_TRUE(findui::status_text().empty());
  // The pause keeps the scan from ending while the frame, the paint and the live view below look
  // at the scanning state.
  scan::set_paused(true);
  findui::frame(0.016);
  EXPECT_TRUE(findui::busy());
  paint();
  EXPECT_EQ(list().rect.w, 0);  // no list input while scanning
  const ui::LiveView v = live();
  EXPECT_FALSE(v.texts.empty());
  ASSERT_FALSE(v.tiles.empty());
  EXPECT_EQ(v.tiles.back().key.rfind("fcur|", 0), 0u);
  scan::set_paused(false);
}

}  // namespace
}  // namespace find_test
