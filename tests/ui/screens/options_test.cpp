// Presets, options, the hit limit, the buttons at the foot and the wheel.
#include "panel_probe.h"
#include "store/settings.h"

namespace panel_test {
namespace {

using criteria::Cond;
using Options = PanelTest;

// A condition that is no preset, for lists in which the preset chips must leave something alone.
// Its unit is 1, not the 2 a new size card starts with.
Cond size_at_least(double kb) {
  Cond c;
  c.field = criteria::Field::size;
  c.op = criteria::Op::atleast;
  c.a = kb;
  c.unit = 1;
  return c;
}

TEST_F(Options, ImagesThenVideosOnAnEmptyListMeanAnyOneIsEnough) {
  s.dup_root = {"/x"};
  // An empty list has nothing to combine, so the switch is missing here as well as with one
  // condition.
  EXPECT_FALSE(has(ids::segment(ids::kAny, 0)));
  click(ids::preset(criteria::images));
  EXPECT_FALSE(s.dup_any);
  EXPECT_FALSE(p.has(ids::segment(ids::kAny, 0)));  // one condition: no all/any switch
  // Only presets are in the list, so the second one turns the flag on; otherwise a file would have
  // to fit both patterns at once.
  click(ids::preset(criteria::videos));
  ASSERT_EQ(s.dup_cond.size(), 2u);
  EXPECT_EQ(s.dup_cond[0].text, criteria::preset(criteria::images).text);
  EXPECT_EQ(s.dup_cond[1].text, criteria::preset(criteria::videos).text);
  EXPECT_TRUE(s.dup_any);
  EXPECT_TRUE(p.has(ids::segment(ids::kAny, 1)));
  // The selected segment is "Any one is enough": it carries the accent outline.
  const gfx::Rect any = p.box(ids::segment(ids::kAny, 1));
  EXPECT_EQ(p.px(any.x + any.w / 2, any.y), p.px(any.x + any.w / 2, any.y + any.h - 1));
  // The chip is a toggle: its preset is in the list, so this click takes it out and leaves the
  // videos.
  click(ids::preset(criteria::images));
  ASSERT_EQ(s.dup_cond.size(), 1u);
  EXPECT_TRUE(s.dup_any);  // removing a preset leaves the flag
}

TEST_F(Options, AnotherKindOfConditionKeepsTheFlagWhenAPresetIsAdded) {
  s.dup_root = {"/x"};
  // With any one enough, an image smaller than the size asked for would pass, so the size
  // condition has to keep the flag off when the videos join.
  s.dup_cond = {criteria::preset(criteria::images), size_at_least(10)};
  click(ids::preset(criteria::videos));
  EXPECT_EQ(s.dup_cond.size(), 3u);
  EXPECT_FALSE(s.dup_any);
}

TEST_F(Options, ANegatedPresetIsAWarningChipThatRemovesIt) {
  s.dup_root = {"/x"};
  Cond c = criteria::preset(criteria::music);
  c.negate = 1;
  s.dup_cond = {c};
  paint();
  const gfx::Rect chip = p.box(ids::preset(criteria::music));
  // Wider than the plain label: it reads "without Music".
  EXPECT_GT(chip.w, ui::core::chip_width(i18n::T("preset.music"), true) + 10);
  // The click takes the condition out altogether; it does not turn it back into the plain preset.
  click(ids::preset(criteria::music));
  EXPECT_TRUE(s.dup_cond.empty());
}

TEST_F(Options, AllFilesRemovesPresetsEvenDisabledOnesAndKeepsTheRest) {
  s.dup_root = {"/x"};
  Cond off = criteria::preset(criteria::images);
  off.enabled = 0;
  // The presets stand on both sides of the size condition, so the removal has to go through the
  // whole list and keep what lies between.
  s.dup_cond = {off, size_at_least(5), criteria::preset(criteria::archives)};
  click(ids::kPresetAll);
  ASSERT_EQ(s.dup_cond.size(), 1u);
  EXPECT_EQ(s.dup_cond[0].field, criteria::Field::size);
}

TEST_F(Options, FoldersOnlyAddsAndRemovesTheFolderCondition) {
  s.mode = 3;
  s.find_root = {"/x"};
  click(ids::kPresetFolders);
  ASSERT_EQ(s.find_cond.size(), 1u);
  EXPECT_EQ(s.find_cond[0].field, criteria::Field::kind);
  EXPECT_EQ(s.find_cond[0].op, criteria::Op::isdir);
  click(ids::kPresetFolders);
  EXPECT_TRUE(s.find_cond.empty());
  // Added once more so that the all-files chip has it to remove: the folder condition counts as a
  // preset there.
  click(ids::kPresetFolders);
  click(ids::kPresetAll);
  EXPECT_TRUE(s.find_cond.empty());
}

TEST_F(Options, ChipsThatWouldAddAreDisabledAt64Conditions) {
  s.dup_root = {"/x"};
  // One below the limit, so the images chip can still add the 64th condition.
  s.dup_cond.assign(63, size_at_least(1));
  click(ids::preset(criteria::images));
  ASSERT_EQ(s.dup_cond.size(), 64u);
  paint();
  EXPECT_TRUE(p.has(ids::preset(criteria::images)));  // removing still works
  EXPECT_FALSE(p.has(ids::preset(criteria::videos)));
  click(ids::preset(criteria::images));
  EXPECT_EQ(s.dup_cond.size(), 63u);
  // Back at 64, this time without a preset among them.
  s.dup_cond.push_back(size_at_least(2));
  // At the end of the list, where the add button would be.
  EXPECT_TRUE(reveal(ids::segment(ids::kHits, 0)));
  // The last of 64 cards has index 63. Finding it shows that the end of the list was painted, so
  // the add button is absent and not merely scrolled out of view.
  EXPECT_TRUE(p.has("cond63.del"));
  EXPECT_FALSE(p.has(ids::kCondAdd));
  s.dup_cond.pop_back();
  EXPECT_TRUE(reveal(ids::kCondAdd));
}

TEST_F(Options, SwitchesSegmentsAndTheSkipListFollowTheEditRule) {
  s.dup_root = {"/x"};
  click(ids::kAdvanced);
  EXPECT_TRUE(s.advanced);
  click(ids::segment(ids::kHits, 3));
  EXPECT_EQ(s.dup_hits, 3);
  click(ids::kEmpties);
  EXPECT_FALSE(s.dup_empty_dirs);
  click(ids::kHidden);
  EXPECT_TRUE(s.dup_hidden);
  click(ids::kVerify);
  EXPECT_TRUE(s.dup_verify);
  click(ids::segment(ids::kCompare, 2));
  EXPECT_EQ(s.dup_compare, 2);
  EXPECT_FALSE(p.has(ids::kVerify));  // only with content comparison
  // Cleared so that a value other than 0 after typing can only come from the edit of the skip
  // list.
  ui::core::ctx.save_at = 0;
  type(ids::kSkip, ".git; build");
  EXPECT_EQ(s.dup_skip, ".git; build");
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  // Rename mode: every edit but the advanced switch reaches the preview.
  s.mode = 1;
  s.ren_root = {"/x"};
  click(ids::kAdvanced);
  // Nothing has been cleared since the start, so this also shows that the edits in mode 0 above
  // recorded no call.
  EXPECT_TRUE(screens_fake::calls.empty());
  click(ids::segment(ids::kHits, 1));
  EXPECT_EQ(s.ren_hits, 1);
  EXPECT_EQ(screens_fake::calls, std::vector<std::string>{"rename.rules_changed"});
}

// What each start button does in each mode, idle and busy.
TEST_F(Options, StartButtonsByModeAndBusyState) {
  struct Case {
    int mode;
    bool busy;
    std::vector<std::pair<std::string, std::string>> clicks;  // id, recorded call
    std::vector<std::string> disabled;
  } cases[] = {
      {0, false, {{"go", "dupes.start"}, {"test", "dupes.test"}, {"asjob", "jobs.send0"}}, {}},
      {0, true, {{"go", "dupes.cancel"}, {"asjob", "jobs.send0"}}, {"test"}},
      {1, false, {{"go", "rename.load"}, {"asjob", "jobs.send1"}}, {"test", "pause"}},
      {1, true, {{"go", "rename.cancel"}, {"asjob", "jobs.send1"}}, {"test"}},
      {3, false, {{"go", "find.start"}, {"asjob", "jobs.send3"}}, {"test", "pause"}},
      {3, true, {{"go", "find.cancel"}, {"asjob", "jobs.send3"}}, {"test"}},
  };
  s.dup_root = s.ren_root = s.find_root = {"/x"};
  for (const Case& c : cases) {
    s.mode = c.mode;
    // The reset comes before the busy flags, which are then raised for the mode under test alone.
    screens_fake::reset();
    screens_fake::dupes_busy = c.mode == 0 && c.busy;
    screens_fake::rename_busy = c.mode == 1 && c.busy;
    screens_fake::find_busy = c.mode == 3 && c.busy;
    paint();
    // The pause button exists only while the mode's own work runs.
    EXPECT_EQ(p.has(ids::kPause), c.busy) << c.mode;
    // The go button has one id for two actions: in mode 0 it records dupes.start when idle and
    // dupes.cancel when busy.
    for (const auto& [id, call] : c.clicks) {
      // Cleared before each click, so comparing the whole list proves one call and no second one.
      screens_fake::calls.clear();
      click(id);
      EXPECT_EQ(screens_fake::calls, std::vector<std::string>{call}) << c.mode << " " << id;
    }
    for (const std::string& id : c.disabled) EXPECT_FALSE(p.has(id)) << c.mode << " " << id;
  }
}

TEST_F(Options, AWheelOverTheFootIsNotConsumed) {
  s.dup_root = {"/x"};
  s.advanced = true;
  // Six cards and the advanced options make the content taller than the view; without that the
  // wheel would have nothing to scroll.
  s.dup_cond.assign(6, size_at_least(1));
  paint();
  const gfx::Rect go = p.box(ids::kGo);
  // Cleared so that the flag tells whether the wheel asked for a new frame.
  ui::core::ctx.dirty = false;
  EXPECT_FALSE(search::wheel(go.x + 10, go.y + 10, -1));
  EXPECT_FALSE(ui::core::ctx.dirty);
  // Taken before the first scroll, so adv.y is the place at offset 0 that both later checks refer
  // to.
  const gfx::Rect adv = p.box(ids::kAdvanced);
  EXPECT_TRUE(search::wheel(kPanel.x + 100, kPanel.y + 100, -1));
  EXPECT_TRUE(ui::core::ctx.dirty);
  paint();
  // One step down moves the content up by 48.
  EXPECT_EQ(p.box(ids::kAdvanced).y, adv.y - 48);
  // Content shorter than the view (find, no conditions): the offset stays 0.
  s.mode = 3;
  s.find_root = {"/x"};
  s.advanced = false;
  paint();
  // Three steps would move the content by 144 if the offset were not limited to the content's
  // height.
  search::wheel(kPanel.x + 100, kPanel.y + 100, -3);
  paint();
  EXPECT_EQ(p.box(ids::kAdvanced).y, adv.y);
}

}  // namespace
}  // namespace panel_test
