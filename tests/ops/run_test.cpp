/*
 * Runs small plans against throwaway directories and checks the report, the disk and the journal
 * together. An item records what was seen of its path when it was built; the disk is then altered
 * between planning and running, so the re-check decides what may still be touched. An item that no
 * longer matches counts as skipped, an operation that cannot be done as failed, and both add a
 * problem until the list is full. Moves and renames that changed something also leave a journal
 * batch, whose id start_undo takes to reverse them. Items must therefore be built after the setup
 * and before the change under test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "ops/dupes_model.h"
#include "ops/journal.h"
#include "ops/ops_fixture.h"
#include "ops/plan.h"
#include "search/job.h"
#include "search/scan.h"
#include "support/root.h"
#include "support/temp_dir.h"

namespace {

using ops_fixture::file_item;
using ops_fixture::names_in;
using ops_fixture::rename_item;
using ops_fixture::Sandbox;
using testing_support::exists;
using testing_support::in_child_as_nobody;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::set_mtime;
using testing_support::TempDir;
using testing_support::write_file;

// Describes a link itself, not its target. A path that does not exist leaves the struct zeroed,
// since the result of the call is not checked.
struct stat lstat_of(const std::string& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st;
}

// Takes the snapshot at the moment of the call, so the folder has to exist by then. With tree
// false the item stands for a folder that holds nothing but empty folders; with tree true its
// contents may go along.
ops::Item dir_item(const std::string& path, bool tree) {
  ops::Item it;
  it.path = path;
  it.seen = ops_fixture::seen_now(path);
  it.is_dir = 1;
  it.tree = tree ? 1 : 0;
  it.rel = fsops::base(path);
  return it;
}

// dest may stay empty for kinds that do not need a target folder; renames carry their target in
// each item.
ops::Plan plan_of(ops::Kind kind, std::vector<ops::Item> items, const std::string& dest = "") {
  ops::Plan p;
  p.kind = kind;
  p.items = std::move(items);
  p.dest = dest;
  return p;
}

// Gives the text without the path. An index past the end gives "", so a failing check can print it
// even when nothing was listed.
std::string problem_of(const ops::Report& r, std::size_t i = 0) {
  return i < r.problems.size() ? r.problems[i].second : "";
}

// --- re-checks ---

TEST(RunPlan, AFileChangedOrGoneSincePlanningIsSkippedAndLeftAlone) {
  // Every case runs for remove, move and hardlink, since the re-check has to come out the same
  // whatever would follow it.
  struct Case {
    const char* what;
    std::function<void(Sandbox&)> change;  // after planning
    std::string keep;                      // relative to the sandbox; "" none
    const char* problem;                   // "" when the item is acted on
  };
  const Case cases[] = {
      {"unchanged", [](Sandbox&) {}, "keep", ""},
      {"grew", [](Sandbox& s) { write_file(s.at("dup"), "same bytes, and more"); }, "keep", "err.fs_changed"},
      {"same size, new time", [](Sandbox& s) { set_mtime(s.at("dup"), 1000); }, "keep", "err.fs_changed"},
      {"now a folder",
       [](Sandbox& s) {
         ::unlink(s.at("dup").c_str());
         make_dirs(s.at("dup"));
       },
       "keep", "err.fs_changed"},
      {"now a link",
       [](Sandbox& s) {
         ::unlink(s.at("dup").c_str());
         // The link leads to a file with the very same bytes, so a check that followed it would
         // find matching contents.
         ASSERT_EQ(::symlink(s.at("keep").c_str(), s.at("dup").c_str()), 0);
       },
       "keep", "err.fs_changed"},
      {"gone", [](Sandbox& s) { ::unlink(s.at("dup").c_str()); }, "keep", "err.fs_notfound"},
      {"kept copy gone", [](Sandbox& s) { ::unlink(s.at("keep").c_str()); }, "keep", "err.keep_missing"},
      {"kept copy now a folder",
       [](Sandbox& s) {
         ::unlink(s.at("keep").c_str());
         make_dirs(s.at("keep"));
       },
       "keep", "err.keep_missing"},
      {"kept copy is the item", [](Sandbox&) {}, "dup", "err.keep_missing"},
      {"kept copy is the item through a linked folder", [](Sandbox&) {}, "linked/dup", "err.keep_missing"},
      {"kept copy is another hard link of the item", [](Sandbox&) {}, "hard", ""},
  };
  for (ops::Kind kind : {ops::Kind::remove, ops::Kind::move, ops::Kind::hardlink}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(static_cast<int>(kind)));
      Sandbox s;
      write_file(s.at("keep"), "same bytes");
      write_file(s.at("dup"), "same bytes");
      // The link points to the sandbox itself, so linked/dup is a second spelling of dup.
      // Comparing path strings would take it for another copy, and acting on dup would take the
      // kept copy with it.
      ASSERT_EQ(::symlink(s.t.path().c_str(), s.at("linked").c_str()), 0);
      // A hard link is a separate name for the same inode, so the bytes survive the removal of dup
      // and the item is accepted. It is made before file_item, because linking moves the status
      // time of dup.
      ASSERT_EQ(::link(s.at("dup").c_str(), s.at("hard").c_str()), 0);
      ops::Plan p = plan_of(kind, {file_item(s.at("dup"), s.at(c.keep))}, s.at("dest"));
      c.change(s);
      // Stays empty when dup is gone, and then there are no contents to compare after the run.
      std::string before = exists(s.at("dup")) ? read_file(s.at("dup")) : "";
      ops::Report r = ops::run_blocking(p);
      EXPECT_EQ(r.kind, kind);
      // An empty problem text marks the cases in which the item is acted on.
      if (*c.problem == 0) {
        EXPECT_EQ(r.ok, 1u);
        // "same bytes" is 10 bytes long, and the size is counted for all three kinds.
        EXPECT_EQ(r.bytes, 10u);
        EXPECT_TRUE(r.problems.empty()) << problem_of(r);
        continue;
      }
      EXPECT_EQ(r.ok, 0u);
      EXPECT_EQ(r.failed, 0u);
      EXPECT_EQ(r.skipped, 1u);
      EXPECT_EQ(r.bytes, 0u);
      ASSERT_EQ(r.problems.size(), 1u);
      EXPECT_EQ(r.problems[0].first, s.at("dup"));
      EXPECT_EQ(r.problems[0].second, c.problem);
      if (!before.empty()) {
        EXPECT_EQ(read_file(s.at("dup")), before);
      }
      // A move whose only item is skipped may not even create its target folder.
      EXPECT_FALSE(exists(s.at("dest")));
      EXPECT_EQ(r.batch, 0);
    }
  }
}

// The duplicates of one search, as the selection model plans them: keep.jpg
// is the newest and stays, a.jpg and b.jpg are marked.
struct DupeTree {
  // Declared first and so destroyed last: the folder outlives the result and the model that refer
  // to files in it.
  Sandbox s;
  std::shared_ptr<scan::Result> result;
  dupes::Model model;
  DupeTree() {
    write_file(s.at("tree/a.jpg"), "same photo bytes");
    write_file(s.at("tree/b.jpg"), "same photo bytes");
    write_file(s.at("tree/keep.jpg"), "same photo bytes");
    // The times are set before the search because setting them also moves the status time; done
    // later, it would make every file look changed. With 1700000000 against 1600000000, keep.jpg
    // is the newest.
    set_mtime(s.at("tree/a.jpg"), 1600000000);
    set_mtime(s.at("tree/b.jpg"), 1600000000);
    set_mtime(s.at("tree/keep.jpg"), 1700000000);
    scan::Options o;
    o.roots = {s.at("tree")};
    o.mode = 0;
    o.recursive = 1;
    o.threads = 0;
    result = std::make_shared<scan::Result>(scan::run_blocking(o, nullptr, {}));
    model.set(result, dupes::newest);
    // Status times move in clock ticks: a change right after the search must
    // land in a later one to be seen.
    ::usleep(30000);
  }
};

// Rewrites path with bytes and gives it back its modification time: only
// the status time (and with a new inode the inode) tells.
void rewrite_keeping_time(const std::string& path, const std::string& bytes, bool new_inode) {
  // Read before anything is written, since the times to restore are lost after that.
  struct stat before = lstat_of(path);
  // With new_inode the bytes go to path.new, which is then renamed over path. The old file still
  // exists while the new one is created, so the two inode numbers must differ.
  std::string target = new_inode ? path + ".new" : path;
  write_file(target, bytes);
  if (new_inode) {
    ASSERT_EQ(::rename(target.c_str(), path.c_str()), 0);
  }
  // utimensat wants the access time first and the modification time second. The call itself sets
  // the status time to now, which cannot be put back this way.
  struct timespec t[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), t, AT_SYMLINK_NOFOLLOW), 0);
  if (new_inode) {
    ASSERT_NE(lstat_of(path).st_ino, before.st_ino);
  }
}

TEST(RunPlan, ADuplicateIsActedOnOnlyWhileItAndItsKeptCopyAreWhatTheSearchSaw) {
  struct Case {
    const char* what;
    std::function<void(const DupeTree&)> change;  // after planning
    const char* problem;  // for a.jpg; "" when it is acted on
  };
  // "SAME PHOTO BYTES" and "same photo bytes" are both 16 bytes long, so size gives nothing away
  // in those cases; one replacement even has equal bytes and differs by its inode alone.
  const Case cases[] = {
      {"nothing changed", [](const DupeTree&) {}, ""},
      {"keeper rewritten", [](const DupeTree& d) { write_file(d.s.at("tree/keep.jpg"), "other photo bytes"); },
       "err.keep_changed"},
      {"keeper rewritten, time restored",
       [](const DupeTree& d) { rewrite_keeping_time(d.s.at("tree/keep.jpg"), "SAME PHOTO BYTES", false); },
       "err.keep_changed"},
      {"keeper truncated", [](const DupeTree& d) { ASSERT_EQ(::truncate(d.s.at("tree/keep.jpg").c_str(), 0), 0); },
       "err.keep_changed"},
      {"keeper replaced by a new inode",
       [](const DupeTree& d) { rewrite_keeping_time(d.s.at("tree/keep.jpg"), "same photo bytes", true); },
       "err.keep_changed"},
      {"item replaced by a new inode of equal size and time",
       [](const DupeTree& d) { rewrite_keeping_time(d.s.at("tree/a.jpg"), "SAME PHOTO BYTES", true); },
       "err.fs_changed"},
      {"item rewritten in place, time restored",
       [](const DupeTree& d) { rewrite_keeping_time(d.s.at("tree/a.jpg"), "SAME PHOTO BYTES", false); },
       "err.fs_changed"},
  };
  for (ops::Kind kind : {ops::Kind::remove, ops::Kind::move, ops::Kind::hardlink}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(static_cast<int>(kind)));
      DupeTree d;
      ops::Plan p = d.model.plan(kind, false);
      p.dest = d.s.at("dest");
      ASSERT_EQ(p.items.size(), 2u);
      // Pins the order of the items, which the later look at problems[0] relies on.
      ASSERT_EQ(p.items[0].path, d.s.at("tree/a.jpg"));
      c.change(d);
      // Read after the change, so the comparison below tests what the run did and not what the
      // case did.
      std::string a_before = read_file(d.s.at("tree/a.jpg"));
      ops::Report r = ops::run_blocking(p);
      bool keeper_changed = std::string(c.problem) == "err.keep_changed";
      bool acted = *c.problem == 0;
      // b.jpg shares the keeper, so it goes wherever a keeper change stops a.jpg.
      EXPECT_EQ(r.ok, acted ? 2u : keeper_changed ? 0u : 1u);
      // ok and skipped add up to the two items: 2 + 0 when nothing changed, 0 + 2 for a changed
      // keeper, 1 + 1 when only a.jpg changed.
      EXPECT_EQ(r.skipped, acted ? 0u : keeper_changed ? 2u : 1u);
      EXPECT_EQ(r.failed, 0u);
      if (acted) continue;
      // Guards the index below. ADD_FAILURE records the miss and lets the remaining cases run.
      if (r.problems.empty()) {
        ADD_FAILURE() << "no problem listed";
        continue;
      }
      EXPECT_EQ(r.problems[0], std::make_pair(d.s.at("tree/a.jpg"), std::string(c.problem)));
      EXPECT_EQ(read_file(d.s.at("tree/a.jpg")), a_before);
      // Equal inodes would mean that a.jpg had been replaced by a link to the keeper in spite of
      // the problem.
      EXPECT_NE(lstat_of(d.s.at("tree/a.jpg")).st_ino, lstat_of(d.s.at("tree/keep.jpg")).st_ino);
    }
  }
}

TEST(RunPlan, LinkingSeveralDuplicatesToOneKeeperIsNotTakenForAChangeOfIt) {
  // Every link adds a name to the kept file and so moves its status time.
  DupeTree d;
  ops::Report r = ops::run_blocking(d.model.plan(ops::Kind::hardlink, false));
  EXPECT_EQ(r.ok, 2u) << problem_of(r);
  // Three names for one inode: keep.jpg, a.jpg and b.jpg.
  EXPECT_EQ(lstat_of(d.s.at("tree/keep.jpg")).st_nlink, 3u);

  // Two names of one file in one plan: removing the first changes the
  // second's status time only.
  Sandbox s;
  write_file(s.at("one"), "x");
  ASSERT_EQ(::link(s.at("one").c_str(), s.at("two").c_str()), 0);
  // Both snapshots are taken before the run, so the one for two is out of date as soon as one is
  // removed. The run has to tell its own effect from a change made by others.
  ops::Report del = ops::run_blocking(plan_of(ops::Kind::remove, {file_item(s.at("one")), file_item(s.at("two"))}));
  EXPECT_EQ(del.ok, 2u) << problem_of(del);
  write_file(s.at("p"), "y");
  ASSERT_EQ(::link(s.at("p").c_str(), s.at("q").c_str()), 0);
  // The same holds for renames: p and q share an inode, so renaming p can move the status time
  // that q was seen with.
  ops::Report ren = ops::run_blocking(
      plan_of(ops::Kind::rename, {rename_item(s.at("p"), s.at("p2")), rename_item(s.at("q"), s.at("q2"))}));
  EXPECT_EQ(ren.ok, 2u) << problem_of(ren);
}

TEST(RunPlan, FolderItemsAreRecheckedForWhatTheyHold) {
  struct Case {
    const char* what;
    // Passed to dir_item. False demands that the folder still holds only empty folders; true
    // accepts whatever has arrived since, as "with contents" shows, as long as the path is still a
    // folder.
    bool tree;
    std::function<void(const std::string&)> fill;  // the folder, after planning
    const char* problem;  // "" when deleted
  };
  const Case cases[] = {
      {"empty folders", false, [](const std::string& d) { make_dirs(d + "/a/b"); }, ""},
      {"gained a file", false, [](const std::string& d) { write_file(d + "/a/new.txt", "x"); }, "err.fs_changed"},
      {"gained a link", false,
       [](const std::string& d) { ASSERT_EQ(::symlink("/", (d + "/l").c_str()), 0); }, "err.fs_changed"},
      {"with contents", true, [](const std::string& d) { write_file(d + "/a/b/f", "x"); }, ""},
      {"became a file", true,
       [](const std::string& d) {
         // The folder goes first so that a plain file can take over its path.
         testing_support::run_capture("rm -rf '" + d + "'", nullptr);
         write_file(d, "x");
       },
       "err.fs_changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox s;
    std::string d = s.at("folder");
    // Exists before planning, so the folder is never quite empty when its snapshot is taken.
    make_dirs(d + "/a");
    ops::Plan p = plan_of(ops::Kind::remove, {dir_item(d, c.tree)});
    // Runs after dir_item took its snapshot; the other way round there would be no change to
    // notice.
    c.fill(d);
    ops::Report r = ops::run_blocking(p);
    if (*c.problem == 0) {
      EXPECT_EQ(r.ok, 1u);
      EXPECT_FALSE(exists(d));
    } else {
      EXPECT_EQ(r.skipped, 1u);
      EXPECT_EQ(problem_of(r), c.problem);
      EXPECT_TRUE(exists(d));
    }
  }
}

// The same tree is stopped at two different points. As a folder of empty folders it already fails
// the re-check and is skipped; as a tree with contents it passes that and fails in the delete
// itself.
TEST(RunPlan, TreesDeeperThanTheLimitAreNotHandled) {
  Sandbox s;
  std::string top = s.at("deep");
  std::string p = top;
  for (int i = 0; i < 258; ++i) p += "/d";
  make_dirs(p);
  ops::Report empty = ops::run_blocking(plan_of(ops::Kind::remove, {dir_item(top, false)}));
  EXPECT_EQ(empty.skipped, 1u);
  EXPECT_EQ(problem_of(empty), "err.fs_changed");

  ops::Report tree = ops::run_blocking(plan_of(ops::Kind::remove, {dir_item(top, true)}));
  EXPECT_EQ(tree.failed, 1u);
  std::string below = top;
  // The problem names the folder 257 levels down, where the delete gave up, and not the bottom of
  // the tree at 258.
  for (int i = 0; i < 257; ++i) below += "/d";
  EXPECT_EQ(problem_of(tree), "err.fs_other|" + below);
  EXPECT_TRUE(exists(top));
}

// --- delete, trash, hard link ---

TEST(RunPlan, DeleteAndTrashTakeFilesAndFolders) {
  Sandbox s;
  write_file(s.at("a.txt"), "aaa");
  write_file(s.at("tree/x/y.txt"), "yy");
  write_file(s.at("t.txt"), "tt");
  make_dirs(s.at("empty/inner"));
  ops::Report del = ops::run_blocking(plan_of(
      ops::Kind::remove, {file_item(s.at("a.txt")), dir_item(s.at("tree"), true), dir_item(s.at("empty"), false)}));
  EXPECT_EQ(del.ok, 3u);
  // Only the 3 bytes of a.txt count; the 2 bytes inside tree are not added for a folder item.
  EXPECT_EQ(del.bytes, 3u);
  EXPECT_FALSE(exists(s.at("a.txt")) || exists(s.at("tree")) || exists(s.at("empty")));
  // Batch 0 means that no journal entry was written, so a delete offers nothing to undo.
  EXPECT_EQ(del.batch, 0);

  ops::Report tr = ops::run_blocking(plan_of(ops::Kind::trash, {file_item(s.at("t.txt"))}));
  EXPECT_EQ(tr.ok, 1u) << problem_of(tr);
  EXPECT_FALSE(exists(s.at("t.txt")));
  // The sandbox supplies its own home folder below env, so the file lands in the usual Trash/files
  // place there and not in the real user's trash.
  EXPECT_EQ(read_file(s.at("env/home/.local/share/Trash/files/t.txt")), "tt");
  EXPECT_TRUE(ops::journal().empty());
}

TEST(RunPlan, HardLinkReplacesTheDuplicateByTheKeptFile) {
  Sandbox s;
  // Hard links cannot cross file systems, so a file here can never be linked to keep.
  TempDir other("/dev/shm");
  write_file(s.at("keep"), "payload");
  write_file(s.at("d1"), "payload");
  write_file(s.at("d2"), "payload");
  write_file(other.at("far"), "payload");
  // An item without a kept copy: there is nothing to link to, so it must fail and keep its file.
  ops::Item no_keep = file_item(s.at("d2"));
  ops::Report r = ops::run_blocking(plan_of(
      ops::Kind::hardlink,
      {file_item(s.at("d1"), s.at("keep")), no_keep, file_item(other.at("far"), s.at("keep"))}));
  EXPECT_EQ(r.ok, 1u);
  EXPECT_EQ(r.failed, 2u);
  // Only d1 was replaced, and "payload" is 7 bytes; failed items add nothing.
  EXPECT_EQ(r.bytes, 7u);
  EXPECT_EQ(lstat_of(s.at("d1")).st_ino, lstat_of(s.at("keep")).st_ino);
  EXPECT_EQ(lstat_of(s.at("keep")).st_nlink, 2u);
  ASSERT_EQ(r.problems.size(), 2u);
  // The problems follow the order of the plan: d2 first, then far.
  EXPECT_EQ(r.problems[0].second, "err.fs_other");
  EXPECT_EQ(r.problems[1].second, "err.fs_crossdevice");
  EXPECT_EQ(read_file(s.at("d2")), "payload");
  EXPECT_EQ(read_file(other.at("far")), "payload");
  // The exact listing also shows that no temporary name is left from putting the link in place of
  // d1.
  EXPECT_EQ(names_in(s.t.path()), (std::vector<std::string>{"config", "d1", "d2", "env", "keep"}));
}

TEST(RunPlan, AKindOutsideTheTableFailsEveryCheckedItem) {
  Sandbox s;
  write_file(s.at("f"), "x");
  // Has a path but no snapshot. The file does not exist, so the item is skipped at the re-check,
  // before the unknown kind matters.
  ops::Item gone;
  gone.path = s.at("gone");
  // The same file may stand twice in the plan because neither attempt touches it, so the second
  // still matches its snapshot and fails for the kind as well.
  ops::Report r =
      ops::run_blocking(plan_of(static_cast<ops::Kind>(9), {gone, file_item(s.at("f")), file_item(s.at("f"))}));
  EXPECT_EQ(r.skipped, 1u);
  EXPECT_EQ(r.failed, 2u);
  // Index 0 belongs to the missing file, so the first failure by kind is at index 1.
  EXPECT_EQ(problem_of(r, 1), "err.fs_other");
  EXPECT_EQ(read_file(s.at("f")), "x");
}

TEST(RunPlan, ProblemsAreListedUpToFiveHundred) {
  Sandbox s;
  std::vector<ops::Item> items(600);
  for (std::size_t i = 0; i < items.size(); ++i) items[i].path = s.at("missing" + std::to_string(i));
  ops::Report r = ops::run_blocking(plan_of(ops::Kind::remove, items));
  // The counter goes on past the limit of the list, so the totals stay right when the details are
  // cut.
  EXPECT_EQ(r.skipped, 600u);
  EXPECT_EQ(r.problems.size(), ops::kMaxProblems);
  // The first 500 problems are kept, 0 to 499, and later ones are dropped.
  EXPECT_EQ(r.problems.back().first, s.at("missing499"));
}

// --- move ---

TEST(RunPlan, MoveTakesAFreeNameOnlyWhenTheNameIsTaken) {
  // The names photo.jpg and photo (2).jpg are both taken in dest, so the file must become photo
  // (3).jpg, while other.txt keeps its name. Neither file already in dest may be overwritten.
  Sandbox s;
  write_file(s.at("a/photo.jpg"), "new one");
  write_file(s.at("a/other.txt"), "other");
  write_file(s.at("dest/photo.jpg"), "first");
  write_file(s.at("dest/photo (2).jpg"), "second");
  ops::Plan p = plan_of(ops::Kind::move, {file_item(s.at("a/photo.jpg")), file_item(s.at("a/other.txt"))},
                        s.at("dest"));
  ops::Report r = ops::run_blocking(p);
  EXPECT_EQ(r.ok, 2u);
  EXPECT_EQ(read_file(s.at("dest/photo (3).jpg")), "new one");
  EXPECT_EQ(read_file(s.at("dest/photo.jpg")), "first");
  EXPECT_EQ(read_file(s.at("dest/other.txt")), "other");
  ASSERT_GT(r.batch, 0);
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].id, r.batch);
  EXPECT_EQ(j[0].kind, ops::Kind::move);
  using P = std::pair<std::string, std::string>;
  // The journal records the name that was really used, photo (3).jpg, since an undo has to find
  // the file under it.
  EXPECT_EQ(j[0].pairs, (std::vector<P>{{s.at("a/photo.jpg"), s.at("dest/photo (3).jpg")},
                                        {s.at("a/other.txt"), s.at("dest/other.txt")}}));
  // Nothing of the run's crash record stays behind.
  EXPECT_EQ(names_in(s.at("config")), (std::vector<std::string>{"journal.dat", "journal.ids", "key.bin"}));
}

TEST(RunPlan, MoveRebuildsTheFolderStructureWhenAsked) {
  struct Case {
    const char* what;
    // Decides whether rel or just the file name is appended to dest.
    uint8_t keep_structure;
    // Path below dest to rebuild. If it is empty the file name is used, so even a structured move
    // has somewhere to put the file.
    const char* rel;
    const char* target;  // below dest
  };
  const Case cases[] = {
      {"structure", 1, "x/y/photo.jpg", "x/y/photo.jpg"},
      {"structure, no rel", 1, "", "photo.jpg"},
      {"flat", 0, "x/y/photo.jpg", "photo.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox s;
    write_file(s.at("src/x/y/photo.jpg"), "p");
    ops::Item it = file_item(s.at("src/x/y/photo.jpg"));
    // Replaces the value set by file_item, so the case alone decides the relative path.
    it.rel = c.rel;
    ops::Plan p = plan_of(ops::Kind::move, {it}, s.at("dest"));
    p.keep_structure = c.keep_structure;
    ops::Report r = ops::run_blocking(p);
    EXPECT_EQ(r.ok, 1u) << problem_of(r);
    EXPECT_EQ(read_file(s.at("dest/") + c.target), "p");
    EXPECT_FALSE(exists(s.at("src/x/y/photo.jpg")));
  }
}

TEST(RunPlan, MoveWhoseFolderIsBlockedByAFileFailsAsNotThereNamingTheFolder) {
  Sandbox s;
  write_file(s.at("f"), "x");
  // This file serves as dest, so the folder blocker/sub that rel asks for cannot be created.
  write_file(s.at("blocker"), "a file where a folder should be");
  ops::Item it = file_item(s.at("f"));
  it.rel = "sub/f";
  ops::Plan p = plan_of(ops::Kind::move, {it}, s.at("blocker"));
  p.keep_structure = 1;
  ops::Report r = ops::run_blocking(p);
  EXPECT_EQ(r.failed, 1u);
  // Not a folder: nothing to do with permission.
  EXPECT_EQ(problem_of(r), "err.fs_notfound|" + s.at("blocker/sub"));
  EXPECT_EQ(read_file(s.at("f")), "x");
  // No pair was completed, so there is no batch and the journal stays empty.
  EXPECT_EQ(r.batch, 0);
  EXPECT_TRUE(ops::journal().empty());
}

TEST(RunPlan, PermissionDeniedFailsTheItemAndTouchesNothing) {
  // Root is needed to give files to another user and to run the child as that user; root itself
  // would not be refused.
  SKIP_UNLESS_ROOT("to run the plan as another user");
  Sandbox s;
  ::chmod(s.t.path().c_str(), 0755);
  write_file(s.at("root/locked.txt"), "root's");
  ::chmod(s.at("root").c_str(), 0755);
  ::chmod(s.at("root/locked.txt").c_str(), 0644);
  make_dirs(s.at("mine"));
  write_file(s.at("mine/f.txt"), "nobody's");
  // config is handed over too, because the run keeps its own files there and must not fail for
  // that reason.
  for (const char* p : {"mine", "mine/f.txt", "config"})
    ASSERT_EQ(::chown(s.at(p).c_str(), 65534, 65534), 0);
  // The items are built after the chmod and chown calls, which move the status time. An earlier
  // snapshot could get the item skipped as changed instead of failing for permission.
  ops::Item locked = file_item(s.at("root/locked.txt"));
  ops::Item mine = file_item(s.at("mine/f.txt"));
  mine.rel = "deeper/f.txt";

  // The child reports by number: 10 when the delete and 11 when the move came out differently, 0
  // when both were refused as expected.
  int rc = in_child_as_nobody([&]() -> int {
    ops::Report del = ops::run_blocking(plan_of(ops::Kind::remove, {locked}));
    // Deleting needs write permission on the folder, which the child lacks. The detail here is the
    // system's text for EACCES.
    if (del.failed != 1 || problem_of(del) != "err.fs_permission|" + std::string(std::strerror(EACCES)))
      return 10;
    ops::Plan mv = plan_of(ops::Kind::move, {mine}, s.at("root/target"));
    mv.keep_structure = 1;
    ops::Report m = ops::run_blocking(mv);
    // For a move the detail is the folder that could not be created, so the two permission
    // problems differ in what follows the bar.
    if (m.failed != 1 || problem_of(m) != "err.fs_permission|" + s.at("root/target/deeper")) return 11;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_file(s.at("root/locked.txt")), "root's");
  EXPECT_EQ(read_file(s.at("mine/f.txt")), "nobody's");
  EXPECT_FALSE(exists(s.at("root/target")));
}

TEST(RunPlan, MoveAcrossDevicesKeepsBytesTimesAndModeAndUndoesBack) {
  Sandbox s;
  TempDir shm("/dev/shm");
  // Precondition of the whole test: on a single device the move would be a rename and nothing
  // would be copied.
  ASSERT_NE(lstat_of(s.t.path()).st_dev, lstat_of(shm.path()).st_dev);
  // 3,145,745 bytes: the 17 extra ones leave a partial block at the end of a copy made in round
  // block sizes.
  std::string bytes(3 * 1048576 + 17, '\0');
  // i * 131 alone would repeat every 256 bytes and could hide swapped or repeated blocks. Adding i
  // / 7 stretches the period to 896 bytes, which does not divide a block whose size is a power of
  // two.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  write_file(s.at("src/big.bin"), bytes);
  write_file(s.at("src/tree/inner/t.txt"), "tree file");
  ::chmod(s.at("src/big.bin").c_str(), 0640);
  // Access time first, then modification time. The odd nanoseconds reveal a copy that keeps whole
  // seconds only.
  struct timespec t[2] = {{1500000000, 123456789}, {1600000000, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, s.at("src/big.bin").c_str(), t, 0), 0);

  ops::Item tree = dir_item(s.at("src/tree"), true);
  ops::Report r = ops::run_blocking(plan_of(ops::Kind::move, {file_item(s.at("src/big.bin")), tree}, shm.path()));
  EXPECT_EQ(r.ok, 2u) << problem_of(r);
  struct stat moved = lstat_of(shm.at("big.bin"));
  EXPECT_EQ(read_file(shm.at("big.bin")), bytes);
  EXPECT_EQ(moved.st_mode & 07777, 0640u);
  EXPECT_EQ(moved.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(moved.st_mtim.tv_nsec, 987654321);
  EXPECT_EQ(read_file(shm.at("tree/inner/t.txt")), "tree file");
  EXPECT_FALSE(exists(s.at("src/big.bin")) || exists(s.at("src/tree")));
  // Exactly the two moved entries: no helper file of the copy may stay behind.
  EXPECT_EQ(names_in(shm.path()), (std::vector<std::string>{"big.bin", "tree"}));

  // The undo goes on after this call returns, so the test polls running() before it takes the
  // report.
  ASSERT_TRUE(ops::start_undo(r.batch));
  while (ops::running()) ::usleep(5000);
  std::shared_ptr<ops::Report> u = ops::take_report();
  ASSERT_TRUE(u);
  EXPECT_EQ(u->ok, 2u);
  struct stat back = lstat_of(s.at("src/big.bin"));
  EXPECT_EQ(read_file(s.at("src/big.bin")), bytes);
  EXPECT_EQ(back.st_mode & 07777, 0640u);
  // The nanoseconds have now been through two copies, there and back.
  EXPECT_EQ(back.st_mtim.tv_nsec, 987654321);
  EXPECT_EQ(read_file(s.at("src/tree/inner/t.txt")), "tree file");
  EXPECT_TRUE(names_in(shm.path()).empty());
}

// --- rename ---

TEST(RunPlan, RenameSwapsChainsAndRenamesFilesBeforeTheirFolders) {
  // One plan mixes a swap (a and b), a chain (x to y to z), a file inside a renamed folder, a
  // taken target and a missing source. None of the first three works by plain renaming in plan
  // order, since a target may still be occupied or a parent folder already renamed.
  Sandbox s;
  write_file(s.at("a"), "A");
  write_file(s.at("b"), "B");
  write_file(s.at("x"), "X");
  write_file(s.at("y"), "Y");
  write_file(s.at("p/f"), "F");
  write_file(s.at("keepme"), "K");
  write_file(s.at("taken"), "T");
  // Takes the snapshot when called, so all files above must be written first.
  auto ren = [&](const char* from, const char* to, bool dir = false) {
    return rename_item(s.at(from), s.at(to), dir);
  };
  // The folder comes first in the plan but goes last.
  ops::Plan p = plan_of(ops::Kind::rename, {ren("p", "q", true), ren("a", "b"), ren("b", "a"), ren("x", "y"),
                                            ren("y", "z"), ren("p/f", "p/g"), ren("keepme", "taken"),
                                            ren("ghost", "spirit")});
  ops::Report r = ops::run_blocking(p);
  EXPECT_EQ(r.kind, ops::Kind::rename);
  // Six succeed: both halves of the swap, both links of the chain, p/f and the folder p. keepme
  // fails because taken exists, and ghost is skipped as missing.
  EXPECT_EQ(r.ok, 6u);
  EXPECT_EQ(r.failed, 1u);
  EXPECT_EQ(r.skipped, 1u);
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_EQ(read_file(s.at("a")), "B");
  EXPECT_EQ(read_file(s.at("b")), "A");
  EXPECT_EQ(read_file(s.at("y")), "X");
  EXPECT_EQ(read_file(s.at("z")), "Y");
  // f becomes p/g while its folder is still called p, and then p becomes q. The other order would
  // leave p/f pointing nowhere.
  EXPECT_EQ(read_file(s.at("q/g")), "F");
  EXPECT_EQ(read_file(s.at("keepme")), "K");
  EXPECT_EQ(read_file(s.at("taken")), "T");
  using P = std::pair<std::string, std::string>;
  std::vector<P> problems(r.problems.begin(), r.problems.end());
  // ghost is listed before keepme although it comes last in the plan, because the missing source
  // is found in the re-check and the taken target only at the rename.
  EXPECT_EQ(problems, (std::vector<P>{{s.at("ghost"), "err.fs_notfound"},
                                      {s.at("keepme"), "err.fs_exists|" + std::string(std::strerror(EEXIST))}}));
  EXPECT_EQ(names_in(s.t.path()), (std::vector<std::string>{"a", "b", "config", "env", "keepme", "q", "taken", "y", "z"}));

  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].kind, ops::Kind::rename);
  ASSERT_EQ(j[0].pairs.size(), 6u);
  // The pairs follow the order of execution and not of the plan: the folder is the first item
  // there and the last pair here.
  EXPECT_EQ(j[0].pairs.back(), P(s.at("p"), s.at("q")));

  ASSERT_TRUE(ops::start_undo(r.batch));
  while (ops::running()) ::usleep(5000);
  std::shared_ptr<ops::Report> u = ops::take_report();
  ASSERT_TRUE(u);
  EXPECT_EQ(u->kind, ops::Kind::undo);
  EXPECT_EQ(u->ok, 6u);
  EXPECT_EQ(u->failed, 0u);
  const std::pair<const char*, const char*> back[] = {{"a", "A"}, {"b", "B"}, {"x", "X"}, {"y", "Y"}, {"p/f", "F"}};
  // Undoing the swap and the chain meets occupied names again, so this also covers the way back.
  for (const auto& [name, content] : back) EXPECT_EQ(read_file(s.at(name)), content) << name;
  EXPECT_EQ(names_in(s.t.path()), (std::vector<std::string>{"a", "b", "config", "env", "keepme", "p", "taken", "x", "y"}));
  // The batch stays in the journal and is only marked.
  EXPECT_TRUE(ops::journal()[0].undone);
}

TEST(RunPlan, ARenameActsOnlyOnWhatItsPreviewSaw) {
  Sandbox s;
  write_file(s.at("same.txt"), "s");
  write_file(s.at("swapped.txt"), "preview saw this");
  make_dirs(s.at("folder"));
  ops::Plan p = plan_of(ops::Kind::rename, {rename_item(s.at("same.txt"), s.at("same2.txt")),
                                            rename_item(s.at("swapped.txt"), s.at("swapped2.txt")),
                                            rename_item(s.at("folder"), s.at("folder2"), true)});
  // Another file and another folder under the names since the preview.
  ASSERT_EQ(::rename(s.at("swapped.txt").c_str(), s.at("aside.txt").c_str()), 0);
  // The old file lives on as aside.txt, so its inode number cannot be given to the new one, and
  // the two stay distinguishable.
  write_file(s.at("swapped.txt"), "someone else's");
  ASSERT_EQ(::rename(s.at("folder").c_str(), s.at("aside").c_str()), 0);
  make_dirs(s.at("folder"));
  ops::Report r = ops::run_blocking(p);
  EXPECT_EQ(r.ok, 1u);
  EXPECT_EQ(r.skipped, 2u);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(std::vector<P>(r.problems.begin(), r.problems.end()),
            (std::vector<P>{{s.at("swapped.txt"), "err.fs_changed"}, {s.at("folder"), "err.fs_changed"}}));
  EXPECT_EQ(read_file(s.at("swapped.txt")), "someone else's");
  EXPECT_TRUE(exists(s.at("folder")) && exists(s.at("same2.txt")));
  // A skipped rename may not leave anything under the new name either.
  EXPECT_FALSE(exists(s.at("swapped2.txt")) || exists(s.at("folder2")));
}

TEST(RunPlan, AStopDuringParkingStillGivesEveryParkedEntryItsNewName) {
  Sandbox s;
  ops::Plan p;
  p.kind = ops::Kind::rename;
  for (int i = 0; i < 10; ++i) {
    write_file(s.at("f" + std::to_string(i)), std::to_string(i));
    p.items.push_back(rename_item(s.at("f" + std::to_string(i)), s.at("g" + std::to_string(i))));
  }
  // run_plan is called directly with a Ctx, so the test can raise the cancel flag at a fixed point
  // of the run.
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> done{0};
  int calls = 0;
  ops::Ctx ctx;
  ctx.cancel = &stop;
  ctx.done = &done;
  ctx.status = [&](const std::string&) {
    // The third status call raises the flag while entries are being parked under temporary names.
    // f0, f1 and f2 must still go on to g0, g1 and g2, because stopping right there would strand
    // them under names nobody knows.
    if (++calls == 3) stop = true;
  };
  ops::Report r;
  ops::run_plan(p, ctx, r);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.ok, 3u);
  // The seven entries that were not reached count as neither failed nor skipped; only cancelled
  // tells that the run is incomplete.
  EXPECT_EQ(r.failed + r.skipped, 0u);
  EXPECT_EQ(done, 3u);
  for (int i = 0; i < 10; ++i) {
    // i = 2 gives g2 and i = 3 gives f3, the border between finished and untouched entries.
    std::string name = (i < 3 ? "g" : "f") + std::to_string(i);
    EXPECT_EQ(read_file(s.at(name)), std::to_string(i)) << name;
  }
  EXPECT_EQ(names_in(s.t.path()).size(), 12u);  // ten files, config, env: no temporary names
  ASSERT_FALSE(ops::journal().empty());
  // The batch covers just the three finished renames, so an undo would not look for the other
  // seven.
  EXPECT_EQ(ops::journal()[0].pairs.size(), 3u);
}

TEST(RunPlan, ARunThatChangedNothingWritesNoBatch) {
  Sandbox s;
  // One item serves both kinds: the rename reads target, while the move goes by dest.
  ops::Item it;
  it.path = s.at("gone");
  it.target = s.at("elsewhere");
  for (ops::Kind kind : {ops::Kind::move, ops::Kind::rename}) {
    ops::Report r = ops::run_blocking(plan_of(kind, {it}, s.at("dest")));
    EXPECT_EQ(r.skipped, 1u);
    EXPECT_EQ(r.batch, 0);
  }
  EXPECT_TRUE(ops::journal().empty());
  // No journal file is created for an empty run; key.bin is there regardless.
  EXPECT_EQ(names_in(s.at("config")), std::vector<std::string>{"key.bin"});
}

TEST(FreeName, CountsUpBeforeTheExtension) {
  TempDir t;
  for (const char* n : {"photo.jpg", "photo (2).jpg", "notes", "notes (2)", ".bashrc", "archive.tar.gz"})
    write_file(t.at(n), "x");
  struct Case {
    const char* name;
    const char* free;
  };
  // The count starts at 2 and takes the first free number, so photo.jpg becomes photo (3).jpg.
  // Only the last dot starts the extension, hence archive.tar (2).gz, and a leading dot does not,
  // hence .bashrc (2).
  const Case cases[] = {
      {"fresh.txt", "fresh.txt"},      {"photo.jpg", "photo (3).jpg"}, {"notes", "notes (3)"},
      {".bashrc", ".bashrc (2)"},      {"archive.tar.gz", "archive.tar (2).gz"},
  };
  for (const Case& c : cases) EXPECT_EQ(ops::free_name(t.path(), c.name), c.free) << c.name;
}

}  // namespace
