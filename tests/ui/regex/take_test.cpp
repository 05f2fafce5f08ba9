// "Use as rule": the tester's rule appended to the rename rules, and what the
// tester does when the rules are full.
#include <vector>

#include "regex_probe.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "ui/core/mode.h"
#include "ui/core/text_format.h"

namespace regex_test {
namespace {

using TakeTest = RegexTest;

TEST_F(TakeTest, TakenRuleIsTheTestersAndTheTabTurnsToRenameWithTheToast) {
  // Emptied so that rule[0] can only be the taken rule.
  s.rule.clear();
  s.rx_case = true;
  s.rx_ext = true;
  s.rx_all = false;
  click(ids::kTake);
  ASSERT_EQ(s.rule.size(), 1u);
  const renamer::Rule& r = s.rule[0];
  EXPECT_EQ(r.type, renamer::replace);
  EXPECT_TRUE(r.enabled);
  EXPECT_EQ(r.text, s.rx_expr);
  EXPECT_EQ(r.with, s.rx_with);
  EXPECT_TRUE(r.regex);
  // The case flag is stored the other way round: rx_case true becomes icase false.
  EXPECT_FALSE(r.icase);
  EXPECT_FALSE(r.all);
  // With rx_ext on, the rule gets scope 2, the same value that try_name reads back as rx_ext true.
  EXPECT_EQ(r.scope, 2);
  EXPECT_EQ(ui::core::mode(), ui::Mode::rename);
  EXPECT_TRUE(s.advanced);
  EXPECT_EQ(ui::core::ctx.toast.text, i18n::T("rx.taken"));
  EXPECT_NE(ui::core::ctx.save_at, 0u);
}

TEST_F(TakeTest, AFullRuleListTakesNothingSaysSoAndLeavesTheTabAndTheAdvancedFlag) {
  // The rule list shares its limit with the roots, kMaxRoots. Filling it with default rules puts
  // it exactly at the limit, so one more append must be refused; the size, tab and flag below must
  // all stay as before the click.
  s.rule.assign(settings::kMaxRoots, renamer::Rule{});
  click(ids::kTake);
  EXPECT_EQ(s.rule.size(), settings::kMaxRoots);
  EXPECT_EQ(ui::core::mode(), ui::Mode::regex);
  EXPECT_FALSE(s.advanced);
  EXPECT_EQ(ui::core::ctx.toast.text, ui::core::fmt("rules.full", ui::core::count(settings::kMaxRoots)));
}

}  // namespace
}  // namespace regex_test
