// Saved searches: saving under a name, loading, overwriting and deleting,
// the picker's mark of a changed setup, editing a job's search, and
// everything read back after a restart.
#include "panel_probe.h"
#include "store/jobs.h"
#include "store/settings.h"

namespace panel_test {
namespace {

using Saved = PanelTest;

// Saves the current setup under name through the dialog.
void save_through_dialog(PanelTest& t, const std::string& name) {
  if (ui::core::ctx.ov != ui::core::Overlay::saved) t.click(ids::kSavedOpen);
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::saved);
  t.type(ids::kSavedName, name);
  t.click(ids::kSavedSave);
}

TEST_F(Saved, SaveLoadOverwriteAndDelete) {
  s.dup_root = {"/photos"};
  s.dup_compare = 1;
  save_through_dialog(*this, "  Photos  ");
  ASSERT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.saved[0].name, "Photos");
  EXPECT_EQ(s.saved[0].mode, 0);
  EXPECT_EQ(s.saved[0].roots, std::vector<std::string>{"/photos"});
  EXPECT_EQ(s.saved[0].compare, 1);
  EXPECT_EQ(s.dup_active, "Photos");
  EXPECT_TRUE(p.has("sv0l"));
  click(ids::kSavedClose);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);

  // The picker names it, and marks a setup that no longer matches.
  EXPECT_EQ(search::active_saved(), 0);
  EXPECT_FALSE(search::setup_differs());
  s.dup_root.push_back("/more");
  s.dup_compare = 2;
  EXPECT_TRUE(search::setup_differs());

  // Load brings the saved setup back.
  click(ids::kSavedOpen);
  EXPECT_EQ(ui::core::focused_id(), ids::kSavedName);
  click("sv0l");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  EXPECT_EQ(s.dup_root, std::vector<std::string>{"/photos"});
  EXPECT_EQ(s.dup_compare, 1);
  EXPECT_FALSE(search::setup_differs());

  // Overwrite stores the current setup in the same entry.
  s.dup_root = {"/elsewhere"};
  click(ids::kSavedOpen);
  click("sv0o");
  ASSERT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.saved[0].roots, std::vector<std::string>{"/elsewhere"});
  EXPECT_FALSE(search::setup_differs());

  // The same name in another mode is another entry; its ids carry the index
  // in the whole list.
  click(ids::kSavedClose);
  s.mode = 3;
  s.find_root = {"/f"};
  save_through_dialog(*this, "Photos");
  ASSERT_EQ(s.saved.size(), 2u);
  EXPECT_TRUE(p.has("sv1d"));
  EXPECT_FALSE(p.has("sv0d"));

  // Deleting the active entry clears the active name.
  click("sv1d");
  EXPECT_EQ(s.saved.size(), 1u);
  EXPECT_EQ(s.find_active, "");
  EXPECT_EQ(s.dup_active, "Photos");
}

TEST_F(Saved, NamesAreTrimmedCutAtACharacterAndNeverEmpty) {
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"  Holiday  ", "Holiday"},
      {std::string(300, 'a'), std::string(200, 'a')},
      {std::string(199, 'b') + "\xc3\xa9", std::string(199, 'b')},  // é would end at byte 201
      {std::string(199, 'c') + " d", std::string(199, 'c')},          // the cut leaves a trailing space
  };
  s.dup_root = {"/x"};
  for (const Case& c : cases) {
    s.saved.clear();
    search::save_as(c.typed);
    ASSERT_EQ(s.saved.size(), 1u) << c.stored;
    EXPECT_EQ(s.saved[0].name, c.stored);
    EXPECT_EQ(s.dup_active, c.stored);
  }
  s.saved.clear();
  search::save_as("    ");
  search::save_as("");
  EXPECT_TRUE(s.saved.empty());
  // The dialog's button is disabled for an empty field.
  click(ids::kSavedOpen);
  type(ids::kSavedName, "");
  EXPECT_FALSE(p.has(ids::kSavedSave));
}

TEST_F(Saved, AFullListDropsTheOldestOfAnyMode) {
  s.dup_root = {"/x"};
  for (int i = 0; i < 100; ++i) {
    SavedSearch old;
    old.name = "old" + std::to_string(i);
    old.mode = i == 0 ? 3 : 0;
    s.saved.push_back(old);
  }
  search::save_as("new");
  ASSERT_EQ(s.saved.size(), 100u);
  EXPECT_EQ(s.saved.front().name, "old1");
  EXPECT_EQ(s.saved.back().name, "new");
}

TEST_F(Saved, LoadingSwitchesOnWhatItNeedsAndFollowsTheMode) {
  SavedSearch r;
  r.name = "Tidy";
  r.mode = 1;
  r.roots = {"/ren"};
  criteria::Cond c;
  c.text = "IMG";
  c.icase = 0;  // needs the advanced options to be seen
  r.conds = {c};
  r.recursive = false;
  r.dirs = true;
  r.rules.resize(2);
  s.saved = {r};
  s.mode = 1;
  click(ids::kSavedPick);  // one candidate: a popup
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  click("popup#0");
  EXPECT_EQ(s.ren_root, std::vector<std::string>{"/ren"});
  EXPECT_EQ(s.rule.size(), 2u);
  EXPECT_FALSE(s.ren_recursive);
  EXPECT_TRUE(s.ren_dirs);
  EXPECT_TRUE(s.advanced);
  EXPECT_EQ(s.ren_active, "Tidy");
  EXPECT_EQ(screens_fake::calls, std::vector<std::string>{"rename.rules_changed"});
  // No saved search in this mode: the picker opens the dialog.
  s.mode = 3;
  click(ids::kSavedPick);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::saved);
}

TEST_F(Saved, CaptureForAnotherModeLeavesTheModeAsItWas) {
  s.find_root = {"/f"};
  s.find_recursive = false;
  s.dup_compare = 2;
  const SavedSearch f = search::capture_for(3, "F");
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(f.mode, 3);
  EXPECT_EQ(f.roots, std::vector<std::string>{"/f"});
  EXPECT_FALSE(f.recursive);
  EXPECT_EQ(f.compare, 0);  // not captured in find
  search::apply_saved(f);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.find_active, "F");
}

TEST_F(Saved, AJobsSearchIsEditedInItsModeAndWrittenBack) {
  jobs::init(&s);
  s.find_root = {"/f"};
  const int64_t id = jobs::add(search::capture_for(3, "Nightly"));
  ASSERT_NE(id, 0);
  search::edit_job(id);
  EXPECT_EQ(s.mode, 3);
  EXPECT_TRUE(has(ids::kJobApply));
  s.mode = 0;
  s.dup_root = {"/d"};
  EXPECT_FALSE(has(ids::kJobApply));  // a find job shows no banner on the duplicates tab
  s.mode = 3;
  s.find_root = {"/changed"};
  click(ids::kJobApply);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(search::g_edit_job, 0);
  ASSERT_NE(jobs::find(id), nullptr);
  EXPECT_EQ(jobs::find(id)->cfg.roots, std::vector<std::string>{"/changed"});
  EXPECT_EQ(jobs::find(id)->cfg.name, "Nightly");
  search::edit_job(id);
  click(ids::kJobNoEdit);
  EXPECT_EQ(search::g_edit_job, 0);
  EXPECT_EQ(s.mode, 3);
  jobs::remove(id);
  search::g_edit_job = id;  // a job that is gone: the banner goes at the next painting
  EXPECT_FALSE(has(ids::kJobApply));
  EXPECT_EQ(search::g_edit_job, 0);
}

TEST_F(Saved, EverythingSurvivesARestart) {
  s.dup_root = {"/photos", "/backup"};
  s.dup_cond = {criteria::preset(criteria::images)};
  s.advanced = true;
  click(ids::kHidden);
  save_through_dialog(*this, "Pictures");
  s.mode = 1;
  s.ren_root = {"/ren"};
  s.rule.resize(1);
  search::save_as("Renames");
  ASSERT_TRUE(settings::save(s));

  Settings back = settings::load();
  ASSERT_EQ(back.saved.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.saved[i].name, s.saved[i].name);
    EXPECT_EQ(settings::signature(back.saved[i]), settings::signature(s.saved[i]));
  }
  EXPECT_EQ(back.dup_root, s.dup_root);
  EXPECT_TRUE(back.dup_hidden);
  EXPECT_EQ(back.dup_active, "Pictures");
  EXPECT_EQ(back.ren_active, "Renames");
  // The panel of the reread record shows the same setup as unchanged.
  s = back;
  s.mode = 0;
  EXPECT_EQ(search::active_saved(), 0);
  EXPECT_FALSE(search::setup_differs());
}

}  // namespace
}  // namespace panel_test
