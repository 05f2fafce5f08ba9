// The file actions for real on a temp tree: trash, move keeping the
// structure, delete and hard link, with the pruning after each; files that
// changed after the search; the refusals of the action bar.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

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
  for (const char* rel : kMarked) {
    EXPECT_FALSE(exists(tree.at(rel))) << rel;
    EXPECT_TRUE(exists(target.path() + "/" + rel)) << rel;
  }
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
  for (const std::string& target : {tree.at("e1"), tree.at("e2/inner"), home.path() + "/via"}) {
    ui::core::ctx.ov = ui::core::Overlay::none;
    s.move_dir = target;
    dupesui::run_action();
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message) << target;
  }
  EXPECT_TRUE(exists(tree.at("e1")));
  EXPECT_TRUE(exists(tree.at("e2/inner")));
  // A missing target says the same.
  ui::core::ctx.ov = ui::core::Overlay::none;
  s.move_dir = tree.at("gone");
  dupesui::run_action();
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);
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

TEST_F(ActionTest, PruningDropsACopyMovedAwayByHandAndAGroupLeftWithOneMember) {
  search();
  std::filesystem::remove(tree.at("a/note.txt"));
  std::filesystem::remove(tree.at("d/sub/big copy.bin"));
  dupesui::prune();
  ASSERT_EQ(result().groups.size(), 1u);
  EXPECT_EQ(result().groups[0].members.size(), 2u);
  EXPECT_EQ(result().groups[0].total, 8000u);
  // Re-marked by the keep rule: the newest stays.
  EXPECT_EQ(dupesui::g_screen.model.marked[found_of("c/big.bin")], 1);
  EXPECT_EQ(dupesui::g_screen.model.marked_count, 1u);
}

}  // namespace
}  // namespace dupes_test
