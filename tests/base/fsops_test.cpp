/*
 * Checks the fsops functions in three groups: pure text helpers driven by literal tables, error
 * mapping, and calls that touch a real file system. The disk tests build files, links, FIFOs and
 * folders in a TempDir of their own, then compare the answers with literals or with what lstat,
 * statx and sysfs say directly, so fsops does not serve as its own reference. Outputs are often
 * filled with stale values before a call, which tells a function that writes its result from one
 * that leaves it alone. Work that could block, or that needs another user, runs in a child process
 * and reports back through its exit code.
 */
#include "base/fsops.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

#include "support/root.h"
#include "support/temp_dir.h"

using testing_support::TempDir;
using testing_support::write_file;

namespace {

// Runs body in a child and waits at most 5 s, so a call that blocks fails the
// test instead of hanging it. Returns the child's exit code, or -1 on timeout.
int in_child_with_timeout(int (*body)(const char*), const char* arg) {
  pid_t pid = ::fork();
  // _exit skips the atexit handlers and stdio flushing of the parent's copied state, so buffered
  // test output is not printed twice.
  if (pid == 0) ::_exit(body(arg));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 10 ms. A
    // child ended by a signal gives -2, which keeps a crash apart from the timeout's -1.
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  // The child was killed and then reaped with a blocking waitpid, so it does not stay behind as a
  // zombie.
  return -1;
}

// The birth time as a second statx call reports it, for comparison.
int64_t statx_btime(const std::string& path) {
  struct statx sx;
  // No-follow describes a link itself, as lstat does, so the value fits entries that are links.
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0) return 0;
  // The kernel sets this bit in the returned mask only if the file system supplied a birth time.
  // Without the check an unfilled field would pass for a real time; 0 stands for unknown and for a
  // failed call alike.
  return (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : 0;
}

}  // namespace

TEST(FsopsText, JoinParentBase) {
  struct Case {
    const char* a;
    const char* b;
    const char* want;
  };
  // A slash is added only between a non-empty a that does not already end in one and b. An empty b
  // still gets it, so "a/b" and "" give "a/b/".
  for (const Case& c : std::initializer_list<Case>{
           {"", "x", "x"}, {"/", "x", "/x"}, {"a", "x", "a/x"}, {"a/", "x", "a/x"}, {"a/b", "", "a/b/"}}) {
    EXPECT_EQ(fsops::join(c.a, c.b), c.want) << c.a << " + " << c.b;
  }

  struct One {
    const char* in;
    const char* parent;
    const char* base;
  };
  // The cut is at the last slash: "a/b/" gives "a/b" and an empty base. The root keeps its slash,
  // so the parent of "/x" is "/" and not "". Repeated slashes are not merged: "a//b" leaves "a/",
  // and since join adds no second slash there, joining the two parts again gives "a/b", not the
  // original text.
  for (const One& c : std::initializer_list<One>{{"/x", "/", "x"},
                                                  {"x", "", "x"},
                                                  {"a/b", "a", "b"},
                                                  {"a/b/", "a/b", ""},
                                                  {"/", "/", ""},
                                                  {"", "", ""},
                                                  {"/a/b/c.txt", "/a/b", "c.txt"},
                                                  {"a//b", "a/", "b"}}) {
    EXPECT_EQ(fsops::parent(c.in), c.parent) << c.in;
    EXPECT_EQ(fsops::base(c.in), c.base) << c.in;
  }
}

TEST(FsopsText, SplitExtension) {
  struct Case {
    const char* name;
    const char* stem;
    const char* ext;
  };
  // The last dot separates the extension unless it is the first or the final character. So
  // ".bashrc" and "a." stay whole, while ".a.b" splits at its second dot into ".a" and "b".
  for (const Case& c : std::initializer_list<Case>{{".bashrc", ".bashrc", ""},
                                                    {"a.", "a.", ""},
                                                    {"a.tar.gz", "a.tar", "gz"},
                                                    {"noext", "noext", ""},
                                                    {"", "", ""},
                                                    {".", ".", ""},
                                                    {"..", "..", ""},
                                                    {"x.y", "x", "y"},
                                                    {".a.b", ".a", "b"}}) {
    // Both outputs start as junk, so a call that leaves ext unwritten when there is no extension
    // fails the test.
    std::string stem = "junk", ext = "junk";
    fsops::split_ext(c.name, &stem, &ext);
    EXPECT_EQ(stem, c.stem) << c.name;
    EXPECT_EQ(ext, c.ext) << c.name;
  }
  // The name may be one of the outputs.
  std::string s = "photo.jpg", x;
  // With s as both input and output, writing the stem before the extension has been taken from the
  // name would lose "jpg".
  fsops::split_ext(s, &s, &x);
  EXPECT_EQ(s, "photo");
  EXPECT_EQ(x, "jpg");
}

TEST(FsopsText, ValidName) {
  struct Case {
    std::string name;
    bool want;
  };
  // The length is passed because construction from a plain C string would stop at the zero byte
  // and leave just "a".
  std::string with_zero("a\0b", 3);
  // The limit counts bytes: 255, the longest name common Linux file systems take, passes and 256
  // fails. Among names made of dots just "." and ".." are refused, so "..." is valid.
  for (const Case& c : std::vector<Case>{{"", false},
                                          {".", false},
                                          {"..", false},
                                          {"a/b", false},
                                          {"/", false},
                                          {with_zero, false},
                                          {std::string(256, 'x'), false},
                                          {std::string(255, 'x'), true},
                                          {"...", true},
                                          {".hidden", true},
                                          {"Bild (1).jpg", true}}) {
    EXPECT_EQ(fsops::valid_name(c.name), c.want) << c.name.size() << " bytes: " << c.name;
  }
}

TEST(FsopsErrors, SystemErrorsMapByTheTable) {
  struct Case {
    int errnum;
    fsops::Err want;
  };
  using E = fsops::Err;
  // ENOTDIR counts as notfound because a path that runs through a plain file leads nowhere. Codes
  // without a row of their own, and numbers that are no errno at all such as -5, end in other.
  for (const Case& c : std::initializer_list<Case>{{0, E::ok},
                                                    {ENOENT, E::notfound},
                                                    {ENOTDIR, E::notfound},
                                                    {EEXIST, E::exists},
                                                    {ENOTEMPTY, E::exists},
                                                    {EPERM, E::permission},
                                                    {EACCES, E::permission},
                                                    {EXDEV, E::crossdevice},
                                                    {EROFS, E::readonly},
                                                    {ENOSPC, E::nospace},
                                                    {EDQUOT, E::nospace},
                                                    {EBUSY, E::busy},
                                                    {ETXTBSY, E::busy},
                                                    {EIO, E::other},
                                                    {EISDIR, E::other},
                                                    {EINVAL, E::other},
                                                    {-5, E::other}}) {
    std::string msg;
    EXPECT_EQ(fsops::fail(c.errnum, &msg), c.want) << c.errnum;
    // The message is the system's text for the number itself, also where several numbers share one
    // Err, so ENOSPC and EDQUOT stay distinguishable to a reader.
    EXPECT_EQ(msg, std::strerror(c.errnum)) << c.errnum;
    EXPECT_EQ(fsops::fail(c.errnum, nullptr), c.want);
  }
}

TEST(FsopsErrors, EveryCodeHasItsKeyAndOutOfRangeIsOther) {
  const char* keys[] = {"err.fs_ok",       "err.fs_notfound", "err.fs_exists",
                        "err.fs_permission", "err.fs_crossdevice", "err.fs_readonly",
                        "err.fs_nospace",  "err.fs_busy",     "err.fs_changed",
                        "err.fs_other"};
  // The position in keys is the numeric value of the enumerator, so this pins the order of Err as
  // well: inserting a code in the middle shifts the later ones and fails here.
  for (int v = 0; v <= 9; ++v) EXPECT_STREQ(fsops::err_key(static_cast<fsops::Err>(v)), keys[v]);
  // -1 tests the lower bound and 10 is the first value past the end, where indexing a ten-entry
  // table unchecked would read outside it.
  for (int v : {-1, 10, 1000}) EXPECT_STREQ(fsops::err_key(static_cast<fsops::Err>(v)), "err.fs_other");
}

TEST(FsopsStat, DanglingLinkExistsButIsNoFolder) {
  TempDir t;
  std::string link = t.at("dangling");
  ASSERT_EQ(::symlink("nowhere/at/all", link.c_str()), 0);
  // A stat that follows links would fail with ENOENT here, so exists has to look at the link
  // itself, while is_dir follows it.
  EXPECT_TRUE(fsops::exists(link));
  EXPECT_FALSE(fsops::is_dir(link));
  fsops::Entry e;
  ASSERT_TRUE(fsops::stat_path(link, &e));
  EXPECT_EQ(e.name, "dangling");
  EXPECT_EQ(e.is_link, 1);
  EXPECT_EQ(e.is_file, 0);
  EXPECT_EQ(e.is_dir, 0);
  // lstat would report 14, the length of the target text "nowhere/at/all". An Entry carries a size
  // for regular files and 0 for a link.
  EXPECT_EQ(e.size, 0u);

  // A link to a folder is a folder for is_dir only.
  ASSERT_EQ(::symlink(t.path().c_str(), t.at("up").c_str()), 0);
  EXPECT_TRUE(fsops::is_dir(t.at("up")));
  ASSERT_TRUE(fsops::stat_path(t.at("up"), &e));
  EXPECT_EQ(e.is_link, 1);
  EXPECT_EQ(e.is_dir, 0);
}

TEST(FsopsStat, StatPathDescribesTheFileAndLeavesEntryAloneOnFailure) {
  TempDir t;
  write_file(t.at(".seven"), "1234567");
  fsops::Entry e;
  ASSERT_TRUE(fsops::stat_path(t.at(".seven"), &e));
  struct stat st;
  ASSERT_EQ(::lstat(t.at(".seven").c_str(), &st), 0);
  EXPECT_EQ(e.name, ".seven");
  EXPECT_EQ(e.hidden, 1);
  EXPECT_EQ(e.is_file, 1);
  EXPECT_EQ(e.size, 7u);
  EXPECT_EQ(e.mtime, st.st_mtim.tv_sec);
  EXPECT_EQ(e.ctime, st.st_ctim.tv_sec);
  EXPECT_EQ(e.dev, st.st_dev);
  EXPECT_EQ(e.ino, st.st_ino);
  EXPECT_EQ(e.nlink, 1u);
  EXPECT_EQ(e.btime, statx_btime(t.at(".seven")));

  // Only the inode is compared, so this test does not settle which other fields file_identity
  // fills.
  fsops::Entry f;
  ASSERT_TRUE(fsops::file_identity(t.at(".seven"), &f));
  EXPECT_EQ(f.ino, e.ino);

  // The sentinel values show that a failed call leaves the caller's Entry as it was, not cleared
  // or half written.
  fsops::Entry untouched;
  untouched.name = "keep";
  untouched.size = 42;
  EXPECT_FALSE(fsops::stat_path(t.at("missing"), &untouched));
  EXPECT_EQ(untouched.name, "keep");
  EXPECT_EQ(untouched.size, 42u);
  EXPECT_FALSE(fsops::exists(t.at("missing")));
  EXPECT_FALSE(fsops::is_dir(t.at("missing")));
  EXPECT_TRUE(fsops::is_dir(t.path()));
}

TEST(FsopsRead, OpensRegularFilesOnly) {
  TempDir t;
  write_file(t.at("data.bin"), "hello");
  ASSERT_EQ(::symlink(t.at("data.bin").c_str(), t.at("link").c_str()), 0);
  ASSERT_EQ(::mkfifo(t.at("fifo").c_str(), 0600), 0);

  std::FILE* f = fsops::open_read(t.at("data.bin"));
  ASSERT_NE(f, nullptr);
  // Zero-filled, so the 5 bytes read below are followed by a terminator and can be compared as a C
  // string.
  char buf[16] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
  EXPECT_STREQ(buf, "hello");
  // Reads must block normally again (O_NONBLOCK cleared).
  EXPECT_EQ(::fcntl(::fileno(f), F_GETFL) & O_NONBLOCK, 0);
  // Close-on-exec keeps the descriptor from leaking into programs started while the file is open.
  EXPECT_NE(::fcntl(::fileno(f), F_GETFD) & FD_CLOEXEC, 0);
  std::fclose(f);

  int fd = fsops::open_read_fd(t.at("data.bin"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pread(fd, buf, 3, 2), 3);
  // The length is explicit because buf still holds the end of the earlier read: "hello"
  // overwritten by three bytes is now "llolo".
  EXPECT_EQ(std::string(buf, 3), "llo");
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);

  // The link points at a readable regular file and is refused all the same, so the open must not
  // follow a link in the last path component.
  for (const char* bad : {"link", "missing", ""}) {
    std::string p = *bad ? t.at(bad) : t.path();  // "" stands for the folder itself
    EXPECT_EQ(fsops::open_read(p), nullptr) << p;
    EXPECT_EQ(fsops::open_read_fd(p), -1) << p;
  }
  // A plain open of this character device succeeds, so the refusal has to come from a check of the
  // file type.
  EXPECT_EQ(fsops::open_read("/dev/null"), nullptr);
}

TEST(FsopsRead, FifoFailsWithoutBlocking) {
  TempDir t;
  std::string fifo = t.at("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer ever opens the FIFO: a blocking open would hang forever.
  int rc = in_child_with_timeout(
      [](const char* p) {
        // The lambda captures nothing, as it must to convert to the function pointer the helper
        // takes. Exit code 1 means a stream was opened on the FIFO, 2 that a descriptor was.
        std::FILE* f = fsops::open_read(p);
        if (f) return 1;
        return fsops::open_read_fd(p) == -1 ? 0 : 2;
      },
      fifo.c_str());
  EXPECT_EQ(rc, 0) << "-1 means open_read blocked on the FIFO";
}

TEST(FsopsList, NamesAloneListEveryEntryKindAndFailLikeTheFullListing) {
  TempDir t;
  write_file(t.at("d/file"), "x");
  testing_support::make_dirs(t.at("d/sub"));
  ASSERT_EQ(::symlink("nowhere", t.at("d/dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(t.at("d/pipe").c_str(), 0600), 0);
  // A stale name and a wrong error code go in, so the call must replace the contents and also set
  // err to ok on success.
  std::vector<std::string> names{"stale"};
  fsops::Err err = fsops::Err::other;
  ASSERT_TRUE(fsops::list_names(t.at("d"), &names, &err));
  EXPECT_EQ(err, fsops::Err::ok);
  // Directory order is unspecified, so the names are sorted before the comparison. The expected
  // list also shows that "." and ".." are left out.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dangling", "file", "pipe", "sub"}));
  for (const char* bad : {"d/file", "missing"}) {
    names = {"stale"};
    EXPECT_FALSE(fsops::list_names(t.at(bad), &names, &err)) << bad;
    EXPECT_EQ(err, fsops::Err::notfound) << bad;
    EXPECT_TRUE(names.empty()) << bad;
  }
}

TEST(FsopsList, FailuresMapToErrors) {
  TempDir t;
  write_file(t.at("plain"), "x");
  // Three default entries go in, so the empty check after the failure proves that the vector was
  // cleared.
  std::vector<fsops::Entry> out(3);
  fsops::Err err = fsops::Err::ok;
  EXPECT_FALSE(fsops::list_dir(t.at("plain"), &out, &err));
  EXPECT_EQ(err, fsops::Err::notfound);  // ENOTDIR
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(fsops::list_dir(t.at("missing"), &out, &err));
  EXPECT_EQ(err, fsops::Err::notfound);
  EXPECT_FALSE(fsops::list_dir(t.at("missing"), &out, nullptr));

  // Permission checks never fail for root, so the listing runs as nobody.
  SKIP_UNLESS_ROOT("to list as another user");
  // The other user needs search permission on the temp folder to reach the three folders below it.
  ASSERT_EQ(::chmod(t.path().c_str(), 0755), 0);
  testing_support::make_dirs(t.at("closed"));
  testing_support::make_dirs(t.at("open"));
  write_file(t.at("open/f"), "1");
  // In 0311 others have search but no read permission, so opening the folder for listing is
  // refused.
  ASSERT_EQ(::chmod(t.at("closed").c_str(), 0311), 0);
  // Names readable, entries not: a listing without them would look empty.
  write_file(t.at("unsearchable/f"), "1");
  // In 0644 others may read the names but not search the folder, so the stat of each entry is
  // refused.
  ASSERT_EQ(::chmod(t.at("unsearchable").c_str(), 0644), 0);
  std::string closed = t.at("closed"), open = t.at("open"), unsearchable = t.at("unsearchable");
  // Codes 100 to 104 lie outside the Err values 0 to 9, so the exit code tells which step failed.
  // On the expected path the child returns the error itself, permission, which is 3.
  int code = testing_support::in_child_as_nobody([&] {
    std::vector<fsops::Entry> v;
    fsops::Err e = fsops::Err::ok;
    if (!fsops::list_dir(open, &v, &e) || v.size() != 1) return 100;
    if (fsops::list_dir(closed, &v, &e)) return 101;
    if (e != fsops::Err::permission) return 102;
    // Two entries are put back so that the emptiness check after the refused listing means
    // something.
    v.resize(2);
    e = fsops::Err::ok;
    if (fsops::list_dir(unsearchable, &v, &e)) return 103;
    if (!v.empty()) return 104;
    return static_cast<int>(e);
  });
  EXPECT_EQ(code, static_cast<int>(fsops::Err::permission));
}

TEST(FsopsList, ReturnsEveryEntryWithItsStatData) {
  TempDir t;
  std::string d = t.at("d");
  write_file(d + "/file.txt", "12345");
  write_file(d + "/.hidden", "");
  testing_support::make_dirs(d + "/sub");
  ASSERT_EQ(::symlink("file.txt", (d + "/link").c_str()), 0);
  ASSERT_EQ(::symlink("sub", (d + "/dirlink").c_str()), 0);
  ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(::link((d + "/file.txt").c_str(), (d + "/hard").c_str()), 0);
  // Enough names to make the vector grow past its first reservation.
  for (int i = 0; i < 300; ++i) write_file(d + "/n" + std::to_string(i), std::string(i % 7, 'z'));

  struct Want {
    uint8_t dir, file, link, hidden;
    uint64_t size;
    uint32_t nlink;
  };
  // file.txt and hard are two names of one inode, hence 2 links each; sub has its own name and its
  // ".". A FIFO has none of the type flags set. Size is 0 for anything but a regular file,
  // although lstat gives 8 for link, the length of "file.txt".
  std::map<std::string, Want> want = {
      {"file.txt", {0, 1, 0, 0, 5, 2}}, {"hard", {0, 1, 0, 0, 5, 2}},
      {".hidden", {0, 1, 0, 1, 0, 1}},  {"sub", {1, 0, 0, 0, 0, 2}},
      {"link", {0, 0, 1, 0, 0, 1}},     {"dirlink", {0, 0, 1, 0, 0, 1}},
      {"fifo", {0, 0, 0, 0, 0, 1}},
  };
  for (int i = 0; i < 300; ++i) want["n" + std::to_string(i)] = {0, 1, 0, 0, uint64_t(i % 7), 1};

  std::vector<fsops::Entry> out;
  fsops::Err err = fsops::Err::other;
  ASSERT_TRUE(fsops::list_dir(d, &out, &err));
  EXPECT_EQ(err, fsops::Err::ok);
  ASSERT_EQ(out.size(), want.size());
  // The two flags end up equal only if every entry has a birth time or none has. A single missing
  // one among the 307 leaves any true and all false.
  bool any_btime = false, all_btime = true;
  for (const fsops::Entry& e : out) {
    auto it = want.find(e.name);
    ASSERT_NE(it, want.end()) << e.name;
    const Want& w = it->second;
    EXPECT_EQ(e.is_dir, w.dir) << e.name;
    EXPECT_EQ(e.is_file, w.file) << e.name;
    EXPECT_EQ(e.is_link, w.link) << e.name;
    EXPECT_EQ(e.hidden, w.hidden) << e.name;
    EXPECT_EQ(e.size, w.size) << e.name;
    EXPECT_EQ(e.nlink, w.nlink) << e.name;
    // The single statx per entry must give what lstat plus a birth-time
    // lookup give.
    std::string p = d + "/" + e.name;
    struct stat st;
    ASSERT_EQ(::lstat(p.c_str(), &st), 0);
    EXPECT_EQ(e.dev, st.st_dev) << e.name;
    EXPECT_EQ(e.ino, st.st_ino) << e.name;
    EXPECT_EQ(e.mtime, st.st_mtim.tv_sec) << e.name;
    EXPECT_EQ(e.ctime, st.st_ctim.tv_sec) << e.name;
    EXPECT_EQ(e.btime, statx_btime(p)) << e.name;
    any_btime |= e.btime > 0;
    all_btime &= e.btime > 0;
    // Erasing each match makes a name listed twice fail the lookup above, and what is left at the
    // end was not listed. It must stay last in the loop, since w refers into the erased element.
    want.erase(it);
  }
  EXPECT_TRUE(want.empty());
  // Birth times are known for all entries or for none on one file system.
  EXPECT_EQ(any_btime, all_btime);

  // A link naming a folder is followed for the folder itself, and the
  // previous contents of the vector are replaced.
  ASSERT_TRUE(fsops::list_dir(d + "/dirlink", &out, &err));
  // The 307 entries of the previous listing must be gone, since sub is still empty.
  EXPECT_TRUE(out.empty());
  write_file(d + "/sub/only", "");
  ASSERT_TRUE(fsops::list_dir(d + "/dirlink", &out, nullptr));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "only");
}

TEST(FsopsList, ParallelListingsAgree) {
  TempDir t;
  for (int i = 0; i < 50; ++i) write_file(t.at("f" + std::to_string(i)), "x");
  std::vector<size_t> counts(8);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < counts.size(); ++k) {
    // k is captured by value because the loop goes on changing it. Each thread has its own vector
    // and writes only its own slot of counts, so no lock is needed.
    threads.emplace_back([&, k] {
      std::vector<fsops::Entry> v;
      for (int r = 0; r < 20; ++r)
        if (fsops::list_dir(t.path(), &v, nullptr)) counts[k] = v.size();
    });
  }
  for (auto& th : threads) th.join();
  for (size_t c : counts) EXPECT_EQ(c, 50u);
}

// What sysfs says of a device, read here independently of the code under test.
bool sysfs_rotational(dev_t dev) {
  std::string base = "/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev));
  // A whole disk has its own queue folder. A partition has none but sits inside its disk's folder
  // in sysfs, so the second path reaches the disk's queue from there.
  for (const char* tail : {"/queue/rotational", "/../queue/rotational"}) {
    std::ifstream f(base + tail);
    if (f) return f.get() == '1';
  }
  // Devices without a block entry, such as a tmpfs, end here and count as not rotational.
  return false;
}

TEST(FsopsRotational, TmpDiskAnswersAsSysfsAndTmpfsIsNot) {
  struct stat tmp, shm;
  ASSERT_EQ(::stat("/tmp", &tmp), 0);
  bool first = fsops::rotational(tmp.st_dev);
  EXPECT_EQ(first, sysfs_rotational(tmp.st_dev));
  std::vector<std::thread> threads;
  // -1 is neither answer, so a slot no thread wrote would show. The elements are int because
  // neighbours in a vector<bool> share a byte and the threads would race on it.
  std::vector<int> seen(6, -1);
  for (size_t k = 0; k < seen.size(); ++k)
    threads.emplace_back([&, k] { seen[k] = fsops::rotational(tmp.st_dev) ? 1 : 0; });
  for (auto& th : threads) th.join();
  for (int s : seen) EXPECT_EQ(s, first ? 1 : 0);

  if (::stat("/dev/shm", &shm) == 0) {
    // The two folders must lie on different devices, or the check below would merely repeat the
    // question about /tmp.
    ASSERT_NE(shm.st_dev, tmp.st_dev);
    EXPECT_FALSE(fsops::rotational(shm.st_dev));
  }
  EXPECT_FALSE(fsops::rotational(makedev(0, 0)));
}
