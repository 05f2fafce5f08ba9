#include "search/hits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

fsops::Entry file(const std::string& name, uint64_t ino) {
  fsops::Entry e;
  e.name = name;
  e.is_file = 1;
  e.hidden = name[0] == '.';
  e.size = 1000 + ino;
  e.mtime = 1700000000;
  e.ctime = 1700000001;
  e.mtime_ns = 5;
  e.ctime_ns = 6;
  e.btime = 1600000000;
  e.dev = 77;
  e.ino = ino;
  e.nlink = 2;
  return e;
}

// A hit made back into a Found has the path and rel the walk would have
// given it, and every field of its entry.
TEST(Hits, FoundsAreWhatTheWalkWouldHaveMade) {
  struct Case {
    std::string folder, rel, name;
    int32_t root;
    std::string path, found_rel;
  };
  const Case cases[] = {
      {"/", "", "vmlinuz", 0, "/vmlinuz", "vmlinuz"},
      {"/usr", "usr", "x", 1, "/usr/x", "usr/x"},
      {"/data/a", "", "Bericht 1.pdf", 2, "/data/a/Bericht 1.pdf", "Bericht 1.pdf"},
      {"/data/a/été/写真", "été/写真", ".hidden name longer than fifteen", 3,
       "/data/a/été/写真/.hidden name longer than fifteen", "été/写真/.hidden name longer than fifteen"},
  };
  scan::Hits hits;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    hits.add(hits.add_folder(c.folder, c.rel, c.root), file(c.name, k + 1));
  }
  ASSERT_EQ(hits.size(), std::size(cases));
  for (uint32_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.path);
    scan::Found f = hits.make_found(k);
    const fsops::Entry want = file(c.name, k + 1);
    EXPECT_EQ(f.path, c.path);
    EXPECT_EQ(hits.path(k), c.path);
    EXPECT_EQ(f.rel, c.found_rel);
    EXPECT_EQ(f.root_index, c.root);
    EXPECT_EQ(f.empty_dir, 0);
    EXPECT_EQ(f.entry.name, want.name);
    EXPECT_EQ(f.entry.is_file, 1);
    EXPECT_EQ(f.entry.is_dir + f.entry.is_link, 0);
    EXPECT_EQ(f.entry.hidden, want.hidden);
    EXPECT_EQ(f.entry.size, want.size);
    EXPECT_EQ(f.entry.mtime, want.mtime);
    EXPECT_EQ(f.entry.ctime, want.ctime);
    EXPECT_EQ(f.entry.mtime_ns, want.mtime_ns);
    EXPECT_EQ(f.entry.ctime_ns, want.ctime_ns);
    EXPECT_EQ(f.entry.btime, want.btime);
    EXPECT_EQ(f.entry.dev, want.dev);
    EXPECT_EQ(f.entry.ino, want.ino);
    EXPECT_EQ(f.entry.nlink, want.nlink);
  }
}

// Many hits over several record and name blocks: each reads back as it was
// added, also after the hits before it were released.
TEST(Hits, ManyHitsReadBackAcrossBlocksAndAfterRelease) {
  scan::Hits hits;
  const uint32_t n = 20000;
  uint32_t folder = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (i % 100 == 0) folder = hits.add_folder("/r/d" + std::to_string(i / 100), "d" + std::to_string(i / 100), 0);
    hits.add(folder, file(std::string(1 + i % 200, 'a' + static_cast<char>(i % 26)), i));
  }
  for (uint32_t i = 0; i < n; i += 997) {
    hits.release_below(i);
    const std::string name(1 + i % 200, 'a' + static_cast<char>(i % 26));
    EXPECT_EQ(hits.name(i), name) << i;
    EXPECT_EQ(hits.path(i), "/r/d" + std::to_string(i / 100) + "/" + name) << i;
    EXPECT_EQ(hits[i].ino, i);
  }
}

// A folder's files come before and after those of its subfolders: releasing
// the hits before a later file of the outer folder keeps that folder.
TEST(Hits, ReleaseKeepsAFolderWhoseHitsResumeAfterASubfolder) {
  scan::Hits hits;
  const uint32_t outer = hits.add_folder("/r/a", "a", 0);
  hits.add(outer, file("a1", 1));
  const uint32_t inner = hits.add_folder("/r/a/b", "a/b", 0);
  for (uint64_t k = 0; k < 3000; ++k) hits.add(inner, file("b" + std::to_string(k), 10 + k));
  hits.add(outer, file("c1", 2));
  const uint32_t last = static_cast<uint32_t>(hits.size() - 1);
  hits.release_below(2000);  // one of the subfolder's
  EXPECT_EQ(hits.path(2000), "/r/a/b/b1999");
  hits.release_below(last);
  EXPECT_EQ(hits.path(last), "/r/a/c1");
  EXPECT_EQ(hits.make_found(last).rel, "a/c1");
}

}  // namespace
