// The confirmation each file action asks for: its English text for one file,
// for many and for empty folders, the OK label, and the listed paths with
// the "… and N more" line once more than seven items go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dupes_probe.h"
#include "i18n/i18n.h"
#include "ui/core/text_format.h"

namespace dupes_test {
namespace {

// The text with {1}, {2} and {3} filled in.
std::string filled(std::string text, const std::string& a, const std::string& b, const std::string& c) {
  const std::string args[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const std::string mark = "{" + std::to_string(i + 1) + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
      text.replace(at, mark.size(), args[i]);
  }
  return text;
}

struct Case {
  int action;
  const char* one;
  const char* many;
  const char* dirs;
};

const Case kCases[] = {
    {0, "1 file ({2}) will be moved to the trash. The file marked ★ in its group is kept.",
     "{1} files ({2}) will be moved to the trash. In every group the file marked ★ stays.",
     "{1} empty folders will be moved to the trash."},
    {1, "1 file ({2}) will be moved to {3}. The file marked ★ in its group is kept. You can undo this in the history.",
     "{1} files ({2}) will be moved to {3}. In every group the file marked ★ stays. You can undo this in the history.",
     "{1} empty folders will be moved to {3}."},
    {2,
     "1 file ({2}) will be deleted permanently – without the trash. This cannot be undone. The file marked ★ in its "
     "group is kept.",
     "{1} files ({2}) will be deleted permanently — without the trash. This cannot be undone. In every group the file "
     "marked ★ stays.",
     "{1} empty folders will be deleted permanently."},
    // Empty folders cannot be linked: the link choice confirms a trash there.
    {3,
     "1 file will be replaced by a link to the kept file. Both names stay, the space ({2}) is freed. If you change one "
     "of them afterwards, both change.",
     "{1} files will be replaced by links to the kept file. All names stay, the space ({2}) is freed. If you change "
     "one of them afterwards, all change.",
     "{1} empty folders will be moved to the trash."},
};

class ConfirmTest : public DupesTest {
 protected:
  void SetUp() override {
    DupesTest::SetUp();
    s.move_dir = target.path();
  }
  // A folder of `copies` identical files, the newest last, so copies - 1
  // are marked; returns its path.
  std::string group_in(const std::string& dir, int copies) {
    for (int i = 0; i < copies; ++i) {
      const std::string path = tree.at(dir + "/f" + std::to_string(i) + ".txt");
      testing_support::write_file(path, "same!");
      set_mtime(path, 1600000000 + i);
    }
    return tree.at(dir);
  }
  void search_only(const std::string& root) { s.dup_root = {root}; }
  const ui::core::ConfirmSpec& open(int action, bool folders = false) {
    s.dup_action = action;
    search();
    if (folders) click(ids::tab(1));
    click(ids::kGo);
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
    return ui::core::confirm_state();
  }
  std::string where() const { return ui::core::disp_path(target.path()); }
  TempDir target;
};

// One marked file and nine: the one-file and the plain texts, their labels,
// and seven listed paths with the "… and 2 more" line for nine.
TEST_F(ConfirmTest, OneAndNineMarkedFilesGetTheirTextLabelAndListedPaths) {
  for (int marked : {1, 9}) {
    SCOPED_TRACE(marked);
    search_only(group_in("n" + std::to_string(marked), marked + 1));
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.action);
      const ui::core::ConfirmSpec& spec = open(c.action);
      const std::string n = std::to_string(marked);
      EXPECT_EQ(spec.text, filled(marked == 1 ? c.one : c.many, n, ui::core::bytes_text(5 * marked), where()));
      EXPECT_EQ(spec.ok_label, marked == 1 ? "1 file" : n + " files");
      ASSERT_EQ(spec.items.size(), marked == 1 ? 1u : 8u);
      for (size_t i = 0; i < std::min<size_t>(marked, 7); ++i)
        EXPECT_NE(spec.items[i].find(".txt"), std::string::npos) << i;
      if (marked == 9) {
        EXPECT_EQ(spec.items[7], "… and 2 more");
      }
      ui::core::ctx.ov = ui::core::Overlay::none;
    }
  }
}

TEST_F(ConfirmTest, SevenMarkedFilesHaveNoMoreLineAndEightHaveOneMore) {
  for (int marked : {7, 8}) {
    SCOPED_TRACE(marked);
    // Each count in its own folder so the first group is not found again.
    search_only(group_in("n" + std::to_string(marked), marked + 1));
    const ui::core::ConfirmSpec& spec = open(0);
    if (marked == 7) {
      ASSERT_EQ(spec.items.size(), 7u);
      EXPECT_EQ(spec.items.back().rfind("…", 0), std::string::npos);
    } else {
      ASSERT_EQ(spec.items.size(), 8u);
      EXPECT_EQ(spec.items[7], "… and 1 more");
    }
    ui::core::ctx.ov = ui::core::Overlay::none;
  }
}

TEST_F(ConfirmTest, EmptyFoldersGetTheFolderTextAndLabel) {
  group_in("g", 2);
  testing_support::make_dirs(tree.at("e1"));
  testing_support::make_dirs(tree.at("e2"));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    const ui::core::ConfirmSpec& spec = open(c.action, true);
    EXPECT_EQ(spec.text, filled(c.dirs, "2", "", where()));
    EXPECT_EQ(spec.ok_label, "2 folders");
    EXPECT_EQ(spec.style, c.action == 2 ? ui::core::Style::danger
                          : c.action == 1 ? ui::core::Style::strong
                                          : ui::core::Style::primary);
    EXPECT_EQ(spec.items.size(), 2u);
    ui::core::ctx.ov = ui::core::Overlay::none;
  }
}

}  // namespace
}  // namespace dupes_test
