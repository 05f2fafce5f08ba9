/*
 * Exercises the tree helpers of ops on real directories: the emptiness check, the recursive
 * delete, the folder-only removal and the move within or between devices, plus the text made from
 * an error. A tree is laid out in a TempDir, a helper is called with depth 0 for its root, and
 * both the returned Err and what is left on disk are compared. The msg argument brings back the
 * path that belongs to an error. Moves between devices pair the default TempDir with one in
 * /dev/shm, so the two must be different file systems.
 */
#include "ops/problems.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/root.h"
#include "support/temp_dir.h"

namespace {

using fsops::Err;
using testing_support::exists;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// "root/d/d/.../d" with n levels below root.
std::string nested(const std::string& root, int n) {
  // Builds the path text only and creates nothing; n = 0 gives root itself, n = 2 gives root/d/d.
  std::string p = root;
  for (int i = 0; i < n; ++i) p += "/d";
  return p;
}

TEST(Problems, TextIsTheKeyAndTheDetailWhenThereIsOne) {
  struct Case {
    Err e;
    const char* detail;
    const char* text;
  };
  // The bar appears only with a non-empty detail. Values outside the enumeration, here 42 and -1,
  // must fall back to err.fs_other and still carry their detail.
  const Case cases[] = {
      {Err::ok, "", "err.fs_ok"},
      {Err::permission, "Permission denied", "err.fs_permission|Permission denied"},
      {Err::notfound, "/a/b", "err.fs_notfound|/a/b"},
      {Err::changed, "", "err.fs_changed"},
      {Err::nospace, "No space left on device", "err.fs_nospace|No space left on device"},
      {static_cast<Err>(42), "x", "err.fs_other|x"},
      {static_cast<Err>(-1), "", "err.fs_other"},
  };
  for (const Case& c : cases) EXPECT_EQ(ops::err_text(c.e, c.detail), c.text) << c.text;
  EXPECT_STREQ(ops::kKeepMissing, "err.keep_missing");
  EXPECT_STREQ(ops::kRenameParked, "err.rename_parked");
}

TEST(Problems, StillEmptyTreeOnlyForFoldersOfEmptyFolders) {
  struct Case {
    const char* what;
    void (*make)(const std::string& root);
    bool empty;
  };
  const Case cases[] = {
      {"empty folder", [](const std::string&) {}, true},
      {"nested empty folders", [](const std::string& r) { make_dirs(r + "/a/b/c"); make_dirs(r + "/x"); }, true},
      {"a file deep down", [](const std::string& r) { write_file(r + "/a/b/f", ""); }, false},
      {"a link to a folder",
       [](const std::string& r) {
         // A link counts as content even when it points to a folder, so the check may not follow
         // it.
         make_dirs(r + "/a");
         (void)::symlink("/tmp", (r + "/a/l").c_str());
       },
       false},
      {"256 levels", [](const std::string& r) { make_dirs(nested(r, 256)); }, true},
      {"257 levels", [](const std::string& r) { make_dirs(nested(r, 257)); }, false},
  };
  for (const Case& c : cases) {
    TempDir t;
    // The root exists before make runs, so the "empty folder" case has a real folder to look at.
    make_dirs(t.at("root"));
    c.make(t.at("root"));
    EXPECT_EQ(ops::still_empty_tree(t.at("root"), 0), c.empty) << c.what;
  }
  TempDir t;
  // A missing root is not an empty tree: true would tell the caller that there is a folder to
  // remove.
  EXPECT_FALSE(ops::still_empty_tree(t.at("missing"), 0));
}

// The links sit at two depths, one to a folder and one to a file, so both ways of leaving the tree
// are covered. Only the links themselves may go; keep.txt outside must survive with its bytes.
TEST(Problems, DeleteTreeRemovesLinksWithoutFollowingThem) {
  TempDir t;
  write_file(t.at("outside/keep.txt"), "keep");
  write_file(t.at("root/a.txt"), "a");
  write_file(t.at("root/sub/deeper/b.txt"), "b");
  make_dirs(t.at("root/sub/empty"));
  ASSERT_EQ(::symlink(t.at("outside").c_str(), t.at("root/sub/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink(t.at("outside/keep.txt").c_str(), t.at("root/filelink").c_str()), 0);
  std::string msg;
  EXPECT_EQ(ops::delete_tree(t.at("root"), &msg, 0), Err::ok) << msg;
  EXPECT_FALSE(exists(t.at("root")));
  EXPECT_EQ(read_file(t.at("outside/keep.txt")), "keep");
  // The root is gone by now, and this helper answers that with permission, while move_any answers
  // notfound for a missing source.
  EXPECT_EQ(ops::delete_tree(t.at("root"), &msg, 0), Err::permission);
}

TEST(Problems, TreesDeeperThan256LevelsAreRefused) {
  for (int levels : {256, 257}) {
    TempDir t;
    // Another device forces move_any to walk the tree; a plain rename would carry any depth in one
    // step and never meet the limit.
    TempDir shm("/dev/shm");
    bool ok = levels == 256;
    make_dirs(nested(t.at("del"), levels));
    make_dirs(nested(t.at("rmd"), levels));
    // The file itself counts as one level.
    write_file(nested(t.at("mov"), levels - 1) + "/f", "deep");
    std::string msg;
    EXPECT_EQ(ops::delete_tree(t.at("del"), &msg, 0), ok ? Err::ok : Err::other) << levels;
    // A refused tree must still have its root.
    EXPECT_EQ(exists(t.at("del")), !ok);
    if (!ok) {
      // The root is depth 0, so the folder 257 levels down is the first one past the limit, and
      // its path is what msg names.
      EXPECT_EQ(msg, nested(t.at("del"), 257)) << "the deepest folder is named";
    }
    // Cleared so that the path left by delete_tree cannot be taken for output of the next helper.
    msg.clear();
    EXPECT_EQ(ops::rmdir_tree(t.at("rmd"), &msg, 0), ok ? Err::ok : Err::other) << levels;
    EXPECT_EQ(exists(t.at("rmd")), !ok);
    msg.clear();
    EXPECT_EQ(ops::move_any(t.at("mov"), shm.at("mov"), &msg, 0), ok ? Err::ok : Err::other)
        << levels;
    // On success the file is read at the destination, on refusal at its old place. For 257 it lies
    // below 256 folders and is itself the level too many.
    EXPECT_EQ(read_file(nested(ok ? shm.at("mov") : t.at("mov"), levels - 1) + "/f"), "deep");
  }
}

TEST(Problems, DeleteTreeNamesTheFolderItCannotList) {
  // Root is needed for the chown calls and to switch user, and the test body must not run as root,
  // because mode 0 would not keep root from listing the folder.
  SKIP_UNLESS_ROOT("to delete as another user");
  TempDir t;
  ::chmod(t.path().c_str(), 0755);
  write_file(t.at("root/open/f"), "x");
  write_file(t.at("root/closed/g"), "y");
  ASSERT_EQ(::chown(t.at("root").c_str(), 65534, 65534), 0);
  // Ownership is handed over before closed loses its mode bits, so the child fails on the listing
  // alone and not on who owns the entries.
  for (const char* p : {"root/open", "root/open/f", "root/closed", "root/closed/g"})
    ASSERT_EQ(::chown(t.at(p).c_str(), 65534, 65534), 0);
  ::chmod(t.at("root/closed").c_str(), 0);
  // The child reports through its return value: 10 for a wrong Err, 11 for a wrong path in msg, 12
  // for a wrong text, 0 when all three hold.
  int rc = testing_support::in_child_as_nobody([&]() -> int {
    std::string msg;
    if (ops::delete_tree(t.at("root"), &msg, 0) != Err::permission) return 10;
    if (msg != t.at("root/closed")) return 11;
    if (ops::err_text(Err::permission, msg) != "err.fs_permission|" + t.at("root/closed"))
      return 12;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  ::chmod(t.at("root/closed").c_str(), 0700);
  EXPECT_EQ(read_file(t.at("root/closed/g")), "y");
}

// Only folders may be removed here. A file or link found on the way ends the removal with changed
// and stays where it is.
TEST(Problems, RmdirTreeStopsWhereTheTreeGainedContent) {
  TempDir t;
  make_dirs(t.at("clean/a/b"));
  make_dirs(t.at("clean/c"));
  std::string msg;
  EXPECT_EQ(ops::rmdir_tree(t.at("clean"), &msg, 0), Err::ok);
  EXPECT_FALSE(exists(t.at("clean")));

  write_file(t.at("dirty/a/new.txt"), "arrived later");
  make_dirs(t.at("dirty/a/b"));
  msg.clear();
  EXPECT_EQ(ops::rmdir_tree(t.at("dirty"), &msg, 0), Err::changed);
  // changed comes without a path, so err_text would give the bare key.
  EXPECT_EQ(msg, "");
  EXPECT_EQ(read_file(t.at("dirty/a/new.txt")), "arrived later");

  ASSERT_EQ(::symlink("/tmp", t.at("linked").c_str()), 0);
  make_dirs(t.at("haslink"));
  ASSERT_EQ(::symlink("/tmp", t.at("haslink/l").c_str()), 0);
  // Removing the link as if it were an empty folder, or following it into /tmp, would both be
  // wrong; it has to stop the removal.
  EXPECT_EQ(ops::rmdir_tree(t.at("haslink"), &msg, 0), Err::changed);
  EXPECT_TRUE(exists(t.at("haslink/l")));
}

TEST(Problems, MoveAnyRenamesOnOneDeviceAndRebuildsAcrossDevices) {
  TempDir t;
  TempDir shm("/dev/shm");
  write_file(t.at("tree/a.txt"), "a");
  // 3 << 20 is 3,145,728 bytes; the full comparison below would show a copy that ended early.
  write_file(t.at("tree/sub/b.txt"), std::string(3 << 20, 'b'));
  make_dirs(t.at("tree/sub/empty"));
  ::chmod(t.at("tree/a.txt").c_str(), 0604);
  std::string msg;
  ASSERT_EQ(ops::move_any(t.at("tree"), shm.at("tree"), &msg, 0), Err::ok) << msg;
  EXPECT_FALSE(exists(t.at("tree")));
  EXPECT_EQ(read_file(shm.at("tree/a.txt")), "a");
  EXPECT_EQ(read_file(shm.at("tree/sub/b.txt")), std::string(3 << 20, 'b'));
  EXPECT_TRUE(exists(shm.at("tree/sub/empty")));
  struct stat st {};
  ASSERT_EQ(::stat(shm.at("tree/a.txt").c_str(), &st), 0);
  // 0604 is an unusual mode, so a default such as 0644 or 0600 cannot match it by chance.
  EXPECT_EQ(st.st_mode & 0777, 0604u);

  // Back on one device it is one rename: the inode travels.
  ino_t ino = 0;
  ASSERT_EQ(::stat(shm.at("tree").c_str(), &st), 0);
  ino = st.st_ino;
  ASSERT_EQ(ops::move_any(shm.at("tree"), shm.at("renamed"), &msg, 0), Err::ok);
  ASSERT_EQ(::stat(shm.at("renamed").c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, ino);

  write_file(t.at("single.txt"), "one");
  EXPECT_EQ(ops::move_any(t.at("single.txt"), shm.at("single.txt"), &msg, 0), Err::ok);
  EXPECT_EQ(read_file(shm.at("single.txt")), "one");
  EXPECT_EQ(ops::move_any(t.at("missing"), shm.at("missing"), &msg, 0), Err::notfound);
}

TEST(Problems, MoveAnyAcrossDevicesNeverReplacesAndStopsAtLinks) {
  TempDir t;
  TempDir shm("/dev/shm");
  write_file(t.at("tree/f"), "mine");
  make_dirs(shm.at("tree"));
  std::string msg;
  // Even an empty folder at the destination blocks the move; the trees are not merged.
  EXPECT_EQ(ops::move_any(t.at("tree"), shm.at("tree"), &msg, 0), Err::exists);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(read_file(t.at("tree/f")), "mine");

  write_file(t.at("withlink/sub/f"), "data");
  ASSERT_EQ(::symlink("f", t.at("withlink/sub/l").c_str()), 0);
  // The move gives up at the link and names it by its source path. The link itself stays in the
  // source.
  EXPECT_EQ(ops::move_any(t.at("withlink"), shm.at("withlink"), &msg, 0), Err::other);
  EXPECT_EQ(msg, t.at("withlink/sub/l"));
  EXPECT_TRUE(exists(t.at("withlink/sub/l")));
  // Every file is whole in exactly one of the two places.
  EXPECT_NE(exists(t.at("withlink/sub/f")), exists(shm.at("withlink/sub/f")));
  // The test leaves open whether f was moved before the link was met, so it looks in the place
  // that has it.
  std::string moved = exists(t.at("withlink/sub/f")) ? t.at("withlink/sub/f") : shm.at("withlink/sub/f");
  EXPECT_EQ(read_file(moved), "data");
}

}  // namespace
