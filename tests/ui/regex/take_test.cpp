// "Use as rule": the tester's rule handed to the rename screen, and what the
// tester does when the rename screen takes it or refuses it.
#include <vector>

#include "regex_probe.h"
#include "rename/rules.h"
#include "ui/core/mode.h"
#include "ui/screens/rename/rename.h"

namespace ui::core::renameui {
namespace {
std::vector<renamer::Rule> g_handed;
bool g_take = true;
}  // namespace

// Records the rule instead of the rename screen's own, and answers as told.
bool append_rule(const renamer::Rule& rule) {
  g_handed.push_back(rule);
  return g_take;
}

}  // namespace ui::core::renameui

namespace regex_test {
namespace {

namespace renameui = ui::core::renameui;

class TakeTest : public RegexTest {
 protected:
  void SetUp() override {
    RegexTest::SetUp();
    renameui::g_handed.clear();
    renameui::g_take = true;
  }
};

TEST_F(TakeTest, TakenRuleIsTheTestersAndTheTabTurnsToRenameWithTheToast) {
  s.rx_case = true;
  s.rx_ext = true;
  s.rx_all = false;
  click(ids::kTake);
  ASSERT_EQ(renameui::g_handed.size(), 1u);
  const renamer::Rule& r = renameui::g_handed[0];
  EXPECT_EQ(r.type, renamer::replace);
  EXPECT_TRUE(r.enabled);
  EXPECT_EQ(r.text, s.rx_expr);
  EXPECT_EQ(r.with, s.rx_with);
  EXPECT_TRUE(r.regex);
  EXPECT_FALSE(r.icase);
  EXPECT_FALSE(r.all);
  EXPECT_EQ(r.scope, 2);
  EXPECT_EQ(ui::core::mode(), ui::Mode::rename);
  EXPECT_TRUE(s.advanced);
  EXPECT_EQ(ui::core::ctx.toast.text, i18n::T("rx.taken"));
  EXPECT_NE(ui::core::ctx.save_at, 0u);
}

TEST_F(TakeTest, ARefusedRuleLeavesTheTabTheToastAndTheAdvancedFlag) {
  renameui::g_take = false;
  click(ids::kTake);
  EXPECT_EQ(renameui::g_handed.size(), 1u);
  EXPECT_EQ(ui::core::mode(), ui::Mode::regex);
  EXPECT_FALSE(s.advanced);
  EXPECT_NE(ui::core::ctx.toast.text, i18n::T("rx.taken"));
}

}  // namespace
}  // namespace regex_test
