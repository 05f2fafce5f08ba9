// Renaming and undoing for real on a temp tree: only the shown, included
// rows without a conflict are renamed, the confirmation, the reload after
// the run, the undo of the newest rename batch, a swap, a preview still
// waiting at the click, and a file replaced after the preview.
#include <filesystem>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "ops/plan.h"
#include "rename_probe.h"
#include "ui/core/text_format.h"

namespace rename_test {
namespace {

using testing_support::exists;

// Both runs end by closing whatever report is open, since an overlay left over the screen would
// stand between the next step and its button. confirm_and_wait expects the click to have opened a
// confirmation, so a caller needs rows to rename or a batch to undo.
struct RenameActions : RenameTest {
  void rename_all() {
    click("ren.go");
    confirm_and_wait();
    close_report();
  }
  void undo() {
    click("ren.undo");
    confirm_and_wait();
    close_report();
  }
  // A disabled button registers no region.
  bool undo_offered() {
    // The hit regions belong to the last painting, so the screen is painted again before the
    // button is looked up.
    paint();
    return p.has("ren.undo");
  }
};

TEST_F(RenameActions, RenamesTheShownIncludedRowsOnDiskAndLoadsTheListAnew) {
  files({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "x1.txt", "x2.txt", "keep.txt"});
  load();
  // The second rule turns the stems x1 and x2 both into x, so these two rows conflict over x.txt
  // and stay out of the run.
  rules({replace("IMG_", "Pic "), replace("^x\\d$", "x", true)});
  ASSERT_TRUE(press_row(1));  // IMG_2.jpg out
  EXPECT_EQ(renameui::rows_to_rename().size(), 2u);
  click("ren.go");
  const ui::core::ConfirmSpec& c = ui::core::confirm_state();
  // Both numbers are 2 here: IMG_1 and IMG_3 are renamed, x1 and x2 are in conflict.
  EXPECT_EQ(c.text, ui::core::fmt("ren.confirm_conflicts", "2", "2"));
  EXPECT_EQ(c.items, (std::vector<std::string>{"IMG_1.jpg  \u2192  Pic 1.jpg", "IMG_3.jpg  \u2192  Pic 3.jpg"}));
  confirm_and_wait();
  for (const char* f : {"Pic 1.jpg", "IMG_2.jpg", "Pic 3.jpg", "x1.txt", "x2.txt", "keep.txt"})
    EXPECT_TRUE(exists(tree.at(f))) << f;
  EXPECT_FALSE(exists(tree.at("IMG_1.jpg")));
  int loads = 0;
  // A matching line adds 1, as the comparison yields a bool. One load comes from load() above, the
  // other from the reload after the run.
  for (const std::string& line : logger::tail(500)) loads += line.find("Eintraege geladen") != std::string::npos;
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(item("IMG_2.jpg").excluded) << "the new list forgets exclusions";
  // The rules are still on, so the row taken out before counts as a change again, while the two x
  // rows still conflict.
  EXPECT_EQ(renameui::rows_to_rename().size(), 1u) << "IMG_2.jpg is left";
}

TEST_F(RenameActions, TheConfirmationListsSevenRowsAndCountsTheRest) {
  // Seven rows fit without a rest line. Eight rows give the first seven plus a line saying 1 more,
  // hence 8 lines.
  struct Case {
    int rows;
    size_t lines;
    std::string last;
  } cases[] = {{7, 7, "f7.txt  \u2192  g7.txt"}, {8, 8, ui::core::fmt("confirm.more", "1")}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(tree.path() + "/d");
    std::vector<std::string> names;
    for (int i = 1; i <= c.rows; ++i) names.push_back("d/f" + std::to_string(i) + ".txt");
    files(names);
    s.ren_root = {tree.at("d")};
    load();
    rules({replace("f", "g")});
    click("ren.go");
    const ui::core::ConfirmSpec& spec = ui::core::confirm_state();
    ASSERT_EQ(spec.items.size(), c.lines) << c.rows;
    EXPECT_EQ(spec.items.back(), c.last) << c.rows;
    EXPECT_EQ(spec.text, ui::core::fmt("ren.confirm", std::to_string(c.rows))) << c.rows;
    // Closed instead of confirmed, so no file is renamed and the next round opens its own
    // confirmation.
    ui::core::close_overlay();
  }
}

TEST_F(RenameActions, OnlyTheRowsShownRenameUnderAFilterOrTheDisplayCap) {
  struct Case {
    const char* what;
    std::string filter;
    // Goes into ren_hits, where 1 caps the list at 10 rows. It also chooses the file count and
    // names the folder, case0 or case1, which keeps the rounds apart on disk.
    int hits;
    size_t renamed;
  } cases[] = {{"a filter hiding half", "a", 0, 5}, {"a cap of 10 of 25", "", 1, 10}};
  for (const Case& c : cases) {
    const std::string d = std::string("case") + std::to_string(c.hits);
    std::vector<std::string> names;
    for (int i = 0; i < (c.hits ? 25 : 10); ++i) names.push_back(d + "/" + (i % 2 ? "b" : "a") + std::to_string(i));
    files(names);
    s.ren_root = {tree.at(d)};
    s.ren_hits = c.hits;
    renameui::g_screen.filter = c.filter;
    load();
    // Even numbers are a files, odd ones b files. The filter "a" looks at both names and still
    // drops b1, since zb1 holds no a either; a0, a2, a4, a6 and a8 remain.
    rules({replace("^([ab])", "z$1", true)});
    EXPECT_EQ(renameui::rows_to_rename().size(), c.renamed) << c.what;
    rename_all();
    size_t done = 0;
    // Counts the names starting with z, so a hidden row that got renamed as well would push the
    // count past the expected one.
    for (const auto& e : std::filesystem::directory_iterator(tree.at(d))) done += e.path().filename().string()[0] == 'z';
    EXPECT_EQ(done, c.renamed) << c.what;
    if (!c.filter.empty()) {
      for (int i = 0; i < 10; i += 2) EXPECT_TRUE(exists(tree.at(d + "/za" + std::to_string(i)))) << i;
    }
    renameui::g_screen.filter.clear();
  }
}

TEST_F(RenameActions, UndoTakesBackTheNewestRenameBatchPastANewerMoveAndIsOffMeanwhileNoneIsLeft) {
  files({"one.txt", "two.txt", "m/moved.txt"});
  testing_support::make_dirs(tree.at("dest"));
  s.ren_root = {tree.path()};
  load();
  EXPECT_FALSE(undo_offered()) << "no rename batch yet";
  rules({replace("one", "uno")});
  rename_all();
  // The second run writes a batch of its own, so the undo has to tell the newer one, two to dos,
  // from the older one, one to uno.
  rules({replace("two", "dos")});
  rename_all();
  // A newer move batch, as the duplicates screen would write it.
  ops::Plan move;
  move.kind = ops::Kind::move;
  move.dest = tree.at("dest");
  fsops::Entry e;
  ASSERT_TRUE(fsops::stat_path(tree.at("m/moved.txt"), &e));
  ops::Item mi;
  mi.path = tree.at("m/moved.txt");
  mi.seen = fsops::identity_of(e);
  mi.size = e.size;
  move.items = {mi};
  ASSERT_EQ(ops::run_blocking(move).ok, 1u);
  // The newest batch stands at the front. With the move there, the undo must look past it to find
  // a rename batch.
  ASSERT_EQ(ops::journal().front().kind, ops::Kind::move);

  undo();
  EXPECT_TRUE(exists(tree.at("two.txt")));
  EXPECT_TRUE(exists(tree.at("uno.txt")));
  EXPECT_TRUE(exists(tree.at("dest/moved.txt"))) << "the move stays";
  undo();
  EXPECT_TRUE(exists(tree.at("one.txt")));
  // Both rename batches are taken back by now, and the move that remains does not bring the button
  // back.
  EXPECT_FALSE(undo_offered());
}

TEST_F(RenameActions, ASwapByTwoRulesRenamesAndUndoes) {
  // The contents tell the files apart, as the folder holds the names a and b before and after the
  // swap.
  testing_support::write_file(tree.at("a"), "was a");
  testing_support::write_file(tree.at("b"), "was b");
  load();
  // a -> aba -> b, b -> abb -> a.
  rules({replace("^(.)$", "ab$1", true), replace("^(?:a(b)a|(a)bb)$", "$1$2", true)});
  // Both target names exist on disk, yet neither row is a conflict, because the file holding the
  // name is renamed in the same run.
  ASSERT_EQ(renameui::rows_to_rename().size(), 2u);
  rename_all();
  EXPECT_EQ(testing_support::read_file(tree.at("a")), "was b");
  EXPECT_EQ(testing_support::read_file(tree.at("b")), "was a");
  undo();
  EXPECT_EQ(testing_support::read_file(tree.at("a")), "was a");
  EXPECT_EQ(testing_support::read_file(tree.at("b")), "was b");
}

TEST_F(RenameActions, AClickWhileAPreviewWaitsRenamesByTheRulesAsEdited) {
  files({"a.txt"});
  load();
  rules({replace("a", "b")});
  // The edit is announced but not yet computed, so the list still has b.txt as the new name. The
  // click must bring the preview up to date before it builds the confirmation.
  s.rule[0].with = "c";
  renameui::rules_changed();
  click("ren.go");
  ASSERT_EQ(ui::core::confirm_state().items, (std::vector<std::string>{"a.txt  \u2192  c.txt"}));
  confirm_and_wait();
  EXPECT_TRUE(exists(tree.at("c.txt")));
  EXPECT_FALSE(exists(tree.at("b.txt")));
}

TEST_F(RenameActions, AFileReplacedAfterThePreviewIsSkippedReportedAndKeepsItsName) {
  files({"a.txt", "b.txt"});
  load();
  rules({replace("^(.)$", "$1_x", true)});
  // Another file takes b.txt's place: a new inode under the same name.
  testing_support::write_file(tree.at("new.tmp"), "someone else's");
  std::filesystem::rename(tree.at("new.tmp"), tree.at("b.txt"));
  // The list is not loaded again here, so its row for b.txt still carries the identity of the file
  // that stood there before.
  click("ren.go");
  // rename_all would not do here, as it closes the overlay whose problems are checked below.
  confirm_and_wait();
  // A skipped row does not stop the run: a.txt is renamed all the same.
  EXPECT_TRUE(exists(tree.at("a_x.txt")));
  EXPECT_TRUE(exists(tree.at("b.txt")));
  EXPECT_EQ(testing_support::read_file(tree.at("b.txt")), "someone else's");
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::problems);
  ASSERT_EQ(ui::core::problems_list().size(), 1u);
  EXPECT_EQ(ui::core::problems_list()[0].first, tree.at("b.txt"));
}

}  // namespace
}  // namespace rename_test
