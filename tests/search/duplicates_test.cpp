#include "search/duplicates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "base/logger.h"
#include "search/digest.h"
#include "search/job.h"
#include "support/root.h"
#include "support/temp_dir.h"

namespace {

namespace ts = testing_support;
using testing_support::set_mtime;

// Deterministic bytes that differ from seed to seed.
std::string blob(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = static_cast<char>(x);
  }
  return s;
}

scan::Options content(const std::vector<std::string>& roots) {
  scan::Options o;
  o.roots = roots;
  o.mode = 0;
  o.compare = 0;
  return o;
}

scan::Result find(const scan::Options& o) { return scan::run_blocking(o, nullptr, {}); }

// The groups as relative paths in member order.
std::vector<std::vector<std::string>> groups_of(const scan::Result& r) {
  std::vector<std::vector<std::string>> out;
  for (const auto& g : r.groups) {
    out.emplace_back();
    for (uint32_t m : g.members) out.back().push_back(r.found[m].rel);
  }
  return out;
}

std::vector<std::vector<std::string>> sorted_groups(const scan::Result& r) {
  auto gs = groups_of(r);
  for (auto& g : gs) std::sort(g.begin(), g.end());
  std::sort(gs.begin(), gs.end());
  return gs;
}

// Same-size near-copies: a and b equal, c differing at one byte. Sizes below
// and above 64 KiB and above the read chunk, so head and tail, whole small
// files and whole large files all decide somewhere.
struct NearCopy {
  size_t size;
  const char* where;
};
const NearCopy kNearCopies[] = {
    {1, "first"},       {100, "first"},     {100, "middle"},     {100, "last"},
    {60000, "first"},   {60000, "middle"},  {60000, "last"},     {65536, "middle"},
    {65537, "middle"},  {100000, "first"},  {100000, "middle"},  {100000, "last"},
    {300000, "middle"}, {300000, "last"},   {1500000, "first"},  {1500000, "middle"},
    {1500000, "last"},  {2097152, "middle"},
};

std::string case_dir(size_t k) {
  std::string s = "case";
  s += std::to_string(k);
  return s;
}

void make_near_copies(const std::string& root) {
  for (size_t k = 0; k < std::size(kNearCopies); ++k) {
    const NearCopy& c = kNearCopies[k];
    std::string data = blob(c.size, static_cast<uint32_t>(k + 1));
    std::string alt = data;
    size_t pos = std::string(c.where) == "first" ? 0 : std::string(c.where) == "last" ? c.size - 1 : c.size / 2;
    alt[pos] = static_cast<char>(alt[pos] ^ 0x5a);
    std::string dir = root + "/" + case_dir(k);
    ts::write_file(dir + "/a.bin", data);
    ts::write_file(dir + "/sub/b.bin", data);
    ts::write_file(dir + "/c.bin", alt);
  }
}

std::vector<std::vector<std::string>> near_copy_groups() {
  std::vector<std::vector<std::string>> want;
  for (size_t k = 0; k < std::size(kNearCopies); ++k)
    want.push_back({case_dir(k) + "/a.bin", case_dir(k) + "/sub/b.bin"});
  std::sort(want.begin(), want.end());
  return want;
}

// Strategies must not change what is found: one thread or many, with or
// without the byte compare, on a spinning disk (one reader, hashing handed
// to the other threads) and on tmpfs (every thread reads).
TEST(Duplicates, NearCopiesAreToldApartWhateverTheStrategy) {
  for (const char* base : {"/tmp", "/dev/shm"}) {
    ts::TempDir tmp(base);
    make_near_copies(tmp.path());
    for (int threads : {1, 2, 8}) {
      for (uint8_t verify : {0, 1}) {
        scan::Options o = content({tmp.path()});
        o.threads = threads;
        o.verify = verify;
        scan::Result r = find(o);
        SCOPED_TRACE(testing::Message() << base << " threads " << threads << " verify " << int(verify));
        EXPECT_EQ(sorted_groups(r), near_copy_groups());
        EXPECT_EQ(r.unreadable, 0u);
        EXPECT_EQ(r.found.size(), 2 * std::size(kNearCopies));
        EXPECT_FALSE(r.cancelled);
        EXPECT_GT(r.seconds, 0.0);
      }
    }
  }
}

// The digest a file must get, made here from its bytes: the size, then the
// first and last 16 KiB of a large file, or all of it, or above a MiB the
// digests of its MiB leaves.
scan::Digest expected_digest(const std::string& data, bool head_tail) {
  auto blake = [](const std::string& bytes) {
    scan::Digest d;
    crypto_generichash(d.data(), d.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       nullptr, 0);
    return d;
  };
  std::string fed;
  for (int i = 0; i < 8; ++i) fed += static_cast<char>(static_cast<uint64_t>(data.size()) >> (8 * i));
  if (head_tail && data.size() > 65536) {
    fed += data.substr(0, 16384) + data.substr(data.size() - 16384);
  } else if (data.size() > scan::kLeafBytes) {
    for (size_t at = 0; at < data.size(); at += scan::kLeafBytes) {
      scan::Digest leaf = blake(data.substr(at, scan::kLeafBytes));
      fed.append(reinterpret_cast<const char*>(leaf.data()), leaf.size());
    }
  } else {
    fed += data;
  }
  return blake(fed);
}

// The files as the walk's hit store holds them.
struct HitsOf {
  scan::Hits hits;
  explicit HitsOf(const std::vector<scan::Found>& found) {
    for (const scan::Found& f : found) hits.add(hits.add_folder(fsops::parent(f.path), "", 0), f.entry);
  }
};

uint64_t device_of(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_dev;
}

// How the digest reads a folder's device: as the system reports it, or as a
// spinning disk whose one reader reads every file, or whose files are first
// read from the page cache by any thread.
enum class Reads { as_reported, one_reader, cache_first };
const Reads kAllReads[] = {Reads::as_reported, Reads::one_reader, Reads::cache_first};

// Treats dir's device as a spinning disk while it lives (unless as_reported).
struct AsDisk {
  uint64_t dev;
  bool was;
  AsDisk(const std::string& dir, Reads reads) : dev(device_of(dir)), was(fsops::rotational(dev)) {
    if (reads != Reads::as_reported) fsops::set_rotational(dev, true);
  }
  ~AsDisk() { fsops::set_rotational(dev, was); }
};

// Drops path's pages from the page cache where the file system can.
void evict(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0) << path;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// Digests every hit through digest_items and keeps what it fills in.
struct DigestRun {
  std::vector<scan::Digest> digests;
  std::vector<uint8_t> ok;
  scan::Shared shared;
  scan::Result result;
  DigestRun(const std::vector<scan::Found>& found, bool head_tail, int threads, Reads reads = Reads::as_reported)
      : digests(found.size()), ok(found.size(), 0) {
    HitsOf hits(found);
    scan::DigestCtx ctx;
    ctx.hits = &hits.hits;
    ctx.try_cache = reads != Reads::one_reader;
    ctx.digests = &digests;
    ctx.ok = &ok;
    ctx.shared = &shared;
    ctx.result = &result;
    ctx.head_tail = head_tail;
    std::vector<uint32_t> items(found.size());
    for (uint32_t i = 0; i < items.size(); ++i) items[i] = i;
    scan::digest_items(items, threads, ctx);
  }
};

TEST(Duplicates, DigestsCoverWhatEachPhaseNeeds) {
  ts::TempDir disk;
  ts::TempDir shm("/dev/shm");
  struct Case {
    size_t size;
    bool head_tail;
    bool same;  // the copy changed in the middle digests the same
  };
  const size_t mib = scan::kLeafBytes;
  const Case cases[] = {
      {100000, true, true},      {100000, false, false},    {60000, true, false},
      {65536, true, false},      {mib - 1, false, false},   {mib, false, false},
      {mib + 1, false, false},   {2 * mib, false, false},   {5 * mib + 7, false, false},
      {5 * mib + 7, true, true},
  };
  for (const std::string& dir : {disk.path(), shm.path()}) {
    for (Reads reads : kAllReads) {
    AsDisk as_disk(dir, reads);
    for (int threads : {1, 4}) {
      for (const Case& c : cases) {
        std::string data = blob(c.size, static_cast<uint32_t>(c.size));
        std::string alt = data;
        alt[c.size / 2] = static_cast<char>(alt[c.size / 2] ^ 1);
        ts::write_file(dir + "/x", data);
        ts::write_file(dir + "/y", alt);
        // One file for the disk's reader, one from the cache (on a disk).
        if (reads == Reads::cache_first) evict(dir + "/x");
        std::vector<scan::Found> hits(2);
        hits[0].path = dir + "/x";
        hits[1].path = dir + "/y";
        for (auto& h : hits) ASSERT_TRUE(fsops::stat_path(h.path, &h.entry));
        DigestRun run(hits, c.head_tail, threads, reads);
        const auto& digests = run.digests;
        const auto& ok = run.ok;
        const scan::Shared& shared = run.shared;
        SCOPED_TRACE(testing::Message() << dir << " reads " << static_cast<int>(reads) << " threads " << threads
                                        << " size " << c.size << (c.head_tail ? " head+tail" : " whole"));
        ASSERT_EQ(ok, (std::vector<uint8_t>{1, 1}));
        EXPECT_EQ(digests[0] == digests[1], c.same);
        EXPECT_EQ(digests[0], expected_digest(data, c.head_tail));
        EXPECT_EQ(digests[1], expected_digest(alt, c.head_tail));
        EXPECT_EQ(shared.bytes_done.load(), 2 * (c.head_tail && c.size > 65536 ? 32768 : c.size));
      }
    }
    }
  }
}

// The digest opens the file itself: whatever replaced the walk's file fails
// the item (no hang on a FIFO, no following a link) and is counted.
TEST(Duplicates, DigestRefusesWhatIsNoLongerTheWalksFile) {
  ts::TempDir disk;
  ts::TempDir shm("/dev/shm");
  enum Swap { none, symlink, fifo, touched, grown };
  for (const std::string& dir : {disk.path(), shm.path()}) {
    for (Reads reads : kAllReads) {
    AsDisk as_disk(dir, reads);
    for (int threads : {1, 4}) {
      for (Swap swap : {none, symlink, fifo, touched, grown}) {
        SCOPED_TRACE(testing::Message() << dir << " reads " << static_cast<int>(reads) << " threads " << threads
                                        << " swap " << swap);
        std::string data = blob(70000, 7);
        ts::write_file(dir + "/x", data);
        ts::write_file(dir + "/copy", data);
        set_mtime(dir + "/x", 1000000000);
        std::vector<scan::Found> hits(1);
        hits[0].path = dir + "/x";
        ASSERT_TRUE(fsops::stat_path(hits[0].path, &hits[0].entry));
        if (swap == symlink || swap == fifo) {
          ASSERT_EQ(::unlink(hits[0].path.c_str()), 0);
          int rc = swap == symlink ? ::symlink((dir + "/copy").c_str(), hits[0].path.c_str())
                                   : ::mkfifo(hits[0].path.c_str(), 0600);
          ASSERT_EQ(rc, 0);
        }
        if (swap == touched) set_mtime(hits[0].path, 1000000001);
        if (swap == grown) ts::write_file(hits[0].path, data + "z");
        if (swap == grown) set_mtime(hits[0].path, 1000000000);
        for (bool head_tail : {true, false}) {
          DigestRun run(hits, head_tail, threads, reads);
          EXPECT_EQ(run.ok[0], swap == none ? 1 : 0);
          EXPECT_EQ(run.result.unreadable, swap == none ? 0u : 1u);
        }
        ::unlink(hits[0].path.c_str());
      }
    }
    }
  }
}

// One copy on tmpfs (hashed by its reader) and one on the spinning disk
// (hashed by the others) still make one group.
TEST(Duplicates, GroupsSpanDevicesAndReadStrategies) {
  ts::TempDir disk;
  ts::TempDir shm("/dev/shm");
  AsDisk as_disk(disk.path(), Reads::cache_first);
  const size_t sizes[] = {100, 100000, scan::kLeafBytes, scan::kLeafBytes + 1, 3 * scan::kLeafBytes + 5};
  for (size_t k = 0; k < std::size(sizes); ++k) {
    std::string data = blob(sizes[k], static_cast<uint32_t>(100 + k));
    ts::write_file(disk.at(case_dir(k)), data);
    ts::write_file(shm.at(case_dir(k)), data);
  }
  for (int threads : {1, 8}) {
    scan::Options o = content({disk.path(), shm.path()});
    o.threads = threads;
    scan::Result r = find(o);
    ASSERT_EQ(r.groups.size(), std::size(sizes)) << threads;
    for (const auto& g : r.groups) {
      ASSERT_EQ(g.members.size(), 2u);
      EXPECT_NE(r.found[g.members[0]].root_index, r.found[g.members[1]].root_index);
    }
  }
}

TEST(Duplicates, HardLinksCountOnceAndAreCounted) {
  ts::TempDir tmp;
  std::string data = blob(5000, 3);
  ts::write_file(tmp.at("a1"), data);
  ASSERT_EQ(::link(tmp.at("a1").c_str(), tmp.at("a2").c_str()), 0);
  ASSERT_EQ(::link(tmp.at("a1").c_str(), tmp.at("a3").c_str()), 0);
  ts::write_file(tmp.at("copy"), data);
  ts::write_file(tmp.at("other/only"), blob(5000, 4));
  ASSERT_EQ(::link(tmp.at("other/only").c_str(), tmp.at("other/only2").c_str()), 0);

  scan::Shared shared;
  scan::Result r;
  scan::run(content({tmp.path()}), nullptr, shared, r);
  EXPECT_EQ(sorted_groups(r), (std::vector<std::vector<std::string>>{{"a1", "copy"}}));
  EXPECT_EQ(r.hardlinks, 3u);
  EXPECT_EQ(shared.candidates.load(), 3u);  // a1, copy and only share a size
  EXPECT_EQ(shared.groups.load(), 1u);
  EXPECT_EQ(r.files, 6u);
}

TEST(Duplicates, EmptyFilesGroupOnlyByName) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("x/leer.txt"), "");
  ts::write_file(tmp.at("y/leer.txt"), "");
  ts::write_file(tmp.at("y/auch-leer"), "");
  scan::Options o = content({tmp.path()});
  EXPECT_TRUE(find(o).groups.empty());
  o.compare = 2;
  scan::Result byname = find(o);
  EXPECT_EQ(sorted_groups(byname), (std::vector<std::vector<std::string>>{{"x/leer.txt", "y/leer.txt"}}));
  EXPECT_EQ(byname.groups[0].total, 0u);
}

TEST(Duplicates, NameCompares) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("one/a.txt"), "0123456789");
  ts::write_file(tmp.at("two/A.TXT"), "abcdefghij");
  ts::write_file(tmp.at("two/b.txt"), "12345");
  ts::write_file(tmp.at("three/b.txt"), "123456789");
  ts::write_file(tmp.at("three/c.txt"), "123");
  ts::write_file(tmp.at("four/c.txt"), "abc");
  using G = std::vector<std::vector<std::string>>;
  struct Case {
    int compare;
    uint8_t fold;
    G want;
  };
  const Case cases[] = {
      {1, 1, {{"four/c.txt", "three/c.txt"}, {"one/a.txt", "two/A.TXT"}}},
      {1, 0, {{"four/c.txt", "three/c.txt"}}},
      {2, 1, {{"four/c.txt", "three/c.txt"}, {"one/a.txt", "two/A.TXT"}, {"three/b.txt", "two/b.txt"}}},
      {2, 0, {{"four/c.txt", "three/c.txt"}, {"three/b.txt", "two/b.txt"}}},
  };
  for (const Case& c : cases) {
    scan::Options o = content({tmp.path()});
    o.compare = c.compare;
    o.name_fold = c.fold;
    scan::Result r = find(o);
    SCOPED_TRACE(testing::Message() << "compare " << c.compare << " fold " << int(c.fold));
    EXPECT_EQ(sorted_groups(r), c.want);
    for (const auto& g : r.groups) {
      EXPECT_EQ(g.same_size, c.compare == 2 ? 0 : 1);
      if (r.found[g.members[0]].entry.name == "b.txt") {
        EXPECT_EQ(g.size, 9u);
        EXPECT_EQ(g.total, 14u);
      }
    }
  }
}

TEST(Duplicates, GroupsByWasteThenPathAndMembersNewestFirst) {
  ts::TempDir tmp;
  // n wastes 4 (three of 2 bytes), w3 wastes 3, m wastes 2.
  ts::write_file(tmp.at("w3/x"), "abc");
  ts::write_file(tmp.at("w3/y"), "abc");
  ts::write_file(tmp.at("m/p"), "de");
  ts::write_file(tmp.at("m/q"), "de");
  ts::write_file(tmp.at("n/p"), "fg");
  ts::write_file(tmp.at("n/q"), "fg");
  ts::write_file(tmp.at("n/r"), "fg");
  set_mtime(tmp.at("w3/x"), 1000);
  set_mtime(tmp.at("w3/y"), 2000);
  set_mtime(tmp.at("m/p"), 5000);
  set_mtime(tmp.at("m/q"), 5000);
  set_mtime(tmp.at("n/p"), 100);
  set_mtime(tmp.at("n/q"), 300);
  set_mtime(tmp.at("n/r"), 200);
  scan::Result r = find(content({tmp.path()}));
  EXPECT_EQ(groups_of(r), (std::vector<std::vector<std::string>>{{"n/q", "n/r", "n/p"}, {"w3/y", "w3/x"}, {"m/p", "m/q"}}));

  // Equal waste: by the first member's path.
  ts::TempDir eq;
  ts::write_file(eq.at("b/1"), "xy");
  ts::write_file(eq.at("b/2"), "xy");
  ts::write_file(eq.at("a/1"), "uv");
  ts::write_file(eq.at("c/2"), "uv");
  set_mtime(eq.at("b/1"), 500);
  set_mtime(eq.at("b/2"), 500);
  set_mtime(eq.at("c/2"), 9000);
  set_mtime(eq.at("a/1"), 10);
  EXPECT_EQ(groups_of(find(content({eq.path()}))),
            (std::vector<std::vector<std::string>>{{"b/1", "b/2"}, {"c/2", "a/1"}}));
}

TEST(Duplicates, FoundHoldsTheGroupMembersGroupAfterGroupInWalkOrder) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("a"), "same");
  ts::write_file(tmp.at("b"), "other");
  ts::write_file(tmp.at("c"), "same");
  ts::write_file(tmp.at("d"), "other");
  ts::write_file(tmp.at("e"), "alone");
  scan::Result r = find(content({tmp.path()}));
  std::vector<std::string> rels;
  for (const auto& f : r.found) rels.push_back(f.rel);
  ASSERT_EQ(rels.size(), 4u);
  for (const auto& g : r.groups)
    for (uint32_t m : g.members) EXPECT_LT(m, r.found.size());
  // Each group's entries sit together, in walk order.
  EXPECT_TRUE((rels == std::vector<std::string>{"a", "c", "b", "d"}) ||
              (rels == std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST(Duplicates, ListModeKeepsHitsAndEmptyFoldersAreSorted) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("f1"), "x");
  ts::write_file(tmp.at("f2"), "x");
  ts::make_dirs(tmp.at("zz"));
  ts::make_dirs(tmp.at("aa/inner"));
  scan::Options o = content({tmp.path()});
  scan::Result dup = find(o);
  ASSERT_EQ(dup.empty_dirs.size(), 2u);
  EXPECT_EQ(dup.empty_dirs[0].rel, "aa");
  EXPECT_EQ(dup.empty_dirs[1].rel, "zz");
  o.empty_dirs = 0;
  EXPECT_TRUE(find(o).empty_dirs.empty());
  o.mode = 1;
  o.empty_dirs = 1;
  scan::Result list = find(o);
  EXPECT_TRUE(list.groups.empty());
  EXPECT_TRUE(list.empty_dirs.empty());
  ASSERT_EQ(list.found.size(), 2u);
  EXPECT_EQ(list.found[0].rel, "f1");
  EXPECT_EQ(list.found[1].rel, "f2");
}

TEST(Duplicates, UnreadableMemberLeavesItsGroupAndIsNamed) {
  SKIP_UNLESS_ROOT("to scan as another user");
  ts::TempDir tmp;
  ::chmod(tmp.path().c_str(), 0755);
  std::string data = blob(200000, 9);
  for (const char* n : {"a", "b", "locked"}) ts::write_file(tmp.at(n), data);
  ::chmod(tmp.at("locked").c_str(), 0);
  std::string root = tmp.path();
  int rc = ts::in_child_as_nobody([root] {
    for (int threads : {1, 4}) {
      scan::Options o = content({root});
      o.threads = threads;
      scan::Result r = find(o);
      if (r.groups.size() != 1 || r.groups[0].members.size() != 2) return 1;
      if (r.unreadable != 1 || r.unreadable_paths != std::vector<std::string>{root + "/locked"}) return 2;
    }
    return 0;
  });
  EXPECT_EQ(rc, 0);
}

TEST(Duplicates, CompareItemsClearsMembersThatDifferOrCannotBeRead) {
  ts::TempDir tmp;
  std::string data = blob(3 << 20, 5);
  std::string alt = data;
  alt.back() = static_cast<char>(alt.back() ^ 1);
  ts::write_file(tmp.at("ref"), data);
  ts::write_file(tmp.at("same"), data);
  ts::write_file(tmp.at("diff"), alt);
  ts::write_file(tmp.at("short"), data.substr(0, data.size() - 1));
  std::vector<scan::Found> hits(5);
  const char* names[] = {"ref", "same", "diff", "short", "gone"};
  for (size_t i = 0; i < 5; ++i) {
    hits[i].path = tmp.at(names[i]);
    fsops::stat_path(hits[i].path, &hits[i].entry);
  }
  std::vector<uint32_t> reference(5, 0);
  // As reported, then as a spinning disk with "same" out of the cache (the
  // pair goes to the disk's one reader) and the rest in it.
  for (Reads reads : {Reads::as_reported, Reads::cache_first}) {
    SCOPED_TRACE(static_cast<int>(reads));
    AsDisk as_disk(tmp.path(), reads);
    if (reads == Reads::cache_first) evict(tmp.at("same"));
    std::vector<uint8_t> same(5, 1);
    scan::Shared shared;
    scan::compare_items({1, 2, 3, 4}, reference, 3, HitsOf(hits).hits, &same, &shared, nullptr);
    EXPECT_EQ(same, (std::vector<uint8_t>{1, 1, 0, 0, 0}));
    EXPECT_GE(shared.bytes_done.load(), data.size());
  }
}

TEST(Duplicates, SameBytes) {
  ts::TempDir tmp;
  std::string big = blob((2 << 20) + 1, 11);
  std::string alt = big;
  alt.back() = static_cast<char>(alt.back() ^ 1);
  ts::write_file(tmp.at("e1"), "");
  ts::write_file(tmp.at("e2"), "");
  ts::write_file(tmp.at("big1"), big);
  ts::write_file(tmp.at("big2"), big);
  ts::write_file(tmp.at("big3"), alt);
  ASSERT_EQ(::symlink(tmp.at("big1").c_str(), tmp.at("link").c_str()), 0);
  EXPECT_TRUE(scan::same_bytes(tmp.at("e1"), tmp.at("e2")));
  EXPECT_TRUE(scan::same_bytes(tmp.at("big1"), tmp.at("big2")));
  EXPECT_FALSE(scan::same_bytes(tmp.at("big1"), tmp.at("big3")));
  EXPECT_FALSE(scan::same_bytes(tmp.at("e1"), tmp.at("big1")));
  EXPECT_FALSE(scan::same_bytes(tmp.at("e1"), tmp.at("missing")));
  EXPECT_FALSE(scan::same_bytes(tmp.at("missing"), tmp.at("e1")));
  EXPECT_FALSE(scan::same_bytes(tmp.at("big1"), tmp.at("link")));
}

}  // namespace
