/*
 * Tests the folder walk on real trees built in a temp folder. A Tree makes the files, prepare()
 * ties a scan::Walker to the options, counters, result and hit list of one WalkRun, and walk()
 * runs the root loop; a test then compares what was found and counted with what it built. The
 * first tests pin down the rules of a walk, such as its order, what it skips and when it stops.
 * Later ones take a single-threaded walk as the reference for one with helper threads, and pause
 * or cancel a walk running on another thread.
 */
#include "search/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "search/walk_steps.h"
#include "support/root.h"
#include "support/temp_dir.h"

namespace {

using testing_support::make_dirs;
using testing_support::TempDir;
using testing_support::write_file;
using Strings = std::vector<std::string>;

// One walk as the run does it: set up, phase 1, the root loop.
struct WalkRun {
  // setup_walker ties the walker to the other members, which the walk then reads and fills, so a
  // WalkRun has to stay at one address for as long as its walker is used.
  scan::Options options;
  scan::Shared shared;
  scan::Result result;
  std::vector<scan::Found> hits;
  scan::Walker walker;
};

// The record lives on the heap, so returning it moves the pointer and not the members the walker
// refers to. Tests that change the walker, or start it on another thread, stop here and run it
// themselves.
std::unique_ptr<WalkRun> prepare(const scan::Options& o, const std::atomic<bool>* cancel = nullptr) {
  auto r = std::make_unique<WalkRun>();
  r->options = o;
  scan::setup_walker(r->walker, r->options, cancel, r->shared, r->result, r->hits);
  r->shared.set_phase(scan::Phase::walk);
  return r;
}

std::unique_ptr<WalkRun> walk(const scan::Options& o, const std::atomic<bool>* cancel = nullptr) {
  auto r = prepare(o, cancel);
  scan::walk_roots(r->walker);
  return r;
}

scan::Options list_mode(const Strings& roots, uint8_t include_folders = 0) {
  scan::Options o;
  o.roots = roots;
  o.mode = 1;
  o.include_folders = include_folders;
  return o;
}

scan::Options dupe_mode(const Strings& roots) {
  scan::Options o;
  o.roots = roots;
  o.mode = 0;
  return o;
}

criteria::Cond name_glob(const std::string& text) {
  criteria::Cond c;
  c.field = criteria::Field::name;
  c.op = criteria::Op::matches;
  c.text = text;
  return c;
}

// prefix + i + suffix (built by appending: GCC 12 warns falsely on
// "literal" + std::string temporaries).
std::string numbered(const char* prefix, int i, const char* suffix = "") {
  std::string s = prefix;
  s += std::to_string(i);
  s += suffix;
  return s;
}

Strings rels(const std::vector<scan::Found>& found) {
  Strings out;
  for (const scan::Found& f : found) out.push_back(f.rel);
  return out;
}

Strings sorted_rels(const std::vector<scan::Found>& found) {
  Strings out = rels(found);
  std::sort(out.begin(), out.end());
  return out;
}

// A temp folder with the home folder isolated inside it and the tree to walk
// at root().
struct Tree {
  TempDir td;
  // The home folder is moved first, because the walk leaves out the snap folder in it. With home
  // and t side by side in the temp folder, the user's real home has no say in the results.
  Tree() {
    testing_support::isolate_home(td.path());
    ::unsetenv("SNAP_REAL_HOME");
    make_dirs(root());
  }
  std::string root() const { return td.at("t"); }
  std::string at(const std::string& rel) const { return root() + "/" + rel; }
  void file(const std::string& rel, const std::string& bytes = "x") const { write_file(at(rel), bytes); }
  void dir(const std::string& rel) const { make_dirs(at(rel)); }
  void link(const std::string& target, const std::string& rel) const {
    ASSERT_EQ(::symlink(target.c_str(), at(rel).c_str()), 0) << rel;
  }
};

TEST(Walk, OrderIsByNameBytesDepthFirstWithFoldersAfterTheirContents) {
  Tree t;
  for (const char* f : {"b.txt", "B.txt", "a/z.txt", "a/y/k.txt", "ab.txt", "a.txt", "\xc3\xa4.txt"}) t.file(f);
  auto r = walk(list_mode({t.root()}, 1));
  // Names compare as unsigned bytes: B (0x42) comes before a (0x61), and the name starting with
  // 0xc3 comes last. A folder is sorted by its name without a slash, so a and its contents stand
  // before a.txt, although a slash (0x2f) would sort after the dot (0x2e).
  EXPECT_EQ(rels(r->hits), (Strings{"B.txt", "a/y/k.txt", "a/y", "a/z.txt", "a", "a.txt", "ab.txt", "b.txt",
                                    "\xc3\xa4.txt"}));
  for (const scan::Found& f : r->hits) {
    EXPECT_EQ(f.path, t.root() + "/" + f.rel);
    EXPECT_EQ(f.root_index, 0);
    EXPECT_EQ(f.empty_dir, 0);
    EXPECT_EQ(f.entry.name, f.rel.substr(f.rel.rfind('/') + 1));
  }
  // The root, a and a/y. The root is listed but is no entry itself, so seven files and two folders
  // make the nine entries below.
  EXPECT_EQ(r->result.dirs, 3u);
  EXPECT_EQ(r->result.files, 7u);
  EXPECT_EQ(r->result.bytes, 7u);
  EXPECT_EQ(r->result.unreadable, 0u);
  const scan::Progress p = scan::snapshot(r->shared);
  EXPECT_EQ(p.dirs, 3u);
  EXPECT_EQ(p.entries, 9u);
  EXPECT_EQ(p.hits, 9u);
  EXPECT_EQ(p.errors, 0u);
}

TEST(Walk, ConditionsPickTheHitsAndEveryFileIsCounted) {
  Tree t;
  t.file("lib/libx.so.1", "12345");
  t.file("lib/liby.a", "123");
  t.file("share/z.SO", "1");
  t.dir("empty.so");
  scan::Options o = list_mode({t.root()});
  o.conds = {name_glob("*.so*")};
  auto r = walk(o);
  // The glob ignores case, so z.SO matches. The folder empty.so matches too but is left out while
  // include_folders is 0, and liby.a counts as a file without being a hit.
  EXPECT_EQ(rels(r->hits), (Strings{"lib/libx.so.1", "share/z.SO"}));
  EXPECT_EQ(r->result.files, 3u);
  EXPECT_EQ(r->result.bytes, 0u);  // a list run by names alone reads no sizes
  EXPECT_EQ(walk(dupe_mode({t.root()}))->result.bytes, 9u);

  // Folders as hits: only with include_folders, and never in a duplicate search.
  o.include_folders = 1;
  EXPECT_EQ(rels(walk(o)->hits), (Strings{"empty.so", "lib/libx.so.1", "share/z.SO"}));
  o.mode = 0;
  EXPECT_EQ(rels(walk(o)->hits), (Strings{"lib/libx.so.1", "share/z.SO"}));

  // A folder condition alone: no file is tested, and empty folders are told apart.
  criteria::Cond c;
  c.field = criteria::Field::kind;
  c.op = criteria::Op::isemptydir;
  scan::Options f = list_mode({t.root()});
  f.conds = {c};
  auto rf = walk(f);
  ASSERT_EQ(rels(rf->hits), (Strings{"empty.so"}));
  EXPECT_EQ(rf->hits[0].empty_dir, 1);
  EXPECT_EQ(rf->result.files, 3u);
}

TEST(Walk, AListRunByNamesAloneGivesItsHitsTheStatDataOfTheirFiles) {
  Tree t;
  t.file("a/b/photo.jpg", "12345");
  t.file("a/notes.txt", "1234567");
  t.file("c.jpg", "");
  ::symlink("/etc", t.at("a/link.jpg").c_str());
  criteria::Cond path = name_glob("*");
  path.field = criteria::Field::path;
  path.op = criteria::Op::contains;
  path.text = "a/";
  criteria::Cond ext = name_glob("*");
  ext.field = criteria::Field::ext;
  ext.op = criteria::Op::equals;
  ext.text = "jpg";
  struct Case {
    criteria::Cond cond;
    Strings hits;
  } cases[] = {{name_glob("*.*"), {"a/b/photo.jpg", "a/notes.txt", "c.jpg"}},
               {path, {"a/b/photo.jpg", "a/notes.txt"}},
               {ext, {"a/b/photo.jpg", "c.jpg"}}};
  for (const Case& c : cases) {
    scan::Options o = list_mode({t.root()});
    o.conds = {c.cond};
    auto r = walk(o);
    // In this mode the listing does not stat the files, so the walk has to fetch the data of a
    // file once it is a hit. The loop below compares each hit with a fresh stat_path.
    EXPECT_EQ(r->walker.list_stat, fsops::ListStat::folders);
    // By its name or path link.jpg would match in all three cases, but a symbolic link is no hit.
    ASSERT_EQ(rels(r->hits), c.hits);
    for (const scan::Found& f : r->hits) {
      fsops::Entry want;
      ASSERT_TRUE(fsops::stat_path(f.path, &want));
      EXPECT_EQ(f.entry.name, want.name);
      EXPECT_EQ(f.entry.is_file, 1);
      EXPECT_EQ(f.entry.size, want.size) << f.rel;
      EXPECT_EQ(f.entry.mtime_ns, want.mtime_ns) << f.rel;
      EXPECT_EQ(f.entry.dev, want.dev) << f.rel;
      EXPECT_EQ(f.entry.ino, want.ino) << f.rel;
      EXPECT_EQ(f.entry.btime, want.btime) << f.rel;
    }
  }
  // Any condition that reads stat data, and a duplicate search, stat everything.
  criteria::Cond size = name_glob("*");
  size.field = criteria::Field::size;
  size.op = criteria::Op::atleast;
  // No size is below 0, so this condition filters nothing; that it reads the size is what makes
  // the walk stat everything.
  size.a = 0;
  scan::Options o = list_mode({t.root()});
  o.conds = {name_glob("*.jpg"), size};
  EXPECT_EQ(walk(o)->walker.list_stat, fsops::ListStat::all);
  o = dupe_mode({t.root()});
  o.conds = {name_glob("*.jpg")};
  EXPECT_EQ(walk(o)->walker.list_stat, fsops::ListStat::all);
}

TEST(Walk, HiddenEntriesOnlyWithTheOption) {
  Tree t;
  t.file(".h.txt");
  t.file(".cache/x.txt");
  t.file("v.txt");
  t.dir("p/.leer");
  auto off = walk(list_mode({t.root()}));
  EXPECT_EQ(rels(off->hits), (Strings{"v.txt"}));
  EXPECT_EQ(off->result.dirs, 2u);  // root and p; .cache and .leer not entered
  EXPECT_EQ(off->result.files, 1u);

  scan::Options on = list_mode({t.root()});
  on.hidden = 1;
  auto r = walk(on);
  EXPECT_EQ(rels(r->hits), (Strings{".cache/x.txt", ".h.txt", "v.txt"}));
  EXPECT_EQ(r->result.dirs, 4u);

  // A folder holding only a hidden folder is empty only when hidden entries count.
  EXPECT_TRUE(walk(dupe_mode({t.root()}))->result.empty_dirs.empty());
  scan::Options d = dupe_mode({t.root()});
  d.hidden = 1;
  EXPECT_EQ(rels(walk(d)->result.empty_dirs), (Strings{"p"}));
}

TEST(Walk, WithoutRecursionOnlyTheRootIsListed) {
  Tree t;
  t.file("f.txt");
  t.file("sub/g.txt");
  t.dir("empty");
  t.dir("nested/inner");
  scan::Options o = dupe_mode({t.root()});
  o.recursive = 0;
  auto r = walk(o);
  EXPECT_EQ(rels(r->hits), (Strings{"f.txt"}));
  // Emptiness is checked for the folders directly in the root even though they are not entered and
  // do not count in dirs. With recursion nested would be reported too, since it holds just an
  // empty folder.
  EXPECT_EQ(rels(r->result.empty_dirs), (Strings{"empty"}));  // nested holds an entry
  EXPECT_EQ(r->result.dirs, 1u);
  EXPECT_EQ(r->result.files, 1u);

  scan::Options l = list_mode({t.root()}, 1);
  l.recursive = 0;
  auto rl = walk(l);
  EXPECT_EQ(rels(rl->hits), (Strings{"empty", "f.txt", "nested", "sub"}));
  EXPECT_EQ(rl->hits[0].empty_dir, 1);
  EXPECT_EQ(rl->hits[2].empty_dir, 0);
}

TEST(Walk, OneDeviceComparesWithTheRootsDevice) {
  Tree t;
  t.file("a.txt");
  t.file("sub/b.txt");
  scan::Options o = list_mode({t.root()});
  o.one_device = 1;
  // Everything here is on one device: walked as without the option.
  EXPECT_EQ(rels(walk(o)->hits), (Strings{"a.txt", "sub/b.txt"}));

  // A subfolder on another device than the root's is not entered.
  auto r = prepare(o);
  struct stat st;
  ASSERT_EQ(::stat(t.root().c_str(), &st), 0);
  // Pretends that the root is on another device, so that sub differs from it without a second file
  // system being mounted. walk() is called directly, since a root loop would set root_dev from the
  // root, as walk_alone below does.
  r->walker.root_dev = static_cast<uint64_t>(st.st_dev) + 1;
  r->walker.walk(t.root(), "", 0, 0);
  EXPECT_EQ(rels(r->hits), (Strings{"a.txt"}));
  EXPECT_EQ(r->result.dirs, 1u);

  o.one_device = 0;
  auto r2 = prepare(o);
  r2->walker.root_dev = static_cast<uint64_t>(st.st_dev) + 1;
  r2->walker.walk(t.root(), "", 0, 0);
  EXPECT_EQ(rels(r2->hits), (Strings{"a.txt", "sub/b.txt"}));
}

TEST(Walk, SkipGlobsTestNameAndRelativePath) {
  Tree t;
  for (const char* f : {"node_modules/a.txt", "src/node_modules/b.txt", "src/k.txt", "build/out/c.txt",
                        "build/keep/d.txt", "x/build/out/e.txt", "NODE_MODULES/f.txt", "node_modules.txt"})
    t.file(f);
  scan::Options o = list_mode({t.root()});
  // Patterns are split at semicolons, blanks around them are cut, and the empty one after the last
  // semicolon skips nothing. A pattern without a slash is tested against the name at any depth,
  // one with a slash against the path from the root.
  o.skip = " node_modules ; build/out;";
  auto r = walk(o);
  // The match covers the whole text and ignores case: NODE_MODULES is skipped and node_modules.txt
  // stays. x/build/out stays because its path starts with x.
  EXPECT_EQ(rels(r->hits), (Strings{"build/keep/d.txt", "node_modules.txt", "src/k.txt", "x/build/out/e.txt"}));
  EXPECT_EQ(r->result.files, 4u);  // skipped folders are not listed

  o.skip = "";
  EXPECT_EQ(walk(o)->hits.size(), 8u);

  // A folder whose only entry is skipped is not empty.
  t.dir("p/node_modules");
  scan::Options d = dupe_mode({t.root()});
  d.skip = "node_modules";
  EXPECT_TRUE(walk(d)->result.empty_dirs.empty());
  d.skip = "";
  EXPECT_EQ(rels(walk(d)->result.empty_dirs), (Strings{"p"}));
}

TEST(Walk, TheSnapFolderInTheHomeFolderIsNeverEntered) {
  Tree t;
  const std::string home = t.td.at("home");
  write_file(home + "/snap/a.txt", "x");
  write_file(home + "/docs/snap/b.txt", "x");
  write_file(home + "/c.txt", "x");
  EXPECT_EQ(rels(walk(list_mode({home}))->hits), (Strings{"c.txt", "docs/snap/b.txt"}));
  // A slash at the end of the root must not hide that snap lies directly in the home folder.
  // docs/snap is walked in each case, since the rule goes by place and not by name alone.
  EXPECT_EQ(rels(walk(list_mode({home + "/"}))->hits), (Strings{"c.txt", "docs/snap/b.txt"}));
  EXPECT_EQ(rels(walk(list_mode({home + "/docs"}))->hits), (Strings{"snap/b.txt"}));

  // Without a home folder nothing is left out.
  ::setenv("HOME", "", 1);
  EXPECT_EQ(rels(walk(list_mode({home}))->hits), (Strings{"c.txt", "docs/snap/b.txt", "snap/a.txt"}));
}

TEST(Walk, TheHitLimitStopsEveryFolderAndLaterRoots) {
  Tree t;
  for (int i = 0; i < 10; ++i) t.file(numbered("r1/s/f", i, ".txt"));
  t.file("r1/z.txt");
  t.file("r2/y.txt");
  scan::Options o = list_mode({t.at("r1"), t.at("r2")});
  o.conds = {name_glob("*.txt")};
  o.max_hits = 3;
  auto r = walk(o);
  EXPECT_EQ(rels(r->hits), (Strings{"s/f0.txt", "s/f1.txt", "s/f2.txt"}));
  EXPECT_EQ(r->result.limit_hit, 1);
  EXPECT_EQ(r->walker.stop, 1);
  EXPECT_EQ(r->result.dirs, 2u);  // r1 and s; r2 is never listed
  EXPECT_EQ(scan::snapshot(r->shared).hits, 3u);

  o.max_hits = 0;
  auto all = walk(o);
  EXPECT_EQ(all->hits.size(), 12u);
  EXPECT_EQ(all->result.limit_hit, 0);
  EXPECT_EQ(all->hits.back().root_index, 1);

  // A limit reached by a folder hit stops the walk as well.
  o.include_folders = 1;
  o.conds = {};
  // The ten files in s are hits 1 to 10; s follows its contents as the eleventh and uses up the
  // limit, so z.txt is not reached.
  o.max_hits = 11;
  auto f = walk(o);
  EXPECT_EQ(f->hits.size(), 11u);
  EXPECT_EQ(f->hits.back().rel, "s");
}

TEST(Walk, OnlyTheTopmostEmptyFoldersAreReported) {
  Tree t;
  t.file("t1/f.txt");
  t.dir("t1/e1");
  t.dir("t1/e2/x");
  t.dir("t1/e2/y/z");
  t.file("t1/full/g.txt");
  t.dir("t1/full/inner");
  t.dir("t1/lnk");
  t.link("../f.txt", "t1/lnk/l");
  t.dir("t1/fifo");
  ASSERT_EQ(::mkfifo(t.at("t1/fifo/p").c_str(), 0600), 0);
  t.dir("t2");        // an empty root
  t.dir("t3/a/b");    // a root holding only empty folders

  auto r = walk(dupe_mode({t.at("t1"), t.at("t2"), t.at("t3")}));
  // e2 stands for x, y and y/z below it. A root is not reported itself: t2 is missing from the
  // list, and for t3 the entry is a, which stands for a/b too.
  EXPECT_EQ(sorted_rels(r->result.empty_dirs), (Strings{"a", "e1", "e2", "full/inner"}));
  for (const scan::Found& f : r->result.empty_dirs) {
    EXPECT_EQ(f.empty_dir, 1);
    EXPECT_TRUE(f.entry.is_dir);
    EXPECT_EQ(f.root_index, f.rel == "a" ? 2 : 0);
    EXPECT_EQ(f.path, (f.rel == "a" ? t.at("t3") : t.at("t1")) + "/" + f.rel);
  }
  EXPECT_EQ(r->result.files, 2u);  // the link and the pipe are no files

  // Folder hits carry the same emptiness, and come after their contents.
  criteria::Cond c;
  c.field = criteria::Field::kind;
  c.op = criteria::Op::isemptydir;
  scan::Options l = list_mode({t.at("t1")});
  l.conds = {c};
  // In list mode the condition tests each folder by itself, so nested empty folders are named too.
  // A folder holding nothing but empty folders counts as empty: e2/y follows e2/y/z, and e2 comes
  // after both of its subfolders.
  EXPECT_EQ(rels(walk(l)->hits), (Strings{"e1", "e2/x", "e2/y/z", "e2/y", "e2", "full/inner"}));
}

TEST(Walk, UnreadableFoldersAreCountedAndNamed) {
  // The mode bits of a folder do not hold root back, so the walk has to run as another user, and
  // switching to one takes root.
  SKIP_UNLESS_ROOT("to walk as another user");
  Tree t;
  t.file("open/a.txt");
  t.file("closed/b.txt");
  t.dir("p/closed");
  t.file("listable/c.txt");  // its names can be read, its entries not stat-ed
  ASSERT_EQ(::chmod(t.td.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(t.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(t.at("open").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(t.at("p").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(t.at("closed").c_str(), 0), 0);
  ASSERT_EQ(::chmod(t.at("p/closed").c_str(), 0), 0);
  // Read without execute permission lets the names be read but makes each stat fail, so the folder
  // counts as unreadable like the two with mode 0.
  ASSERT_EQ(::chmod(t.at("listable").c_str(), 0644), 0);
  const std::string root = t.root();
  // The checks come back as a number, a different one for each, because a failed EXPECT in the
  // child would not reach this process.
  const int rc = testing_support::in_child_as_nobody([&] {
    auto r = walk(dupe_mode({root}));
    if (rels(r->hits) != Strings{"open/a.txt"}) return 1;
    if (r->result.unreadable != 3 || scan::snapshot(r->shared).errors != 3) return 2;
    if (r->result.unreadable_paths != Strings{root + "/closed", root + "/listable", root + "/p/closed"}) return 3;
    if (!r->result.empty_dirs.empty()) return 4;  // an unreadable folder is not empty
    if (r->result.dirs != 3) return 5;
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST(Walk, UnreadableRootsAreCountedAndAtMost200Named) {
  Tree t;
  t.file("file.txt");
  t.file("d/x.txt");
  t.link(t.at("d"), "linked");
  // A missing path, a plain file and a link to a folder all count as unreadable roots. The link is
  // not followed, so d is walked once, as root 3.
  scan::Options o = list_mode({t.at("missing"), t.at("file.txt"), t.at("linked"), t.at("d")});
  auto r = walk(o);
  EXPECT_EQ(r->result.unreadable, 3u);
  EXPECT_EQ(r->result.unreadable_paths, (Strings{t.at("missing"), t.at("file.txt"), t.at("linked")}));
  ASSERT_EQ(rels(r->hits), (Strings{"x.txt"}));
  EXPECT_EQ(r->hits[0].root_index, 3);
  EXPECT_EQ(r->result.dirs, 1u);

  Strings many;
  for (int i = 0; i < 205; ++i) many.push_back(t.at(numbered("gone", i)));
  auto m = walk(list_mode(many));
  EXPECT_EQ(m->result.unreadable, 205u);
  EXPECT_EQ(scan::snapshot(m->shared).errors, 205u);
  ASSERT_EQ(m->result.unreadable_paths.size(), scan::kMaxUnreadablePaths);
  // Counting goes on after the list of names is full: gone0 to gone199 fill its 200 places, and
  // gone200 to gone204 are in the count alone.
  EXPECT_EQ(m->result.unreadable_paths.back(), t.at("gone199"));
}

TEST(Walk, SymbolicLinksAreNeverFollowed) {
  Tree t;
  t.file("a/f.txt");
  t.link("..", "a/loop");
  t.link("a", "b");
  t.link(t.root(), "c");
  t.dir("only/link");
  t.link("../a", "only/link/x");
  auto r = walk(list_mode({t.root()}, 1));
  EXPECT_EQ(rels(r->hits), (Strings{"a/f.txt", "a", "only/link", "only"}));
  EXPECT_EQ(r->result.dirs, 4u);
  // Links count as entries without being hits: a, b, c and only in the root, f.txt and loop in a,
  // link in only and x in only/link make 8.
  EXPECT_EQ(scan::snapshot(r->shared).entries, 8u);
  // A link makes its folder non-empty.
  EXPECT_TRUE(walk(dupe_mode({t.root()}))->result.empty_dirs.empty());
}

TEST(Walk, AFolderReachedTwiceIsWalkedOnce) {
  Tree t;
  t.file("x/g.txt");
  t.file("x/a/f.txt");
  // Two spellings of one folder tree that the root cleaning cannot tell apart.
  auto r = walk(list_mode({t.root() + "//x", t.root() + "/./x/a"}));
  // The walk knows a folder by its device and inode, so the second spelling of x/a is recognised.
  // That root is passed over and does not count as unreadable.
  EXPECT_EQ(rels(r->hits), (Strings{"a/f.txt", "g.txt"}));
  EXPECT_EQ(r->result.dirs, 2u);
  EXPECT_EQ(r->result.unreadable, 0u);
  // The other way round the first root is walked and the second skips it.
  auto r2 = walk(list_mode({t.root() + "/./x/a", t.root() + "//x"}));
  EXPECT_EQ(rels(r2->hits), (Strings{"f.txt", "g.txt"}));
  EXPECT_EQ(r2->hits[1].root_index, 1);
}

TEST(Walk, ListsFoldersDownTo512LevelsBelowTheRoot) {
  Tree t;
  std::string p = t.root();
  for (int depth = 1; depth <= 600; ++depth) {
    p += "/d";
    if (depth == 512) write_file(p + "/f512", "x");
    if (depth == 513) write_file(p + "/f513", "x");
  }
  make_dirs(p);
  auto r = walk(list_mode({t.root()}));
  // The root at depth 0 and the folders at depths 1 to 512 make 513. The folder at depth 513 is
  // not listed, so f513 is not found, and being too deep does not count as unreadable.
  EXPECT_EQ(r->result.dirs, 513u);
  ASSERT_EQ(r->hits.size(), 1u);
  EXPECT_EQ(r->hits[0].entry.name, "f512");
  EXPECT_EQ(r->result.unreadable, 0u);
}

TEST(Walk, TheCancelFlagStopsTheWalk) {
  Tree t;
  t.file("a.txt");
  t.file("s/b.txt");
  std::atomic<bool> cancel{true};
  auto before = walk(list_mode({t.root()}), &cancel);
  EXPECT_EQ(before->result.dirs, 0u);
  EXPECT_TRUE(before->hits.empty());

  // Cancelled while paused at the first entry: nothing more is looked at.
  cancel = false;
  std::atomic<bool> pause{true};
  auto r = prepare(list_mode({t.root()}), &cancel);
  std::atomic<bool> finished{false};
  std::thread th([&] {
    scan::t_pause = &pause;
    scan::walk_roots(r->walker);
    finished = true;
  });
  for (int i = 0; i < 200 && r->shared.dirs.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(finished.load());
  EXPECT_EQ(r->shared.dirs.load(), 1u);
  EXPECT_EQ(r->shared.entries.load(), 0u);
  // pause stays set: the cancel flag alone has to end the wait.
  cancel = true;
  th.join();
  EXPECT_TRUE(r->hits.empty());
  EXPECT_EQ(r->result.dirs, 1u);
  EXPECT_EQ(r->result.files, 0u);
}

// A random tree with hidden entries, links, pipes, empty folders and names
// the skip globs catch; the same seed gives the same tree.
void random_tree(const std::string& dir, std::mt19937& rng, int depth, int* folders) {
  static const char* const kNames[] = {"a", "B", "c.d", ".h", "skipme", "x y", "\xc3\xa4", "lib", "Z", "0"};
  // Folders at depth 7 get no subfolders, nor do those entered once the count is past 1500. The
  // count is tested on entry, so calls already in their loop may still take it a little further.
  const int subs = depth > 6 || *folders > 1500 ? 0 : static_cast<int>(rng() % 5);
  const int files = static_cast<int>(rng() % 5);
  make_dirs(dir);
  for (int i = 0; i < files; ++i) {
    const std::string name = numbered(kNames[rng() % 10], i, rng() % 2 ? ".so.1" : ".txt");
    write_file(dir + "/" + name, std::string(rng() % 50, 'x'));
  }
  if (rng() % 7 == 0) {
    ASSERT_EQ(::symlink("..", (dir + "/up").c_str()), 0);
  }
  if (rng() % 11 == 0) {
    ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  }
  for (int i = 0; i < subs; ++i) {
    ++*folders;
    random_tree(dir + "/" + numbered(kNames[rng() % 10], i), rng, depth + 1, folders);
  }
}

// The root loop without helper threads: every folder listed by the walk itself.
std::unique_ptr<WalkRun> walk_alone(const scan::Options& o) {
  auto r = prepare(o);
  for (size_t i = 0; i < r->options.roots.size(); ++i) {
    fsops::Entry e;
    if (!fsops::stat_path(r->options.roots[i], &e) || !e.is_dir) continue;
    r->walker.root_dev = e.dev;
    r->walker.visited.insert({e.dev, e.ino});
    r->walker.walk(r->options.roots[i], "", static_cast<int32_t>(i), 0);
    if (r->walker.stop) break;
  }
  return r;
}

// One line for each entry, in the order found, with its size and inode, so that a comparison
// notices a change of sequence or a different file under the same name.
std::string describe(const std::vector<scan::Found>& found) {
  std::string s;
  for (const scan::Found& f : found) {
    s += f.path;
    s += '|';
    s += f.rel;
    s += '|';
    s += std::to_string(f.root_index) + std::to_string(f.empty_dir) + std::to_string(f.entry.size) + ' ' +
         std::to_string(f.entry.ino) + '\n';
  }
  return s;
}

// Options for two walks of one tree to agree on, named for the failure message.
struct Variant {
  const char* what;
  scan::Options o;
};
// The plain listing of roots, then the one with folders, hidden entries and
// skipped names.
std::vector<Variant> listings(const Strings& roots) {
  std::vector<Variant> out{{"list", list_mode(roots)}};
  scan::Options v = out[0].o;
  v.include_folders = 1;
  v.hidden = 1;
  v.skip = "skipme; */lib";
  out.push_back({"folders, hidden, skip", v});
  return out;
}

TEST(Walk, ReadAheadGivesTheSameOutcomeAsAWalkAlone) {
  Tree t;
  std::mt19937 rng(20240607);
  int folders = 0;
  random_tree(t.at("r1"), rng, 0, &folders);
  random_tree(t.at("r2"), rng, 0, &folders);
  ASSERT_GT(folders, 300);
  std::vector<Variant> variants = listings({t.at("r1"), t.at("r2")});
  const scan::Options base = variants.front().o;
  scan::Options v = base;
  v.conds = {name_glob("*.so*")};
  // With a limit both walks have to stop at the same hit and report the same counts, even when
  // folders after it were already read ahead.
  v.max_hits = 150;
  variants.push_back({"hit limit", v});
  v = dupe_mode({t.at("r1"), t.at("r2")});
  variants.push_back({"duplicates with empty folders", v});
  v.hidden = 1;
  v.one_device = 1;
  variants.push_back({"duplicates, hidden, one device", v});
  for (const Variant& var : variants) {
    auto a = walk(var.o);
    auto b = walk_alone(var.o);
    EXPECT_EQ(describe(a->hits), describe(b->hits)) << var.what;
    EXPECT_EQ(describe(a->result.empty_dirs), describe(b->result.empty_dirs)) << var.what;
    EXPECT_EQ(a->result.dirs, b->result.dirs) << var.what;
    EXPECT_EQ(a->result.files, b->result.files) << var.what;
    EXPECT_EQ(a->result.bytes, b->result.bytes) << var.what;
    EXPECT_EQ(a->result.limit_hit, b->result.limit_hit) << var.what;
    EXPECT_EQ(a->shared.entries.load(), b->shared.entries.load()) << var.what;
    // Two empty outcomes would be equal as well and prove nothing.
    EXPECT_FALSE(a->hits.empty() && a->result.empty_dirs.empty()) << var.what;
  }
}

// Everything a walk hands on, for comparing two walks of one tree.
std::string outcome(const WalkRun& r) {
  std::string s = describe(r.hits);
  s += "empties:\n" + describe(r.result.empty_dirs);
  s += "unreadable:";
  for (const std::string& p : r.result.unreadable_paths) s += " " + p;
  s += "\ncounts: " + std::to_string(r.result.dirs) + " " + std::to_string(r.result.files) + " " +
       std::to_string(r.result.bytes) + " " + std::to_string(r.result.unreadable) + " " +
       std::to_string(r.result.limit_hit);
  const scan::Progress p = scan::snapshot(r.shared);
  s += "\nprogress: " + std::to_string(p.dirs) + " " + std::to_string(p.entries) + " " + std::to_string(p.hits) +
       " " + std::to_string(p.errors);
  return s;
}

// Folders of the random tree made unreadable: every folder whose name starts
// with "skipme" and holds a "0" among its files' names.
void close_some(const std::string& dir, int* closed) {
  std::vector<fsops::Entry> entries;
  if (!fsops::list_dir(dir, &entries, nullptr)) return;
  for (const fsops::Entry& e : entries) {
    if (!e.is_dir || e.is_link) continue;
    const std::string path = dir + "/" + e.name;
    close_some(path, closed);
    if (e.name.rfind("skipme", 0) == 0 && *closed < 12) {
      ASSERT_EQ(::chmod(path.c_str(), ++*closed % 2 ? 0 : 0644), 0) << path;
    }
  }
}

// The root loop of walk_roots on the calling thread alone.
std::unique_ptr<WalkRun> walk_one_thread(const scan::Options& o) {
  auto r = prepare(o);
  for (size_t i = 0; i < r->options.roots.size(); ++i)
    if (scan::enter_root(r->walker, i)) r->walker.walk(r->options.roots[i], "", static_cast<int32_t>(i), 0);
  return r;
}

// A random tree of more than 300 folders below dir.
int big_tree(const std::string& dir, unsigned seed) {
  std::mt19937 rng(seed);
  int folders = 0;
  for (int i = 0; folders <= 300; ++i) random_tree(dir + "/" + numbered("p", i), rng, 0, &folders);
  return folders;
}

TEST(Walk, ThePoolGivesTheSameOutcomeAsAWalkAlone) {
  criteria::Cond emptydir;
  emptydir.field = criteria::Field::kind;
  emptydir.op = criteria::Op::isemptydir;
  for (const unsigned seed : {7u, 20240607u, 99u}) {
    Tree t;
    big_tree(t.at("r1"), seed);
    big_tree(t.at("r2"), seed + 1);
    // Added by hand so that the variants find something whatever the seed yields: an empty folder
    // for the isemptydir condition and, two lines on, a .so name for the glob.
    t.dir("r1/empty/a/b");
    t.dir("r1/deep/x/y");
    t.file("r1/deep/x/y/z/lib.so.1");
    std::vector<Variant> variants = listings({t.at("r1"), t.at("r2")});
    const scan::Options base = variants.front().o;
    scan::Options v = base;
    v.conds = {name_glob("*.so*")};
    v.include_folders = 1;
    v.one_device = 1;
    variants.push_back({"by name, folders, one device", v});
    v = base;
    v.conds = {emptydir};
    variants.push_back({"empty folders", v});
    // One tree reached from two roots: the later root meets folders the
    // earlier one walked and drops them, listed or not.
    v = list_mode({t.root() + "//r1/deep/x", t.at("r1"), t.root() + "/./r1/empty", t.at("r2")});
    v.include_folders = 1;
    variants.push_back({"overlapping roots", v});
    for (const Variant& var : variants) {
      auto a = walk(var.o);
      auto b = walk_one_thread(var.o);
      EXPECT_EQ(outcome(*a), outcome(*b)) << var.what << " seed " << seed;
      EXPECT_FALSE(a->hits.empty()) << var.what;
    }
  }
}

TEST(Walk, ThePoolNamesUnreadableFoldersInWalkOrder) {
  Tree t;
  big_tree(t.at("r"), 5);
  int closed = 0;
  close_some(t.at("r"), &closed);
  ASSERT_GT(closed, 3);
  const scan::Options o = list_mode({t.at("r")}, 1);
  // Returns 1 when no folder was unreadable, as the comparison would then test nothing, and 2 when
  // the outcomes differ.
  auto compare = [&] {
    auto a = walk(o);
    auto b = walk_one_thread(o);
    if (a->result.unreadable == 0) return 1;
    return outcome(*a) == outcome(*b) ? 0 : 2;
  };
  // A normal user is held back by the modes directly. Root is not, so it has the walks done as
  // nobody, who must first be able to get through the temp folder.
  if (::geteuid() != 0) {
    EXPECT_EQ(compare(), 0);
    return;
  }
  ASSERT_EQ(::chmod(t.td.path().c_str(), 0755), 0);
  EXPECT_EQ(testing_support::in_child_as_nobody(compare), 0);
}

TEST(Walk, APausedPoolReadsNothingMoreAndACancelEndsIt) {
  for (const bool resume : {true, false}) {
    Tree t;
    big_tree(t.at("r"), 11);
    t.dir("r/a/b/c");
    std::atomic<bool> cancel{false};
    std::atomic<bool> pause{true};
    auto r = prepare(list_mode({t.at("r")}, 1), &cancel);
    std::thread th([&] {
      // The flag is set for this thread alone; the helper threads of the walk have to heed it all
      // the same.
      scan::t_pause = &pause;
      scan::walk_roots(r->walker);
    });
    for (int i = 0; i < 500 && r->shared.dirs.load() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(r->shared.dirs.load(), 1u);
    EXPECT_EQ(r->shared.entries.load(), 0u);
    // Made while paused: found only when nothing below the root was read yet.
    t.file("r/a/b/c/late.txt");
    const auto t0 = std::chrono::steady_clock::now();
    if (resume) {
      pause = false;
    } else {
      cancel = true;
    }
    th.join();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    if (resume) {
      EXPECT_EQ(outcome(*r), outcome(*walk_one_thread(list_mode({t.at("r")}, 1))));
      const Strings got = rels(r->hits);
      EXPECT_NE(std::find(got.begin(), got.end(), "a/b/c/late.txt"), got.end());
    } else {
      EXPECT_LT(ms, 5000);  // one pause step is 40 ms
      EXPECT_TRUE(r->hits.empty());
      EXPECT_EQ(r->result.dirs, 1u);
    }
  }
}

TEST(Walk, ACancelledPoolWalkKeepsTheFirstHitsInWalkOrder) {
  Tree t;
  big_tree(t.at("r"), 3);
  const scan::Options o = list_mode({t.at("r")}, 1);
  const Strings all = rels(walk_one_thread(o)->hits);
  for (const uint64_t after : {1u, 30u, 200u}) {
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    auto r = prepare(o, &cancel);
    std::thread th([&] {
      scan::walk_roots(r->walker);
      finished = true;
    });
    while (r->shared.dirs.load() < after && !finished.load()) std::this_thread::yield();
    cancel = true;
    th.join();
    const Strings got = rels(r->hits);
    // How many hits there are depends on timing; that they match the start of the full list does
    // not. The length is checked first because std::equal would read past the end of all if got
    // were longer.
    ASSERT_LE(got.size(), all.size()) << after;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << after;
  }
}

TEST(PausePoint, SleepsWhilePausedAndReturnsOnResumeOrCancel) {
  using namespace std::chrono;
  // No pause flag, or a clear one: returns at once.
  EXPECT_EQ(scan::t_pause, nullptr);
  std::atomic<bool> cancel{false};
  scan::pause_point(&cancel);
  scan::pause_point(nullptr);
  std::atomic<bool> pause{false};
  scan::t_pause = &pause;
  scan::pause_point(nullptr);
  // The pointer outlives this test while pause does not, so it is cleared before later code on
  // this thread could follow it.
  scan::t_pause = nullptr;

  for (bool by_cancel : {false, true}) {
    pause = true;
    cancel = false;
    std::atomic<bool> back{false};
    std::thread th([&] {
      scan::t_pause = &pause;
      scan::pause_point(&cancel);
      back = true;
    });
    std::this_thread::sleep_for(milliseconds(150));
    EXPECT_FALSE(back.load()) << by_cancel;
    const auto t0 = steady_clock::now();
    if (by_cancel) {
      cancel = true;
    } else {
      pause = false;
    }
    th.join();
    EXPECT_TRUE(back.load());
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 1000) << by_cancel;
  }
  // The flag is per thread: this thread was never paused.
  EXPECT_EQ(scan::t_pause, nullptr);
}

TEST(WalkSlowDown, SlowMsSleepsAfterEveryListing) {
  Tree t;
  t.file("a/x");
  t.file("b/y");
  t.dir("c");
  // The delay stays in force until it is set again, so it goes back to 0 right after the walk,
  // before later tests are slowed down by it.
  scan::set_slow_ms(60);
  const auto t0 = std::chrono::steady_clock::now();
  auto r = walk(list_mode({t.root(), t.at("missing")}));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  scan::set_slow_ms(0);
  EXPECT_EQ(r->result.dirs, 4u);
  // Four listed folders, the root, a, b and c, at 60 ms each make 240 ms, so the sleeps must
  // follow one another and not overlap. The missing root is not counted on for any time.
  EXPECT_GE(ms, 4 * 60);
}

}  // namespace
