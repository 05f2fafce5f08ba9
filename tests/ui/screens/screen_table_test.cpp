// The table of modes: the stored integers, one row per mode with its tab,
// help topic and panel, and the order of the tabs.
#include "ui/screens/screen_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/i18n.h"

namespace {

using ui::Mode;

TEST(ModeTable, EachModeKeepsItsStoredIntegerAndHasItsOwnRow) {
  struct Case {
    Mode mode;
    int stored;  // what the settings file holds
    const char* tab_key;
    int help_topic;
    bool with_panel;
  } cases[] = {
      {Mode::dupes, 0, "mode.dupes", 2, true}, {Mode::rename, 1, "mode.rename", 4, true},
      {Mode::jobs, 2, "mode.jobs", 6, false},  {Mode::find, 3, "mode.find", 1, true},
      {Mode::regex, 4, "mode.regex", 5, false},
  };
  i18n::set_language("en");
  for (const Case& c : cases) {
    const ui::ScreenRow& r = ui::row(c.mode);
    SCOPED_TRACE(c.tab_key);
    EXPECT_EQ(static_cast<int>(c.mode), c.stored);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(std::string(r.tab_key), c.tab_key);
    EXPECT_NE(std::string(i18n::T(r.tab_key)), c.tab_key);  // a key the catalogue knows
    EXPECT_EQ(r.help_topic, c.help_topic);
    EXPECT_EQ(r.with_panel, c.with_panel);
    EXPECT_TRUE(r.draw_base);
    EXPECT_TRUE(r.mouse_up);  // every release can end a drag of the duplicates list
    EXPECT_EQ(r.start != nullptr, c.with_panel);  // the panel's start button
  }
}

TEST(ModeTable, TheTabsHoldEveryModeOnceAndNextModeWalksThemRound) {
  const ui::ScreenTable& t = ui::screens();
  const std::vector<Mode> order(std::begin(t.order), std::end(t.order));
  EXPECT_EQ(order, (std::vector<Mode>{Mode::find, Mode::dupes, Mode::rename, Mode::regex, Mode::jobs}));
  Mode m = Mode::find;
  std::vector<Mode> walked;
  for (int i = 0; i < ui::kModeCount; ++i) {
    walked.push_back(m);
    m = ui::next_mode(m);
  }
  EXPECT_EQ(walked, order);
  EXPECT_EQ(m, Mode::find);  // round again after the last
}

TEST(ModeTable, AStoredModeOutsideTheEnumCountsAsTheNearest) {
  for (auto [stored, mode] : {std::pair{-3, Mode::dupes}, {0, Mode::dupes}, {3, Mode::find}, {4, Mode::regex},
                              {9, Mode::regex}})
    EXPECT_EQ(ui::core::to_mode(stored), mode) << stored;
}

}  // namespace
