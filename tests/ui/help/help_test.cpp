// The help overlay in the frame: which topic opens, the navigation and the
// next-topic link, scrolling with its clamp, the extras of topic 5 with
// "Use as rule", the sandbox note, the "?" marks and the pixels that tell
// the kinds of lines and the writing direction apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "help_probe.h"
#include "i18n/theme.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/text_format.h"
#include "ui/core/keys.h"
#include "ui/core/mode.h"
#include "ui/core/widgets.h"

namespace {

namespace help = ui::core::help;
using help_probe::HelpProbe;
using ui::core::Overlay;

struct HelpTest : HelpProbe {
  void open(int topic) {
    help::open(topic);
    paint();
  }
};

TEST_F(HelpTest, F1OpensTheTopicOfTheStoredModeAndTheStartTopicForNoMode) {
  struct Case {
    int mode, topic;
  } cases[] = {{0, 2}, {1, 4}, {2, 6}, {3, 1}, {4, 5}, {7, 0}, {-1, 0}, {5, 0}};
  for (const Case& c : cases) {
    ui::core::ctx.ov = Overlay::none;
    s.mode = c.mode;
    EXPECT_EQ(help::topic_for_mode(), c.topic) << "mode " << c.mode;
    help::open(0);
    ui::core::ctx.ov = Overlay::none;
    ui::on_key(ui::key_f1, 0);
    EXPECT_EQ(ov(), Overlay::help);
    EXPECT_EQ(help::topic(), c.topic) << "mode " << c.mode;
  }
}

TEST_F(HelpTest, OpeningClampsTheTopicAndScrollsToTheTop) {
  open(5);
  wheel(-1, 3);
  EXPECT_GT(help::scroll(), 0);
  for (auto [asked, shown] : std::vector<std::pair<int, int>>{{42, 9}, {-3, 0}, {8, 8}}) {
    open(asked);
    EXPECT_EQ(help::topic(), shown);
    EXPECT_EQ(help::scroll(), 0);
  }
}

TEST_F(HelpTest, NavigationAndTheNextLinkChangeTheTopicAndTheLastHasNoLink) {
  open(0);
  for (int i : {3, 9, 1}) {
    wheel(-1, 2);
    click("help.nav" + std::to_string(i));
    EXPECT_EQ(help::topic(), i);
    EXPECT_EQ(help::scroll(), 0);
  }
  for (int i = 1; i < 9; ++i) {
    wheel(-1, 100);  // the link sits below the text
    ASSERT_TRUE(has("help.next")) << "topic " << i;
    click("help.next");
    EXPECT_EQ(help::topic(), i + 1);
    EXPECT_EQ(help::scroll(), 0);
  }
  wheel(-1, 100);
  EXPECT_FALSE(has("help.next")) << "topic 9 links nowhere";
  // Closing keeps the topic; Escape closes like the cross.
  ui::on_key(ui::key_escape, 0);
  EXPECT_EQ(ov(), Overlay::none);
  EXPECT_EQ(help::topic(), 9);
}

TEST_F(HelpTest, TheWheelScrollsOnlyWhileOpenAndThePaintClampsItToTheContent) {
  EXPECT_FALSE(help::wheel(-1));
  EXPECT_EQ(help::scroll(), 0);
  open(5);
  EXPECT_TRUE(help::wheel(-1));
  EXPECT_FLOAT_EQ(help::scroll(), 48);
  EXPECT_TRUE(help::wheel(2));
  EXPECT_FLOAT_EQ(help::scroll(), -48);
  paint();
  EXPECT_EQ(help::scroll(), 0) << "above the top";
  wheel(-1, 200);
  const float end = help::scroll();
  EXPECT_LT(end, 200 * 48.f);
  // The last example card's button is then in view: the content height
  // holds the extras.
  EXPECT_TRUE(has("help.take3"));
  EXPECT_TRUE(has("help.next"));
  wheel(-1, 1);
  EXPECT_FLOAT_EQ(help::scroll(), end);
}

TEST_F(HelpTest, OnlyTheRegexTopicHasTheExampleButtons) {
  for (int t = 0; t < help::kTopicCount; ++t) {
    open(t);
    // Steps of 576 in a view 637 high skip no 32-high button.
    bool any = false;
    for (float last = -1; !any && help::scroll() != last;) {
      for (int k = 0; k < 4; ++k) any = any || has("help.take" + std::to_string(k));
      last = help::scroll();
      wheel(-1, 12);
    }
    EXPECT_EQ(any, t == 5) << "topic " << t;
  }
}

// An example card's button appends its template's rule and takes the user
// to the rename tab; with the rule list full it adds nothing, the toast says
// so and the help stays.
TEST_F(HelpTest, UseAsRuleAppendsTheTemplatesRuleAndSwitchesTabsUnlessTheListIsFull) {
  s.mode = 4;
  s.advanced = false;
  s.rule.clear();
  open(5);
  wheel(-1, 200);
  click("help.take0");
  ASSERT_EQ(s.rule.size(), 1u);
  const renamer::Rule want = renamer::template_rule(0);
  EXPECT_EQ(s.rule[0].type, want.type);
  EXPECT_EQ(s.rule[0].text, want.text);
  EXPECT_EQ(s.rule[0].with, want.with);
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.advanced, want.regex != 0);
  EXPECT_EQ(ov(), Overlay::none);

  s.mode = 4;
  s.advanced = false;
  s.rule.assign(settings::kMaxRoots, renamer::Rule{});
  open(5);
  wheel(-1, 200);
  click("help.take0");
  EXPECT_EQ(s.rule.size(), settings::kMaxRoots);
  EXPECT_EQ(ov(), Overlay::help);
  EXPECT_EQ(s.mode, 4);
  EXPECT_FALSE(s.advanced);
  EXPECT_EQ(ui::core::ctx.toast.text, ui::core::fmt("rules.full", ui::core::count(settings::kMaxRoots)));
}

TEST_F(HelpTest, TheStartTopicShowsTheSandboxNoteOnlyInASnap) {
  open(0);
  wheel(-1, 100);
  EXPECT_FALSE(has("help.perm"));
  setenv("QORB_SIM_SNAP", "1", 1);
  open(0);
  wheel(-1, 100);
  ASSERT_TRUE(has("help.perm"));
  click("help.perm");
  EXPECT_EQ(ov(), Overlay::perm);
  EXPECT_EQ(ui::core::notice::missing_count(), 2);
}

// The duplicates panel titles its sections 1 and 3 with topic 2 and
// section 2 with topic 3; each mark has its own id, and a click goes
// through the mode table's help entry.
TEST_F(HelpTest, HelpMarksHaveTheirOwnIdsAndOpenThroughTheModeTable) {
  s.mode = 0;
  paint();
  std::vector<std::string> of2;
  for (const auto& [id, r] : hits())
    if (id.rfind("help.mark2@", 0) == 0) of2.push_back(id);
  ASSERT_EQ(of2.size(), 2u);
  EXPECT_NE(of2[0], of2[1]);

  static int opened = -1;
  ui::screens().help.open = [](int topic) { opened = topic; };
  click(of2[0]);
  EXPECT_EQ(opened, 2);
  ui::screens() = real_screens;
  std::string of3;
  for (const auto& [id, r] : hits())
    if (id.rfind("help.mark3@", 0) == 0) of3 = id;
  ASSERT_FALSE(of3.empty());
  click(of3);
  EXPECT_EQ(ov(), Overlay::help);
  EXPECT_EQ(help::topic(), 3);
}

TEST_F(HelpTest, TheShownRowIsAccentFilledAndTheSafetyHeadingIsInTheWarningColour) {
  open(8);
  const gfx::Rect row = box("help.nav8");
  EXPECT_EQ(px(row.x + 2, row.y + 3), theme::palette().accent);
  // The heading's first letter: some pixel of the title line in the warning
  // colour, none in the strong text colour.
  const float numw = gfx::text_width("9", theme::font::step, true) + 14;
  int warning = 0, strong = 0;
  for (float y = 92; y < 126; ++y)
    for (float x = help_probe::kTextX + numw; x < help_probe::kTextX + numw + 200; ++x) {
      warning += px(x, y) == theme::palette().warning;
      strong += px(x, y) == theme::palette().text_strong;
    }
  EXPECT_GT(warning, 20);
  EXPECT_EQ(strong, 0);
}

// Shortcuts are bullet lines: a square at the left of the column, or at
// the right in a right-to-left language, where the next link starts at the
// left with its arrow first.
TEST_F(HelpTest, BulletsAndTheNextLinkFollowTheWritingDirection) {
  const uint32_t dim = theme::palette().text_dim;
  const float sy = help_probe::kBodyTop + 11;
  open(9);
  EXPECT_EQ(px(help_probe::kTextX + 8, sy), dim);
  EXPECT_NE(px(help_probe::kTextX + help_probe::kTextW - 10, sy), dim);
  open(0);
  wheel(-1, 100);
  const gfx::Rect ltr = box("help.next");
  EXPECT_GT(ltr.x, help_probe::kTextX + help_probe::kTextW / 2);

  i18n::set_language("ar");
  open(9);
  EXPECT_EQ(px(help_probe::kTextX + help_probe::kTextW - 10, sy), dim);
  EXPECT_NE(px(help_probe::kTextX + 8, sy), dim);
  open(0);
  wheel(-1, 100);
  const gfx::Rect rtl = box("help.next");
  EXPECT_LT(rtl.x, help_probe::kTextX + 2);
  i18n::set_language("en");
}

}  // namespace
