// The confirmation each file action asks for: its English text for one file,
// for many and for empty folders, the OK label, and the listed paths with
// the "… and N more" line once more than seven items go.
#include <gtest/gtest.h>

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
    {1, "1 file ({2}) will be moved to {3}. The file marked ★ in its group is kept. Undo via the log.",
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
  // One group of `copies` identical files plus two empty folders; the
  // newest copy stays, so copies - 1 are marked.
  void make_group(int copies) {
    for (int i = 0; i < copies; ++i) {
      const std::string path = tree.at("g/f" + std::to_string(i) + ".txt");
      testing_support::write_file(path, "same!");
      set_mtime(path, 1600000000 + i);
    }
    testing_support::make_dirs(tree.at("e1"));
    testing_support::make_dirs(tree.at("e2"));
  }
  const ui::core::ConfirmSpec& open(int action, bool folders = false) {
    s.dup_action = action;
    search();
    if (folders) click(ids::tab(1));
    click(ids::kGo);
    EXPECT_EQ(ui::core::g_ov, ui::core::Overlay::confirm);
    return ui::core::confirm_state();
  }
  std::string where() const { return ui::core::disp_path(target.path()); }
  TempDir target;
};

TEST_F(ConfirmTest, OneMarkedFileGetsTheOneFileTextAndLabel) {
  make_group(2);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    const ui::core::ConfirmSpec& spec = open(c.action);
    EXPECT_EQ(spec.text, filled(c.one, "1", ui::core::bytes_text(5), where()));
    EXPECT_EQ(spec.ok_label, "1 file");
    ASSERT_EQ(spec.items.size(), 1u);
    EXPECT_EQ(spec.items[0], ui::core::disp_path(tree.at("g/f0.txt")));
    ui::core::g_ov = ui::core::Overlay::none;
  }
}

TEST_F(ConfirmTest, NineMarkedFilesListSevenPathsAndTheMoreLine) {
  make_group(10);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    const ui::core::ConfirmSpec& spec = open(c.action);
    EXPECT_EQ(spec.text, filled(c.many, "9", ui::core::bytes_text(45), where()));
    EXPECT_EQ(spec.ok_label, "9 files");
    ASSERT_EQ(spec.items.size(), 8u);
    for (size_t i = 0; i < 7; ++i) EXPECT_NE(spec.items[i].find(".txt"), std::string::npos) << i;
    EXPECT_EQ(spec.items[7], "… and 2 more");
    // All eight rows are painted inside the dialog.
    paint();
    EXPECT_TRUE(p.has("cf.yes"));
    ui::core::g_ov = ui::core::Overlay::none;
  }
}

TEST_F(ConfirmTest, SevenMarkedFilesHaveNoMoreLineAndEightHaveOneMore) {
  for (int marked : {7, 8}) {
    SCOPED_TRACE(marked);
    // Each count in its own folder so the first group is not found again.
    s.dup_root = {tree.at("n" + std::to_string(marked))};
    for (int i = 0; i <= marked; ++i) {
      const std::string path = tree.at("n" + std::to_string(marked) + "/f" + std::to_string(i) + ".txt");
      testing_support::write_file(path, "same" + std::to_string(marked));
      set_mtime(path, 1600000000 + i);
    }
    const ui::core::ConfirmSpec& spec = open(0);
    if (marked == 7) {
      ASSERT_EQ(spec.items.size(), 7u);
      EXPECT_EQ(spec.items.back().rfind("…", 0), std::string::npos);
    } else {
      ASSERT_EQ(spec.items.size(), 8u);
      EXPECT_EQ(spec.items[7], "… and 1 more");
    }
    ui::core::g_ov = ui::core::Overlay::none;
  }
}

TEST_F(ConfirmTest, EmptyFoldersGetTheFolderTextAndLabel) {
  make_group(2);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.action);
    const ui::core::ConfirmSpec& spec = open(c.action, true);
    EXPECT_EQ(spec.text, filled(c.dirs, "2", "", where()));
    EXPECT_EQ(spec.ok_label, "2 folders");
    EXPECT_EQ(spec.style, c.action == 2 ? ui::core::Style::danger
                          : c.action == 1 ? ui::core::Style::strong
                                          : ui::core::Style::primary);
    EXPECT_EQ(spec.items.size(), 2u);
    ui::core::g_ov = ui::core::Overlay::none;
  }
}

}  // namespace
}  // namespace dupes_test
