// The find screen's file actions for real on a temp tree: the plan of the
// marks (folders taking their contents), the confirmation texts, trash,
// delete and move with the pruning after each, undo of a move, entries that
// changed after the search, the move target's refusals, and the bar itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "actions_probe.h"
#include "fakes/platform_fake.h"
#include "i18n/i18n.h"
#include "ops/journal.h"
#include "ui/core/folder_pick.h"

namespace find_test {
namespace {

using testing_support::exists;
using testing_support::write_file;

// Gives each test a small real tree whose sizes can be added up by hand: d holds 5 + 10 bytes,
// x.txt 3, y/z.txt 2 and d2/w.txt 1. A test searches first, then marks, then plans or presses the
// go button, because marks are kept by index into the result of the last search. A search has to
// be repeated to see files created later.
class FindActions : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // Comes after the base set-up, which puts the test's own home in place; the journal has to be
    // read with that home.
    ops::reload_journal();
    // d holds 15 bytes of files and a link to a file outside the tree.
    write_file(tree.at("d/a.txt"), "hello");
    write_file(tree.at("d/sub/b.txt"), "1234567890");
    // Lies outside the tree and is reached only through the link d/out. Following the link would
    // add 4 bytes to a sum, and could destroy this file in a delete.
    write_file(outside.at("keep.txt"), "kept");
    std::error_code ec;
    std::filesystem::create_symlink(outside.at("keep.txt"), tree.at("d/out"), ec);
    ASSERT_FALSE(ec);
    write_file(tree.at("x.txt"), "abc");
    write_file(tree.at("y/z.txt"), "zz");
    write_file(tree.at("d2/w.txt"), "w");  // "d2/" shares its start with "d"
  }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Sorted, because a plan follows the order in which the search found things, and that is not
  // fixed between file systems.
  std::vector<std::string> item_rels(const ops::Plan& plan) const {
    std::vector<std::string> out;
    for (const ops::Item& it : plan.items) out.push_back(it.rel);
    return sorted(out);
  }

  // For whatever must not be below the searched tree: the link's target, a link back into the tree
  // and a chosen move target.
  TempDir outside;
};

// A marked folder takes its contents along, so marked entries below it are dropped from the plan.
// In the first case d swallows three of the five marks, which leaves d and x.txt. In the second d
// itself is unmarked, so d/a.txt stands on its own beside d/sub.
TEST_F(FindActions, AnEntryInsideAMarkedFolderGoesWithItAndIsCountedOnce) {
  struct Case {
    std::vector<std::string> marked;
    std::vector<std::string> items;
  } cases[] = {
      {{"d", "d/a.txt", "d/sub", "d/sub/b.txt", "x.txt"}, {"d", "x.txt"}},
      {{"d/sub", "d/sub/b.txt", "d/a.txt"}, {"d/a.txt", "d/sub"}},
      // d2 begins like d but is not below it.
      {{"d", "d2/w.txt"}, {"d", "d2/w.txt"}},
      {{"x.txt"}, {"x.txt"}},
  };
  search();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked.front());
    // mark() only adds marks, so those of the case before are cleared here.
    findui::g_screen.mark.assign(findui::g_screen.res->found.size(), 0);
    mark(c.marked);
    const ops::Plan plan = findui::plan_marked(findui::act_delete);
    EXPECT_EQ(plan.kind, ops::Kind::remove);
    EXPECT_EQ(item_rels(plan), c.items);
    for (const ops::Item& it : plan.items) {
      EXPECT_EQ(it.is_dir, it.tree) << it.path;
      // The inode seen by the search travels with the item; it is what tells a swapped entry from
      // the one found.
      EXPECT_NE(it.seen.ino, 0u) << it.path;
      if (it.is_dir) {
        // A folder's own size is 0 in the plan. What it contains is summed separately by sum_tree.
        EXPECT_EQ(it.size, 0u) << it.path;
      }
    }
  }
  // Items keep the found order.
  findui::g_screen.mark.assign(findui::g_screen.res->found.size(), 1);
  // With everything marked only the topmost entries remain. Strictly rising found indices also
  // rule out an item listed twice.
  const ops::Plan all = findui::plan_marked(findui::act_trash);
  for (size_t i = 1; i < all.items.size(); ++i)
    EXPECT_LT(found_of(all.items[i - 1].rel), found_of(all.items[i].rel));
}

// The sums add up from the fixture's sizes: d is 15, d and y 17, d and x.txt 18, and all four 21.
// In the third case d/a.txt is marked too, but its 5 bytes are already in d. The extra paragraph
// about folders appears only when files are marked beside them, and its wording changes with the
// number of folders.
TEST_F(FindActions, TheConfirmationNamesWhatIsMarkedAndHowMuch) {
  struct Case {
    int action;
    std::vector<std::string> marked;
    const char* text;
    const char* ok;
    std::vector<std::string> items;  // below the tree
  } cases[] = {
      {0, {"d"}, "1 folder (15 B including contents) will be moved to the trash.", "1 folder", {"d/"}},
      {0, {"d", "y"}, "2 folders (17 B including contents) will be moved to the trash.", "2 folders", {"d/", "y/"}},
      {0, {"d", "d/a.txt", "x.txt"},
       "1 folder and 1 file (18 B including contents) will be moved to the trash.\n\n"
       "Including 1 folder – with everything inside it.",
       "1 folder and 1 file", {"d/", "x.txt"}},
      {2, {"d", "y", "x.txt", "d2/w.txt"},
       "2 folders and 2 files (21 B including contents) will be deleted permanently – without the trash. "
       "This cannot be undone.\n\nIncluding 2 folders – each with everything inside it.",
       "2 folders and 2 files", {"d/", "y/", "x.txt", "d2/w.txt"}},
      {0, {"x.txt"}, "1 file (3 B) will be moved to the trash.", "1 file", {"x.txt"}},
      {2, {"x.txt", "y/z.txt"}, "2 files (5 B) will be deleted permanently – without the trash. This cannot be undone.",
       "2 files", {"x.txt", "y/z.txt"}},
  };
  search();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The confirmation of the case before is still open and is closed by hand.
    ui::core::ctx.ov = ui::core::Overlay::none;
    findui::g_screen.mark.assign(findui::g_screen.res->found.size(), 0);
    // Set before mark(), which paints the bar, so that the button is drawn for this action.
    s.find_action = c.action;
    mark(c.marked);
    click(findui::kGoId);
    ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
    const ui::core::ConfirmSpec& spec = ui::core::confirm_state();
    EXPECT_EQ(spec.text, c.text);
    EXPECT_EQ(spec.ok_label, c.ok);
    EXPECT_EQ(spec.title, i18n::T(findui::kActKey[c.action]));
    std::vector<std::string> want;
    // A folder is listed with a slash at its end, unlike the found path, so the expected text is
    // put together here.
    for (const std::string& rel : c.items) want.push_back(tree.path() + "/" + rel);
    EXPECT_EQ(sorted(spec.items), sorted(want));
  }
}

TEST_F(FindActions, EightFilesListSevenPathsAndHowManyMore) {
  for (int i = 0; i < 8; ++i) write_file(tree.at("many/f" + std::to_string(i)), "1");
  search();
  for (int i = 0; i < 8; ++i) mark({"many/f" + std::to_string(i)});
  click(findui::kGoId);
  const ui::core::ConfirmSpec& spec = ui::core::confirm_state();
  // Seven paths and one closing line that counts the rest: 8 - 7 = 1.
  ASSERT_EQ(spec.items.size(), 8u);
  EXPECT_EQ(spec.items.back(), "… and 1 more");
  EXPECT_EQ(spec.text, "8 files (8 B) will be moved to the trash.");
  EXPECT_EQ(spec.ok_label, "8 files");
}

// Summing large folders must not hold up the dialog, so it works against a deadline and the text
// says "≥" when the sum is incomplete.
TEST_F(FindActions, SummingThatRunsOutOfTimeShowsALowerBound) {
  search();
  mark({"d", "x.txt"});
  const ops::Plan plan = findui::plan_marked(findui::act_trash);
  findui::TreeSum sum;
  fake_platform::now_ms = 10000;
  // The clock stands at 10000, one past the deadline of 9999, so nothing in d is added.
  findui::sum_tree(tree.at("d"), sum, 9999, 0);
  EXPECT_TRUE(sum.timed_out);
  EXPECT_EQ(sum.bytes, 0u);
  // Once run out, later folders add nothing even before the deadline.
  findui::sum_tree(tree.at("y"), sum, 20000, 0);
  EXPECT_EQ(sum.bytes, 0u);
  // The 3 B come from x.txt, whose size is in the plan itself. Neither the 15 bytes of d nor the 2
  // of y have been added.
  const ui::core::ConfirmSpec spec = findui::confirm_spec(plan, findui::act_trash, sum);
  EXPECT_EQ(spec.text,
            "1 folder and 1 file (≥ 3 B including contents) will be moved to the trash.\n\n"
            "Including 1 folder – with everything inside it.");
}

TEST_F(FindActions, SummingCountsLinksWithoutFollowingThemAndStopsAtDepth257) {
  struct Case {
    const char* folder;
    uint64_t bytes;
  } cases[] = {
      {"d", 15},         // the link to "kept" adds nothing
      {"missing", 0},    // cannot be listed
      {"y", 2},
  };
  for (const Case& c : cases) {
    findui::TreeSum sum;
    // A folder that cannot be listed counts as 0 and is not taken for a timeout, so no "≥" would
    // be shown for it.
    findui::sum_tree(tree.at(c.folder), sum, 1000, 0);
    EXPECT_EQ(sum.bytes, c.bytes) << c.folder;
    EXPECT_FALSE(sum.timed_out) << c.folder;
  }
  // A file 256 levels down is counted, one 257 levels down is not.
  std::string deep = tree.at("deep");
  // The path grows by one folder per round. The 2 bytes go into the 256th and, after the loop, 6
  // bytes into the 257th, so a walk one level too deep would give 8.
  for (int level = 1; level <= 257; ++level) {
    deep += "/l";
    if (level == 256) write_file(deep + "/in.bin", "12");
  }
  write_file(deep + "/out.bin", "123456");
  findui::TreeSum sum;
  findui::sum_tree(tree.at("deep"), sum, 1000, 0);
  EXPECT_EQ(sum.bytes, 2u);
  // Stopping at the depth limit is not reported as running out of time.
  EXPECT_FALSE(sum.timed_out);
}

// Runs the same marks through trash and then through permanent delete. Both must remove the link
// d/out itself and never what it points to, and both must end with a new, shorter result.
TEST_F(FindActions, AfterTrashOrDeleteTheFolderIsGoneTheLinkTargetStaysAndTheResultIsPruned) {
  for (int action : {0, 2}) {
    SCOPED_TRACE(action);
    // The first pass has removed d and x.txt, so they are created again before the second search.
    if (action == 2) {
      write_file(tree.at("d/a.txt"), "hello");
      write_file(tree.at("d/sub/b.txt"), "1234567890");
      std::error_code ec;
      std::filesystem::create_symlink(outside.at("keep.txt"), tree.at("d/out"), ec);
      write_file(tree.at("x.txt"), "abc");
    }
    s.find_action = action;
    search();
    // Holds on to the old result, so that it can be compared with the new one after the action.
    const auto before = findui::g_screen.res;
    const size_t found_before = before->found.size();
    mark({"d", "d/a.txt", "x.txt"});
    go();
    // Two items, d and x.txt; d/a.txt goes along with d and is not counted.
    EXPECT_TRUE(logged("Aktion (Suchen) gestartet: 2 Dateien"));
    EXPECT_FALSE(exists(tree.at("d")));
    EXPECT_FALSE(exists(tree.at("x.txt")));
    EXPECT_EQ(testing_support::read_file(outside.at("keep.txt")), "kept");
    EXPECT_EQ(sorted(shown()), sorted({"y/z.txt", "y", "d2/w.txt", "d2"}));
    // The marks are cleared and cut to the four entries left. They are matched to entries by
    // index, so both lists must have the same length.
    EXPECT_EQ(findui::g_screen.mark, std::vector<uint8_t>(4, 0));
    EXPECT_TRUE(findui::g_screen.rows_dirty);
    // The search's counters stay; the old result is not changed in place.
    EXPECT_NE(findui::g_screen.res, before);
    EXPECT_EQ(findui::g_screen.res->files, before->files);
    EXPECT_EQ(findui::g_screen.res->dirs, before->dirs);
    EXPECT_EQ(before->found.size(), found_before);
    ui::core::ctx.ov = ui::core::Overlay::none;  // the report
    // Without this the second pass would find the start line logged by the first.
    logger::reset();
  }
  // The home trash as Linux desktops lay it out. Only the first pass put d here.
  const std::string trash = home.path() + "/home/.local/share/Trash/files";
  EXPECT_TRUE(exists(trash + "/d/sub/b.txt"));
  // The link went into the trash as a link.
  EXPECT_TRUE(std::filesystem::is_symlink(trash + "/d/out"));
}

// The filter changes only which rows are shown. Marks belong to the result, so an action takes
// hidden entries too, here two of the three.
TEST_F(FindActions, AnActionCoversMarksOfRowsTheFilterHides) {
  search();
  findui::g_screen.filter = "z.txt";
  mark({"x.txt", "d2/w.txt", "y/z.txt"});
  EXPECT_TRUE(p.has(findui::kGoId));
  EXPECT_EQ(item_rels(findui::plan_marked(findui::act_delete)), sorted({"x.txt", "d2/w.txt", "y/z.txt"}));
  s.find_action = 2;
  go();
  EXPECT_FALSE(exists(tree.at("x.txt")));
  EXPECT_FALSE(exists(tree.at("d2/w.txt")));
  EXPECT_FALSE(exists(tree.at("y/z.txt")));
}

TEST_F(FindActions, AMoveWithoutAUsableTargetAsksForOneAndKeepsTheMarks) {
  s.find_action = 1;
  search();
  mark({"x.txt"});
  // No target, one that does not exist, and one that is a file: each gets the same request to pick
  // a folder.
  for (const std::string& target : {std::string(), tree.at("gone"), tree.at("y/z.txt")}) {
    ui::core::ctx.ov = ui::core::Overlay::none;
    s.move_dir = target;
    click(findui::kGoId);
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message) << target;
    EXPECT_EQ(ui::core::message_text(), i18n::T("act.move_pick_first")) << target;
  }
  // A refusal leaves the marks alone, so the user can pick a target and press the button again.
  EXPECT_EQ(findui::g_screen.mark[found_of("x.txt")], 1);
  EXPECT_TRUE(exists(tree.at("x.txt")));
}

TEST_F(FindActions, AMoveIntoAMarkedFolderOrBelowItIsRefusedAlsoThroughALink) {
  s.find_action = 1;
  search();
  mark({"d", "x.txt"});
  std::error_code ec;
  // The link's own path has nothing in common with d, so comparing the texts of the paths would
  // let it pass; the target has to be resolved first.
  std::filesystem::create_directory_symlink(tree.at("d/sub"), outside.at("via"), ec);
  ASSERT_FALSE(ec);
  // The message says why: a target is chosen, it is the wrong one.
  for (const std::string& target : {tree.at("d"), tree.at("d/sub"), outside.at("via")}) {
    ui::core::ctx.ov = ui::core::Overlay::none;
    s.move_dir = target;
    click(findui::kGoId);
    // Although x.txt could be moved, the whole action is refused, not just the folder.
    EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message) << target;
    EXPECT_EQ(ui::core::message_text(), i18n::T("act.move_into_marked")) << target;
  }
  EXPECT_TRUE(exists(tree.at("d/sub/b.txt")));
  // Beside the marked folder is fine.
  ui::core::ctx.ov = ui::core::Overlay::none;
  // d2 begins with the same letter as d but is not below it, so a plain prefix test would refuse
  // it wrongly.
  s.move_dir = tree.at("d2");
  click(findui::kGoId);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
}

// With the structure kept, an entry lands at the same path below the target as it had below the
// tree. The journal must record exactly that, since the undo works from it.
TEST_F(FindActions, AMoveRecreatingSubfoldersLandsBelowTheTargetIsJournalledAndUndone) {
  TempDir target;
  s.find_action = 1;
  s.move_dir = target.path();
  s.move_structure = false;
  search();
  // Switched on through the bar's control and not in the settings, which proves the control too.
  click(findui::kStructId);
  EXPECT_TRUE(s.move_structure);
  mark({"d/sub", "y/z.txt", "x.txt"});
  click(findui::kGoId);
  // 10 bytes in d/sub, 2 in y/z.txt and 3 in x.txt.
  EXPECT_EQ(ui::core::confirm_state().text,
            "1 folder and 2 files (15 B including contents) will be moved to " + target.path() +
                ". Undo via History.\n\nIncluding 1 folder – with everything inside it.");
  click("cf.yes");
  wait_for_action();
  for (const char* rel : {"d/sub/b.txt", "y/z.txt", "x.txt"})
    EXPECT_TRUE(probe::moved_below(tree.path(), target.path(), rel));
  // Only d/sub was marked, so the rest of d stays behind.
  EXPECT_TRUE(exists(tree.at("d/a.txt")));
  const std::vector<ops::Batch> batches = ops::journal();
  ASSERT_FALSE(batches.empty());
  // The batch just written is the first in the journal.
  const ops::Batch& b = batches.front();
  EXPECT_EQ(b.kind, ops::Kind::move);
  // One pair per item of the plan: d/sub is a single pair, whatever it contains.
  ASSERT_EQ(b.pairs.size(), 3u);
  for (const auto& [from, to] : b.pairs) EXPECT_EQ(to, target.path() + from.substr(tree.path().size()));
  ASSERT_TRUE(ops::start_undo(b.id));
  // The undo runs in the background like the move, so the files can be checked only after it has
  // ended.
  wait_for_action();
  for (const char* rel : {"d/sub/b.txt", "y/z.txt", "x.txt"}) EXPECT_TRUE(exists(tree.at(rel))) << rel;
  EXPECT_EQ(testing_support::read_file(tree.at("d/sub/b.txt")), "1234567890");
}

// What the search saw is what may go: a folder or file put in the place of
// the one found is skipped and left alone.
TEST_F(FindActions, AFolderOrFileSwappedAfterTheSearchIsSkippedNeverRemoved) {
  s.find_action = 2;
  search();
  mark({"d", "x.txt", "y/z.txt"});
  std::error_code ec;
  // Renamed, not deleted: the old folder keeps its inode in use, so the new d cannot be given the
  // same number by chance. The same goes for x.txt below.
  std::filesystem::rename(tree.at("d"), tree.at("d.old"), ec);
  ASSERT_FALSE(ec);
  write_file(tree.at("d/new.txt"), "new");
  std::filesystem::rename(tree.at("x.txt"), tree.at("x.old"), ec);
  ASSERT_FALSE(ec);
  // Size and content match the file found, so only its identity gives the swap away.
  write_file(tree.at("x.txt"), "abc");  // same size, another file
  go();
  // The one done is y/z.txt. A changed entry counts as skipped, not as failed, and does not stop
  // the others.
  EXPECT_TRUE(logged("Aktion fertig: 1 erledigt, 0 fehlgeschlagen, 2 uebersprungen"));
  EXPECT_TRUE(exists(tree.at("d/new.txt")));
  EXPECT_TRUE(exists(tree.at("d.old/sub/b.txt")));
  EXPECT_TRUE(exists(tree.at("x.txt")));
  EXPECT_FALSE(exists(tree.at("y/z.txt")));
  // Each skipped item is reported with its path and the key of the reason.
  const auto& listed = ui::core::problems_list();
  for (const char* rel : {"d", "x.txt"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), std::make_pair(tree.at(rel), std::string("err.fs_changed"))),
              listed.end())
        << rel;
  // What stands at a found path stays listed, the new d too; what left
  // with the old d does not.
  EXPECT_EQ(sorted(shown()), sorted({"d", "x.txt", "y", "d2/w.txt", "d2"}));
}

// Pruning looks at the disk and not at what an action claims to have done: an entry leaves the
// list when nothing stands at its path any more.
TEST_F(FindActions, PruningKeepsWhatStillExistsAndLeavesANewerResultAlone) {
  search();
  const auto first = findui::g_screen.res;
  ASSERT_EQ(::unlink(tree.at("x.txt").c_str()), 0);
  // A dangling link where a file was found still exists.
  ASSERT_EQ(::unlink(tree.at("y/z.txt").c_str()), 0);
  std::error_code ec;
  // The link's target does not exist, so a check that follows links would call this entry gone.
  std::filesystem::create_symlink(tree.at("nowhere"), tree.at("y/z.txt"), ec);
  mark({"d"});
  findui::prune(first);
  EXPECT_EQ(sorted(shown()), sorted({"d/a.txt", "d/sub/b.txt", "d/sub", "d", "y/z.txt", "y", "d2/w.txt", "d2"}));
  // The mark on d is cleared although d itself survives.
  EXPECT_EQ(findui::g_screen.mark, std::vector<uint8_t>(8, 0));
  // Pruning for a result no longer shown changes nothing.
  search();
  mark({"d"});
  const auto second = findui::g_screen.res;
  // Gives the prune something it would drop if it worked on the wrong result; w.txt is gone, yet
  // the list must not change.
  ASSERT_EQ(::unlink(tree.at("d2/w.txt").c_str()), 0);
  findui::prune(first);
  EXPECT_EQ(findui::g_screen.res, second);
  EXPECT_EQ(findui::g_screen.mark[found_of("d")], 1);
}

// The action chosen decides the bar's height: 72 for trash and delete, 106 for a move, whose extra
// row of 34 holds the target and the structure switch.
TEST_F(FindActions, TheBarFollowsTheActionAndItsMoveRow) {
  search();
  EXPECT_EQ(findui::action_bar_height(), 72);
  EXPECT_FALSE(p.has(findui::kGoId));  // nothing marked
  EXPECT_FALSE(p.has(findui::kTargetId));
  mark({"x.txt"});
  EXPECT_TRUE(p.has(findui::kGoId));
  // Cleared first, so that the flag seen below was set by this click.
  ui::core::ctx.dirty = false;
  click(findui::act_id(1));
  EXPECT_EQ(s.find_action, 1);
  EXPECT_TRUE(ui::core::ctx.dirty);
  EXPECT_NE(ui::core::ctx.save_at, 0u);
  EXPECT_EQ(findui::action_bar_height(), 106);
  EXPECT_TRUE(p.has(findui::kTargetId));
  EXPECT_TRUE(p.has(findui::kStructId));
  // The folder chooser's answer becomes the target.
  {
    // The variable answers the folder chooser in place of a dialog. It must be set before the
    // click, and the answer is picked up by folder_frame.
    testing_support::ScopedEnv chosen("QORB_FOLDER", outside.path().c_str());
    click(findui::kTargetId);
    ui::core::folder_frame();
  }
  EXPECT_EQ(s.move_dir, outside.path());
  click(findui::act_id(2));
  EXPECT_EQ(s.find_action, 2);
  EXPECT_FALSE(p.has(findui::kTargetId));
  // A stored action out of range is clamped.
  for (const auto& [stored, title] : {std::pair{-3, "act.trash"}, std::pair{7, "act.delete"}}) {
    // -3 comes out as 0, the trash, and 7 as 2, permanent delete.
    ui::core::ctx.ov = ui::core::Overlay::none;
    s.find_action = stored;
    click(findui::kGoId);
    EXPECT_EQ(ui::core::confirm_state().title, i18n::T(title)) << stored;
  }
}

TEST_F(FindActions, NothingHappensWithoutAResultOrMarksOrWhileAnotherActionRuns) {
  // Called directly, because without marks the bar has no go button to press.
  findui::run_action();
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  search();
  findui::run_action();
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
  mark({"x.txt"});
  click(findui::kGoId);
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::confirm);
  // Another action starts before OK: the plan is refused, nothing removed.
  ops::set_paused(false);
  std::atomic<bool> hold{true};
  // Occupies the single action slot until hold is cleared. The job runs on another thread and
  // refers to hold, so it is atomic, and the job must have ended before the variable goes out of
  // scope.
  ASSERT_TRUE(ops::launch(1, [&hold](ops::Ctx&, ops::Report&) {
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  paint();
  // The confirmation was opened while nothing ran, so whether the slot is free has to be checked
  // again when OK is pressed.
  click("cf.yes");
  EXPECT_FALSE(logged("Aktion (Suchen) gestartet"));
  // Paints the bar alone, without the overlay layer.
  p.base([] { findui::draw_action_bar(bar_rect()); });
  EXPECT_FALSE(p.has(findui::kGoId));  // disabled while an action runs
  hold = false;
  wait_for_action();
  EXPECT_TRUE(exists(tree.at("x.txt")));
  // A refused plan leaves the marks as well as the files.
  EXPECT_EQ(findui::g_screen.mark[found_of("x.txt")], 1);
}

}  // namespace
}  // namespace find_test
