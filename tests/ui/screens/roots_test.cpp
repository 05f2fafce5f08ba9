// Where to look: the root list, the folder answer, the subfolder switches
// per mode, and the limit of what the settings file keeps.
#include <cstdlib>

#include "panel_probe.h"
#include "base/paths.h"
#include "ui/core/folder_pick.h"

namespace panel_test {
namespace {

using RootList = PanelTest;

// add_root() compares the path exactly as written, so "/b/" joins "/b" as a third entry. A path
// already in the list leaves the list alone but still sets save_at.
TEST_F(RootList, TheSameFolderTwiceChangesNothingButStillSchedulesTheSave) {
  s.dup_root = {"/a"};
  search::add_root("/b");
  search::add_root("/b");
  search::add_root("/b/");  // written differently: another folder
  EXPECT_EQ(s.dup_root, (std::vector<std::string>{"/a", "/b", "/b/"}));
  // Zeroed so that the non-zero value checked below can only come from the repeated "/a", not from
  // the calls before it.
  ui::core::ctx.save_at = 0;
  search::add_root("/a");
  EXPECT_EQ(s.dup_root.size(), 3u);
  EXPECT_NE(ui::core::ctx.save_at, 0u);
}

// The target list is chosen from s.mode at the moment of the call: 3 fills find_root, 1 fills
// ren_root. Only the rename call reaches a recorder, so calls must hold that single entry.
TEST_F(RootList, TheAnswerGoesToTheModeCurrentWhenItArrives) {
  s.mode = 3;
  search::add_root("/find");
  s.mode = 1;
  search::add_root("/ren");
  EXPECT_EQ(s.find_root, std::vector<std::string>{"/find"});
  EXPECT_EQ(s.ren_root, std::vector<std::string>{"/ren"});
  EXPECT_TRUE(s.dup_root.empty());
  EXPECT_EQ(screens_fake::calls, std::vector<std::string>{"rename.rules_changed"});
}

// Two rounds through the chooser with the same answer: the first appends "/picked", the second
// finds it in the list and leaves the size at 2.
TEST_F(RootList, AddFolderAsksTheChooserAndQorbFolderAnswers) {
  testing_support::ScopedEnv folder("QORB_FOLDER", "/picked");
  s.dup_root = {"/a"};
  click(ids::kRootAdd);
  // A click that started a pick leaves pending or done set. With neither there is no answer to
  // wait for, so the test is skipped instead of failing.
  if (!ui::core::ctx.folder.pending && !ui::core::ctx.folder.done)
    GTEST_SKIP() << "folder picking is still the toolkit's stand-in";
  // Polls until folder_frame() reports that the pick is over. The bound of 50 keeps a pick that
  // never ends from hanging the test.
  for (int i = 0; i < 50 && ui::core::folder_frame(); ++i) {
  }
  EXPECT_EQ(s.dup_root, (std::vector<std::string>{"/a", "/picked"}));
  click(ids::kRootAdd);
  for (int i = 0; i < 50 && ui::core::folder_frame(); ++i) {
  }
  EXPECT_EQ(s.dup_root.size(), 2u);
}

// The ids carry the row's position, not its path: once row 1 is gone, "/three" is reached as
// "root1.del" and "root2.del" no longer exists.
TEST_F(RootList, RemovingTheMiddleRootKeepsTheOrderAndRenumbersTheRows) {
  s.dup_root = {"/one", "/two", "/three"};
  ASSERT_TRUE(has("root2.del"));
  // Measured before the removal, because afterwards the same id belongs to the row that moved up,
  // which must land at this height.
  const float second_row_y = box("root1.del").y;
  click("root1.del");
  EXPECT_EQ(s.dup_root, (std::vector<std::string>{"/one", "/three"}));
  EXPECT_TRUE(has("root1.del"));
  EXPECT_FALSE(has("root2.del"));
  EXPECT_EQ(box("root1.del").y, second_row_y);
  EXPECT_NE(ui::core::ctx.save_at, 0u);
}

// A disabled button leaves no id on the hit map, so p.has() tells enabled from disabled here.
// Adding a folder has to stay possible, or the panel could not leave this state.
TEST_F(RootList, WithoutARootEveryStartButtonIsDisabled) {
  s.dup_root.clear();
  paint();
  EXPECT_FALSE(p.has(ids::kGo));
  EXPECT_FALSE(p.has(ids::kTest));
  EXPECT_FALSE(p.has(ids::kAsJob));
  EXPECT_TRUE(p.has(ids::kRootAdd));
}

// 63 roots are put straight into the record, the 64th goes through add_root() and is kept, and the
// 65th leaves the size at 64.
TEST_F(RootList, The65thRootIsRefusedAndTheButtonDisabledAt64) {
  for (int i = 0; i < 63; ++i) s.dup_root.push_back("/r" + std::to_string(i));
  // Scrolled so that the button lies in the view.
  paint();
  // Seeing the add button here with 63 roots, and the last row's delete button after the 64th,
  // shows that the button's later absence is due to the limit and not to the scroll position.
  for (int i = 0; i < 40; ++i) search::wheel(kPanel.x + 50, kPanel.y + 50, -1);
  paint();
  EXPECT_TRUE(p.has(ids::kRootAdd));
  search::add_root("/r63");
  ASSERT_EQ(s.dup_root.size(), 64u);
  paint();
  EXPECT_TRUE(p.has("root63.del"));
  EXPECT_FALSE(p.has(ids::kRootAdd));
  search::add_root("/r64");
  EXPECT_EQ(s.dup_root.size(), 64u);
}

// Which switch sits under the roots in each mode.
TEST_F(RootList, SubfolderSwitchesByMode) {
  // After painting in this mode, every id in shown must be on the hit map and no id in absent may
  // be.
  struct Case {
    int mode;
    std::vector<std::string> shown, absent;
  } cases[] = {
      {0, {}, {ids::kRenRecursive, ids::kRenDirs, ids::kFindRecursive, ids::kPresetFolders}},
      {1, {ids::kRenRecursive, ids::kRenDirs, ids::kPresetFolders}, {ids::kFindRecursive, ids::kTest}},
      {3, {ids::kFindRecursive, ids::kPresetFolders}, {ids::kRenRecursive, ids::kRenDirs, ids::kTest}},
  };
  s.dup_root = s.ren_root = s.find_root = {"/x"};
  for (const Case& c : cases) {
    s.mode = c.mode;
    paint();
    for (const std::string& id : c.shown) EXPECT_TRUE(p.has(id)) << c.mode << " " << id;
    for (const std::string& id : c.absent) EXPECT_FALSE(p.has(id)) << c.mode << " " << id;
  }
  // One click flips each switch from its default: the recursive ones start on and end off, while
  // ren_dirs starts off and ends on.
  s.mode = 1;
  click(ids::kRenRecursive);
  click(ids::kRenDirs);
  EXPECT_FALSE(s.ren_recursive);
  EXPECT_TRUE(s.ren_dirs);
  s.mode = 3;
  click(ids::kFindRecursive);
  EXPECT_FALSE(s.find_recursive);
}

TEST_F(RootList, DuplicatesSayThatSubfoldersAreAlwaysSearched) {
  s.dup_root = {"/x"};
  paint();
  png("/tmp/sp_mode0.png");
  const gfx::Rect add = p.box(ids::kRootAdd);
  // The line sits 38 below the add button's top, 20 high; it holds ink.
  int ink = 0;
  // Counts the pixels of a 300 x 20 strip that differ from one background pixel 40 to the right of
  // the strip, so the check depends neither on the theme's colours nor on the wording.
  for (float x = add.x; x < add.x + 300; x += 1)
    for (float y = add.y + 38; y < add.y + 58; y += 1)
      if (p.px(x, y) != p.px(add.x + 340, add.y + 48)) ++ink;
  EXPECT_GT(ink, 100);
  s.mode = 3;
  s.find_root = {"/x"};
  paint();
  EXPECT_EQ(p.box(ids::kFindRecursive).y, add.y + 38);
}

// Filtering comes before the default: "gone" and the plain file are dropped, and ren_root, emptied
// by that, gets the home folder just like find_root, which was empty from the start.
TEST_F(RootList, AtStartUpRootsThatAreNoFolderGoAndEmptyListsGetTheHomeFolder) {
  testing_support::TempDir tree;
  testing_support::make_dirs(tree.at("a"));
  testing_support::write_file(tree.at("file"), "x");
  s.dup_root = {tree.at("gone"), tree.at("a"), tree.at("file")};
  s.ren_root = {tree.at("gone")};
  s.find_root.clear();
  search::ensure_default_root();
  EXPECT_EQ(s.dup_root, std::vector<std::string>{tree.at("a")});
  EXPECT_EQ(s.ren_root, std::vector<std::string>{paths::home_dir()});
  EXPECT_EQ(s.find_root, std::vector<std::string>{paths::home_dir()});
  // Without a known home folder an empty list stays empty.
  testing_support::ScopedEnv no_home("HOME", nullptr);
  testing_support::ScopedEnv no_snap_home("SNAP_REAL_HOME", nullptr);
  s.find_root.clear();
  search::ensure_default_root();
  EXPECT_TRUE(s.find_root.empty());
}

}  // namespace
}  // namespace panel_test
