/*
 * Exercises the duplicates model without touching a disk: small in-memory scan results are handed
 * to a model, its marks are changed, and the outcome is read back from its vectors, its totals and
 * the plan it builds. Files are addressed by their index in the result's found list, which runs on
 * from one group to the next, so expected vectors have one slot per file across all groups. Empty
 * folders have a list and marks of their own. Tests that change file marks mostly end in a shared
 * check that recomputes the totals from the marks.
 */
#include "ops/dupes_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Member {
  const char* path;
  int64_t mtime;
  uint64_t size;
  int32_t root;
};

// Derives rel and name from the path. The search for a slash starts at position 1 to step over the
// leading one, so the first folder plays the scan root: "/data/b/f" gives rel "b/f" and name "f".
scan::Found found(const Member& m) {
  scan::Found f;
  f.path = m.path;
  std::string p = m.path;
  f.rel = p.substr(p.find('/', 1) + 1);
  f.entry.name = p.substr(p.rfind('/') + 1);
  f.entry.is_file = 1;
  f.entry.mtime = m.mtime;
  f.entry.size = m.size;
  f.root_index = m.root;
  return f;
}

// A result with one group per list of members, in the given order, and the
// given empty folders.
std::shared_ptr<scan::Result> result(const std::vector<std::vector<Member>>& groups,
                                     const std::vector<const char*>& empties = {}) {
  auto r = std::make_shared<scan::Result>();
  for (const auto& g : groups) {
    scan::Group group;
    for (const Member& m : g) {
      // The index is taken before the push, so it is the slot the file is about to fill. With
      // three files in group 0, group 1 starts at index 3.
      group.members.push_back(static_cast<uint32_t>(r->found.size()));
      r->found.push_back(found(m));
    }
    // The first member's size stands for the whole group, so lists should hold files of equal
    // size. An empty list gets 0, as there is no g[0] to read.
    group.size = g.empty() ? 0 : g[0].size;
    r->groups.push_back(group);
  }
  for (const char* e : empties) {
    scan::Found f;
    f.path = e;
    // Only the leading slash is dropped here, unlike for files: "/data/e2" becomes "data/e2", and
    // the plan test expects exactly that.
    f.rel = std::string(e).substr(1);
    f.empty_dir = 1;
    f.entry.is_dir = 1;
    r->empty_dirs.push_back(f);
  }
  return r;
}

// A keeper entry is an index into the found list, not a position inside its group.
std::string keeper_path(const dupes::Model& m, std::size_t g) {
  return m.result->found[m.keeper[g]].path;
}

// Every invariant the model promises after an operation.
void expect_consistent(const dupes::Model& m) {
  // Totals are counted afresh from the marks, so an operation that changes a mark without
  // adjusting marked_count or marked_bytes fails here.
  uint64_t count = 0, bytes = 0;
  for (std::size_t i = 0; i < m.marked.size(); ++i) {
    if (!m.marked[i]) continue;
    EXPECT_GE(m.group_of[i], 0) << "a non-member is marked";
    ++count;
    bytes += m.result->found[i].entry.size;
  }
  for (std::size_t g = 0; g < m.keeper.size(); ++g) EXPECT_EQ(m.marked[m.keeper[g]], 0) << "keeper marked";
  EXPECT_EQ(m.marked_count, count);
  EXPECT_EQ(m.marked_bytes, bytes);
}

TEST(DupesModel, KeepRulesPickTheKeeperWithTheirTieBreaks) {
  struct Case {
    const char* what;
    int rule;
    std::vector<Member> members;
    const char* keeper;
  };
  // Rows are ordered so that taking the first member would mostly fail. For "longest", "/r/zzz"
  // and "/r/yyy" tie at six characters and the smaller bytes win, although "/r/zzz" is listed
  // first. For "root order", index 0 wins despite having the oldest time and the longest path.
  const Case cases[] = {
      {"newest", 0, {{"/r/a/old", 100, 1, 0}, {"/r/a/new", 300, 1, 0}, {"/r/a/mid", 200, 1, 0}}, "/r/a/new"},
      {"newest, equal times: shorter path", 0, {{"/a/xy", 500, 1, 0}, {"/b/x", 500, 1, 0}}, "/b/x"},
      {"newest, equal times and length: smaller bytes", 0, {{"/b/x", 5, 1, 0}, {"/a/x", 5, 1, 0}}, "/a/x"},
      {"oldest", 1, {{"/r/new", 300, 1, 0}, {"/r/old", 100, 1, 0}}, "/r/old"},
      {"oldest, equal times: shorter path", 1, {{"/r/long", 7, 1, 0}, {"/r/ab", 7, 1, 0}}, "/r/ab"},
      {"shortest", 2, {{"/r/abc/d", 9, 1, 0}, {"/r/ab", 1, 1, 0}, {"/r/ac", 1, 1, 0}}, "/r/ab"},
      {"longest", 3, {{"/r/a", 1, 1, 0}, {"/r/zzz", 1, 1, 0}, {"/r/yyy", 1, 1, 0}}, "/r/yyy"},
      {"root order", 4, {{"/two/f", 9, 1, 2}, {"/zero/f", 1, 1, 0}, {"/one/f", 5, 1, 1}}, "/zero/f"},
      {"root order, same root: shorter path", 4, {{"/r/long", 1, 1, 1}, {"/r/s", 1, 1, 1}}, "/r/s"},
      {"unknown rule counts as shortest", 7, {{"/r/long", 9, 1, 0}, {"/r/s", 1, 1, 0}}, "/r/s"},
  };
  for (const Case& c : cases) {
    dupes::Model m;
    // The cast lets a row pass a number outside the named rules, such as 7. The single group means
    // one keeper, so all members but one end up marked.
    m.set(result({c.members}), static_cast<dupes::Keep>(c.rule));
    EXPECT_EQ(keeper_path(m, 0), c.keeper) << c.what;
    EXPECT_EQ(m.marked_count, c.members.size() - 1) << c.what;
    expect_consistent(m);
  }
  EXPECT_STREQ(dupes::keep_key(dupes::newest), "keep.newest");
  EXPECT_STREQ(dupes::keep_key(dupes::oldest), "keep.oldest");
  EXPECT_STREQ(dupes::keep_key(dupes::shortest), "keep.shortest");
  EXPECT_STREQ(dupes::keep_key(dupes::longest), "keep.longest");
  EXPECT_STREQ(dupes::keep_key(dupes::rootorder), "keep.rootorder");
}

// Two groups: 0 = {f0 newest, f1, f2}, 1 = {f3 newest, f4}; sizes differ so
// the byte total shows which files are counted.
std::shared_ptr<scan::Result> two_groups() {
  // Found indices are 0 to 2 for the first group and 3 to 4 for the second. Times fall within each
  // group, so the newest rule keeps 0 and 3, and the oldest keeps 2 and 4.
  return result({{{"/data/a/f", 30, 100, 0}, {"/data/ab/f", 20, 100, 0}, {"/data/b/f", 10, 100, 0}},
                 {{"/data/a/g", 9, 7, 0}, {"/data/b/g", 8, 7, 0}}},
                {"/data/e1", "/data/e2", "/data/e3"});
}

TEST(DupesModel, SetMarksEverythingButTheKeepersAndEveryEmptyFolder) {
  dupes::Model m;
  m.set(two_groups(), dupes::newest);
  EXPECT_EQ(m.marked_count, 5u - 2u);
  EXPECT_EQ(m.marked_bytes, 100u + 100u + 7u);
  EXPECT_EQ(m.group_of, (std::vector<int32_t>{0, 0, 0, 1, 1}));
  EXPECT_EQ(m.empty_marked_count(), 3u);
  expect_consistent(m);

  // A new set forgets the old marks.
  m.mark_none();
  // Both kinds of mark are cleared first, so the counts of 3 below can only come from the second
  // set.
  m.mark_empty_all(false);
  m.set(two_groups(), dupes::oldest);
  EXPECT_EQ(m.marked_count, 3u);
  EXPECT_EQ(m.empty_marked_count(), 3u);
  EXPECT_EQ(keeper_path(m, 0), "/data/b/f");

  // A null result empties the vectors too, leaving no marks or keepers that index into the
  // previous result.
  m.set(nullptr, dupes::newest);
  EXPECT_EQ(m.marked_count, 0u);
  EXPECT_TRUE(m.marked.empty() && m.keeper.empty() && m.empty_marked.empty());
}

TEST(DupesModel, MarkingOperationsKeepTheKeepersOut) {
  using Op = void (*)(dupes::Model&);
  struct Case {
    const char* what;
    Op op;
    std::vector<uint8_t> marks;  // per found entry after set(newest) and op
  };
  // Every row starts from {0, 1, 1, 0, 1}. Inverting flips candidates only: after toggle(1) the
  // marks are {0, 0, 1, 0, 1}, and the inversion gives {0, 1, 0, 0, 0} with keepers 0 and 3 still
  // clear. In "new keeper", file 2 is already unmarked and must stay so, while the former keeper 0
  // becomes marked. Folder "/data/a" holds just the two keepers, so marking it changes nothing.
  const Case cases[] = {
      {"as set", [](dupes::Model&) {}, {0, 1, 1, 0, 1}},
      {"none", [](dupes::Model& m) { m.mark_none(); }, {0, 0, 0, 0, 0}},
      {"none, then all", [](dupes::Model& m) { m.mark_none(); m.mark_all(); }, {0, 1, 1, 0, 1}},
      {"invert", [](dupes::Model& m) { m.invert(); }, {0, 0, 0, 0, 0}},
      {"toggle one, invert", [](dupes::Model& m) { m.toggle(1); m.invert(); }, {0, 1, 0, 0, 0}},
      {"invert twice", [](dupes::Model& m) { m.toggle(2); m.invert(); m.invert(); }, {0, 1, 0, 0, 1}},
      {"toggle a keeper", [](dupes::Model& m) { m.toggle(0); }, {0, 1, 1, 0, 1}},
      {"toggle out of range", [](dupes::Model& m) { m.toggle(99); }, {0, 1, 1, 0, 1}},
      {"toggle twice", [](dupes::Model& m) { m.toggle(4); m.toggle(4); }, {0, 1, 1, 0, 1}},
      {"group off", [](dupes::Model& m) { m.set_group(0, false); }, {0, 0, 0, 0, 1}},
      {"group on", [](dupes::Model& m) { m.mark_none(); m.set_group(1, true); }, {0, 0, 0, 0, 1}},
      {"group out of range", [](dupes::Model& m) { m.set_group(2, false); }, {0, 1, 1, 0, 1}},
      {"new keeper", [](dupes::Model& m) { m.toggle(2); m.set_keeper(0, 2); }, {1, 1, 0, 0, 1}},
      {"same keeper again", [](dupes::Model& m) { m.set_keeper(0, 0); }, {0, 1, 1, 0, 1}},
      {"keeper from another group", [](dupes::Model& m) { m.set_keeper(0, 3); }, {0, 1, 1, 0, 1}},
      {"keeper of a group out of range", [](dupes::Model& m) { m.set_keeper(5, 1); }, {0, 1, 1, 0, 1}},
      {"folder /data/a", [](dupes::Model& m) { m.mark_none(); m.mark_folder("/data/a", true); }, {0, 0, 0, 0, 0}},
      {"folder /data/ab", [](dupes::Model& m) { m.mark_none(); m.mark_folder("/data/ab", true); }, {0, 1, 0, 0, 0}},
      {"folder /data/ab/", [](dupes::Model& m) { m.mark_none(); m.mark_folder("/data/ab/", true); }, {0, 1, 0, 0, 0}},
      {"folder /data/b off", [](dupes::Model& m) { m.mark_folder("/data/b", false); }, {0, 1, 0, 0, 0}},
      {"folder empty text", [](dupes::Model& m) { m.mark_none(); m.mark_folder("", true); }, {0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    dupes::Model m;
    m.set(two_groups(), dupes::newest);
    c.op(m);
    EXPECT_EQ(m.marked, c.marks) << c.what;
    expect_consistent(m);
  }
}

TEST(DupesModel, FolderMarksMatchWholeFolderNamesOnly) {
  dupes::Model m;
  // Keeper /data/a/f (newest); /data/a/x and /data/ab/f are candidates.
  m.set(result({{{"/data/a/f", 9, 1, 0}, {"/data/a/x", 1, 1, 0}, {"/data/ab/f", 1, 1, 0}}}),
        dupes::newest);
  m.mark_none();
  // "/data/ab/f" also begins with "/data/a", but the next character is "b" rather than a slash, so
  // it stays unmarked.
  m.mark_folder("/data/a", true);
  EXPECT_EQ(m.marked, (std::vector<uint8_t>{0, 1, 0}));
  m.mark_none();
  m.mark_folder("/data/a/", true);
  EXPECT_EQ(m.marked, (std::vector<uint8_t>{0, 1, 0}));
}

TEST(DupesModel, NewKeeperIsUnmarkedAndThePreviousOneMarked) {
  dupes::Model m;
  m.set(two_groups(), dupes::newest);
  // The second argument is the found index 4, not a position within group 1.
  m.set_keeper(1, 4);
  EXPECT_EQ(m.keeper[1], 4u);
  EXPECT_EQ(m.marked[4], 0);
  EXPECT_EQ(m.marked[3], 1);
  EXPECT_EQ(m.group_marked(1), 1u);
  EXPECT_EQ(m.group_marked(0), 2u);
  // The rule picks anew.
  m.apply_rule(dupes::newest);
  EXPECT_EQ(m.keeper[1], 3u);
  expect_consistent(m);
}

TEST(DupesModel, EmptyFolderMarksAreApartFromTheFileTotals) {
  dupes::Model m;
  m.set(two_groups(), dupes::newest);
  // Folder marks start out set, so toggling the middle one clears it and leaves {1, 0, 1}.
  m.toggle_empty(1);
  m.toggle_empty(9);  // out of range
  EXPECT_EQ(m.empty_marked, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(m.empty_marked_count(), 2u);
  EXPECT_EQ(m.marked_count, 3u);
  m.mark_empty_all(false);
  EXPECT_EQ(m.empty_marked_count(), 0u);
  m.mark_empty_all(true);
  EXPECT_EQ(m.empty_marked_count(), 3u);
}

TEST(DupesModel, PlanHoldsTheMarkedFilesWithTheirKeeperOrTheMarkedEmptyFolders) {
  dupes::Model m;
  m.set(two_groups(), dupes::newest);
  m.toggle(1);  // group 0 keeps /data/a/f and acts on /data/b/f only

  // The flag selects the source: false takes the marked files, true the marked empty folders. File
  // marks are now {0, 0, 1, 0, 1}, giving items for files 2 and 4 in that order, each naming its
  // own group's keeper.
  ops::Plan files = m.plan(ops::Kind::hardlink, false);
  EXPECT_EQ(files.kind, ops::Kind::hardlink);
  EXPECT_EQ(files.keep_structure, 1);
  EXPECT_TRUE(files.dest.empty());
  // An assertion that stops the test, because the items are indexed right after it.
  ASSERT_EQ(files.items.size(), 2u);
  const ops::Item& a = files.items[0];
  EXPECT_EQ(a.path, "/data/b/f");
  EXPECT_EQ(a.rel, "b/f");
  EXPECT_EQ(a.size, 100u);
  EXPECT_EQ(a.mtime, 10);
  EXPECT_EQ(a.keep, "/data/a/f");
  EXPECT_EQ(a.is_dir, 0);
  EXPECT_EQ(a.tree, 0);
  EXPECT_TRUE(a.target.empty());
  EXPECT_EQ(files.items[1].path, "/data/b/g");
  EXPECT_EQ(files.items[1].keep, "/data/a/g");

  // Unmarks "/data/e1", leaving two folders. The file marks are still set at this point and must
  // not leak into the folder plan.
  m.toggle_empty(0);
  ops::Plan empties = m.plan(ops::Kind::remove, true);
  ASSERT_EQ(empties.items.size(), 2u);
  EXPECT_EQ(empties.items[0].path, "/data/e2");
  EXPECT_EQ(empties.items[0].rel, "data/e2");
  EXPECT_EQ(empties.items[0].is_dir, 1);
  EXPECT_EQ(empties.items[0].tree, 0);
  EXPECT_EQ(empties.items[0].size, 0u);
  EXPECT_TRUE(empties.items[0].keep.empty());
  EXPECT_EQ(empties.items[1].path, "/data/e3");

  // With no file marked the plan has no items but still carries its kind and keep_structure.
  m.mark_none();
  ops::Plan none = m.plan(ops::Kind::move, false);
  EXPECT_TRUE(none.items.empty());
  EXPECT_EQ(none.kind, ops::Kind::move);
  EXPECT_EQ(none.keep_structure, 1);
}

TEST(DupesModel, WithoutAResultEveryOperationIsHarmless) {
  // No set call comes first, so there is no result and each index or group number passed below is
  // out of range.
  dupes::Model m;
  m.apply_rule(dupes::newest);
  m.mark_all();
  m.mark_none();
  m.invert();
  m.toggle(0);
  m.set_group(0, true);
  m.set_keeper(0, 0);
  m.mark_folder("/", true);
  m.toggle_empty(0);
  m.mark_empty_all(true);
  m.recount();
  EXPECT_EQ(m.marked_count, 0u);
  EXPECT_EQ(m.empty_marked_count(), 0u);
  ops::Plan p = m.plan(ops::Kind::trash, false);
  EXPECT_TRUE(p.items.empty());
  EXPECT_EQ(p.keep_structure, 1);
}

}  // namespace
