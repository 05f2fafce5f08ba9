// A move's target against its folder items on a real tree: the folder
// itself, below it, through a link, and names that only begin alike.
#include "ui/core/move_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(MoveTarget, ATargetInsideAMovedFolderIsFoundAfterLinksAreResolved) {
  TempDir tree;
  testing_support::make_dirs(tree.at("d/sub"));
  testing_support::make_dirs(tree.at("d2"));
  testing_support::write_file(tree.at("f"), "x");
  std::error_code ec;
  std::filesystem::create_directory_symlink(tree.at("d/sub"), tree.at("via"), ec);
  ASSERT_FALSE(ec);
  std::filesystem::create_directory_symlink(tree.at("d"), tree.at("d_link"), ec);
  ASSERT_FALSE(ec);
  struct Case {
    const char* dest;
    const char* item;
    bool is_dir;
    bool inside;
  } cases[] = {
      {"d", "d", true, true},
      {"d/sub", "d", true, true},
      {"d/sub/", "d", true, true},
      {"via", "d", true, true},        // a link into the folder
      {"d/sub", "d_link", true, true},  // the folder named through a link
      {"d2", "d", true, false},         // begins like d, is not below it
      {"d", "d/sub", true, false},      // above the folder is fine
      {"d", "f", false, false},         // files hold nothing
      {"gone", "d", true, false},       // unresolvable: compared as written
      {"d/gone", "d", true, true},
  };
  for (const Case& c : cases) {
    ops::Plan plan;
    plan.kind = ops::Kind::move;
    plan.dest = tree.at(c.dest);
    ops::Item item;
    item.path = tree.at(c.item);
    item.is_dir = c.is_dir;
    plan.items.push_back(item);
    EXPECT_EQ(ui::core::target_in_moved_folder(plan), c.inside) << c.dest << " / " << c.item;
  }
}

}  // namespace
