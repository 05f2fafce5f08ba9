// The file actions for real on a temp tree: trash, move keeping the
// structure, delete and hard link, with the pruning after each; files that
// changed after the search; the refusals of the action bar.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "dupes_probe.h"
#include "i18n/i18n.h"

namespace dupes_test {
namespace {

using testing_support::exists;

class ActionTest : public DupesTest {
 protected:
  void SetUp() override {
    DupesTest::SetUp();
    make_tree();
  }
  // The three marked copies after a search with the newest kept.
  static constexpr const char* kMarked[3] = {"a/note.txt", "c/big.bin", "d/sub/big copy.bin"};
  static constexpr const char* kKept[2] = {"b/note.txt", "d/big.bin"};
  void go() {
    click(ids::kGo);
    confirm_and_wait();
  }
  static ino_t inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
};

TEST_F(ActionTest, TrashMovesTheMarkedCopiesToTheHomeTrashLogsAndPrunesEveryGroup) {
  search();
  go();
  EXPECT_TRUE(logged("Aktion gestartet: 3 Eintraege"));
  EXPECT_TRUE(logged("Aktion fertig: 3 erledigt"));
  const std::string trash = home.path() + "/home/.local/share/Trash/files";
  for (const char* rel : kMarked) {
    EXPECT_FALSE(exists(tree.at(rel))) << rel;
    EXPECT_TRUE(exists(trash + "/" + std::filesystem::path(rel).filename().string())) << rel;
  }
  for (const char* rel : kKept) EXPECT_TRUE(exists(tree.at(rel))) << rel;
  EXPECT_TRUE(result().groups.empty());
  EXPECT_EQ(dupesui::g_screen.tab, dupesui::tab_dupes);
}

TEST_F(ActionTest, MoveRecreatesTheSubfoldersBelowTheTarget) {
  TempDir target;
  s.dup_action = 1;
  s.move_dir = target.path();
  s.move_structure = true;
  search();
  go();
  for (const char* rel : kMarked) EXPECT_TRUE(probe::moved_below(tree.path(), target.path(), rel));
  EXPECT_TRUE(result().groups.empty());
}

TEST_F(ActionTest, DeleteRemovesTheMarkedCopiesOnly) {
  s.dup_action = 2;
  search();
  go();
  for (const char* rel : kMarked) EXPECT_FALSE(exists(tree.at(rel))) << rel;
  for (const char* rel : kKept) EXPECT_TRUE(exists(tree.at(rel))) << rel;
  EXPECT_TRUE(result().groups.empty());
}

TEST_F(ActionTest, HardLinksShareTheKeepersInodeAndTheirGroupsArePruned) {
  s.dup_action = 3;
  search();
  go();
  EXPECT_EQ(inode(tree.at("a/note.txt")), inode(tree.at("b/note.txt")));
  EXPECT_EQ(inode(tree.at("c/big.bin")), inode(tree.at("d/big.bin")));
  EXPECT_EQ(inode(tree.at("d/sub/big copy.bin")), inode(tree.at("d/big.bin")));
  EXPECT_TRUE(result().groups.empty());
}

TEST_F(ActionTest, AFileChangedAfterTheSearchIsSkippedReportedAndUntouched) {
  search();
  // Same size, new content and time: the search's picture no longer holds.
  testing_support::write_file(tree.at("a/note.txt"), "HELLO");
  go();
  EXPECT_TRUE(exists(tree.at("a/note.txt")));
  EXPECT_EQ(testing_support::read_file(tree.at("a/note.txt")), "HELLO");
  EXPECT_TRUE(logged("Aktion fertig: 2 erledigt"));
  EXPECT_FALSE(exists(tree.at("c/big.bin")));
}

// The copy would go while the file it duplicates is no longer what the
// search compared.
TEST_F(ActionTest, ACopyWhoseKeeperChangedAfterTheSearchIsSkipped) {
  for (int action : {0, 2, 3}) {
    SCOPED_TRACE(action);
    make_tree();
    s.dup_action = action;
    search();
    testing_support::write_file(tree.at("b/note.txt"), "HELLO");  // the keeper
    go();
    EXPECT_TRUE(exists(tree.at("a/note.txt")));
    EXPECT_EQ(testing_support::read_file(tree.at("a/note.txt")), "hello");
    EXPECT_NE(inode(tree.at("a/note.txt")), inode(tree.at("b/note.txt")));
    EXPECT_TRUE(logged("Aktion fertig: 2 erledigt, 0 fehlgeschlagen, 1 uebersprungen"));
    // The problems list says the kept file changed, not that it is missing.
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::problems);
    const auto want = std::make_pair(tree.at("a/note.txt"), std::string("err.keep_changed"));
    const auto& listed = ui::core::problems_list();
    EXPECT_NE(std::find(listed.begin(), listed.end(), want), listed.end());
    EXPECT_EQ(ui::core::problem_text("err.keep_changed"), i18n::T("err.keep_changed"));
    EXPECT_NE(ui::core::problem_text("err.keep_changed"), ui::core::problem_text("err.keep_missing"));
    ui::core::ctx.ov = ui::core::Overlay::none;
    logger::reset();
  }
}

TEST_F(ActionTest, LinkingIsRefusedWhenTheResultComparesByName) {
  s.dup_compare = 2;
  search();
  click(ids::action(3));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);
  EXPECT_EQ(s.dup_action, 0);
  // A stored link setting acts as trash here.
  ui::core::ctx.ov = ui::core::Overlay::none;
  s.dup_action = 3;
  paint();
  dupesui::run_action();
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
  paint();
  EXPECT_TRUE(p.has("cf.yes"));
}

TEST_F(ActionTest, AMoveIntoAMarkedFolderOrBelowItIsRefusedAlsoThroughALink) {
  s.dup_action = 1;
  search();
  click(ids::tab(1));
  std::error_code ec;
  std::filesystem::create_directory_symlink(tree.at("e2/inner"), home.path() + "/via", ec);
  ASSERT_FALSE(ec);
  // The message says why: a target is chosen, it is the wrong one.
  for (const std::string& target : {tree.at("e1"), tree.at("e2/inner"), home.path() + "/via"}) {
    ui::core::ctx.ov = ui::core::Overlay::none;
    s.move_dir = target;
    dupesui::run_action();
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message) << target;
    EXPECT_EQ(ui::core::message_text(), i18n::T("act.move_into_marked")) << target;
  }
  EXPECT_TRUE(exists(tree.at("e1")));
  EXPECT_TRUE(exists(tree.at("e2/inner")));
  // A missing target asks for one.
  ui::core::ctx.ov = ui::core::Overlay::none;
  s.move_dir = tree.at("gone");
  dupesui::run_action();
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);
  EXPECT_EQ(ui::core::message_text(), i18n::T("act.move_pick_first"));
}

TEST_F(ActionTest, TheEmptyFoldersTabOffersThreeChoicesAndTrashesTheFolders) {
  s.dup_action = 3;
  search();
  click(ids::tab(1));
  EXPECT_TRUE(p.has(ids::action(2)));
  EXPECT_FALSE(p.has(ids::action(3)));
  go();
  EXPECT_FALSE(exists(tree.at("e1")));
  EXPECT_FALSE(exists(tree.at("e2")));
  EXPECT_TRUE(result().empty_dirs.empty());
  EXPECT_EQ(dupesui::g_screen.tab, dupesui::tab_empty);
}

TEST_F(ActionTest, TheGoButtonAndTheChoiceStayInPlaceWhenTheBarGrowsForAMove) {
  search();
  const gfx::Rect go = p.box(ids::kGo), trash = p.box(ids::action(0));
  click(ids::action(1));
  paint();
  ASSERT_TRUE(p.has(ids::kTarget));
  for (const auto& [id, was] : {std::pair{std::string(ids::kGo), go}, std::pair{ids::action(0), trash}}) {
    const gfx::Rect now = p.box(id);
    EXPECT_FLOAT_EQ(now.x, was.x) << id;
    EXPECT_FLOAT_EQ(now.y, was.y) << id;
  }
  EXPECT_LT(p.box(ids::kTarget).y + p.box(ids::kTarget).h, go.y);
}

TEST_F(ActionTest, NothingMarkedDisablesTheGoButton) {
  search();
  click(ids::kMarkNone);
  EXPECT_FALSE(p.has(ids::kGo));
  dupesui::run_action();
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
}

}  // namespace
}  // namespace dupes_test

namespace dupes_test {
namespace {

// The report, not the disk, says what left: every file stays on disk here,
// so a look at the disk would keep them all.
TEST_F(ActionTest, PruningFollowsTheReportOfTheAction) {
  struct Case {
    const char* name;
    bool empties;                 // a plan of the marked empty folders
    std::vector<uint32_t> done;   // plan indices the report says were done
    std::vector<size_t> members;  // per remaining group
    size_t empty_dirs;
    bool big_group_left = false;  // c/big.bin and d/big.bin, re-marked
  } cases[] = {
      // The plan: a/note.txt, c/big.bin, d/sub/big copy.bin; c/big.bin failed.
      {"done leave, failed stay, a lone member's group goes", false, {0, 2}, {2}, 2, true},
      {"nothing done changes nothing", false, {}, {3, 2}, 2},
      {"all done", false, {0, 1, 2}, {}, 2},
      // The plan: e1, e2.
      {"an empty folder done leaves its tab", true, {1}, {3, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dupesui::reset();
    search();
    const dupesui::Planned planned = dupesui::plan_marked(ops::Kind::trash, c.empties);
    const ops::Plan& plan = planned.plan;
    ASSERT_EQ(plan.items.size(), c.empties ? 2u : 3u);
    ops::Report report;
    report.done_items = c.done;
    report.ok = c.done.size();
    if (!c.empties) {
      report.failed = 1;
      report.problems.emplace_back(plan.items[1].path, "err.fs_permission");
    }
    const int32_t tab = dupesui::g_screen.tab;
    dupesui::prune(planned, report);
    std::vector<size_t> members;
    for (const scan::Group& grp : result().groups) members.push_back(grp.members.size());
    EXPECT_EQ(members, c.members);
    EXPECT_EQ(result().empty_dirs.size(), c.empty_dirs);
    EXPECT_EQ(dupesui::g_screen.tab, tab);
    for (const scan::Found& f : result().found) EXPECT_TRUE(exists(f.path)) << f.path;
    if (c.big_group_left) {
      // Re-marked by the keep rule: the newest stays.
      EXPECT_EQ(result().groups[0].total, 8000u);
      EXPECT_EQ(dupesui::g_screen.model.marked[found_of("c/big.bin")], 1);
      EXPECT_EQ(dupesui::g_screen.model.marked_count, 1u);
    }
  }
}

TEST_F(ActionTest, AResultShownSinceThePlanWasMadeIsNotPruned) {
  search();
  const dupesui::Planned planned = dupesui::plan_marked(ops::Kind::trash, false);
  search();  // a new search's result replaces the one the plan came from
  const auto shown = dupesui::g_screen.model.result;
  ops::Report report;
  report.done_items = {0, 1, 2};
  dupesui::prune(planned, report);
  EXPECT_EQ(dupesui::g_screen.model.result, shown);
  EXPECT_EQ(result().groups.size(), 2u);
}

TEST_F(ActionTest, ACopySkippedByTheActionStaysInItsGroup) {
  search();
  testing_support::write_file(tree.at("a/note.txt"), "HELLO");
  go();
  ASSERT_EQ(result().groups.size(), 1u);
  EXPECT_EQ(result().groups[0].members.size(), 2u);
  EXPECT_EQ(result().found[result().groups[0].members[0]].entry.size, 5u);
}

}  // namespace
}  // namespace dupes_test
