#include "base/fschange.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/fanotify.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/fsops.h"
#include "support/root.h"
#include "support/syscall_filter.h"
#include "support/temp_dir.h"

namespace {

using fsops::Err;
using testing_support::exists;
using testing_support::in_child_failing;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::rename_calls;
using testing_support::TempDir;
using testing_support::write_file;

// Uses lstat, so a symbolic link is described itself and not its target. A failure is recorded but
// does not stop the test: the caller gets a zeroed struct and goes on.
struct stat lstat_of(const std::string& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Names in a folder, "." and ".." left out.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<fsops::Entry> list;
  std::vector<std::string> out;
  // If the listing fails, the result stays empty, just as for a folder without entries.
  if (fsops::list_dir(dir, &list, nullptr))
    for (const auto& e : list) out.push_back(e.name);
  return out;
}

// Gives the same bytes on each run, so a copy can be checked against a fresh or kept string. Byte
// i is bits 13 to 20 of i times an odd constant: i = 1 gives 324027, low byte 187, and i = 2 gives
// 119. Bytes 1 MiB apart differ in their top bit, so swapped or repeated 1 MiB blocks show; the
// pattern repeats after 2 MiB.
std::string pattern_bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
  return s;
}

// Waits for a forked child; its exit code, or -1.
int wait_child(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait, so EINTR tries again; other errors give -1.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child killed by a signal has no exit code and gives -1, so a crash cannot pass for the 0 of
  // success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder on /dev/shm, another device than the temp folders under /tmp.
struct TwoDevices {
  TempDir a;
  TempDir b{"/dev/shm"};
  TwoDevices() {
    // Runs after both folders exist. On a single device the moves would be plain renames and the
    // copying path would go untested.
    EXPECT_NE(lstat_of(a.path()).st_dev, lstat_of(b.path()).st_dev)
        << "the tests need /tmp and /dev/shm on different devices";
  }
};

// --- remove, rename ---

TEST(FsChange, RemoveFileAndFolderMapTheirErrors) {
  TempDir t;
  write_file(t.at("f"), "x");
  make_dirs(t.at("full/inner"));
  make_dirs(t.at("empty"));
  std::string msg;
  EXPECT_EQ(fsops::remove_file(t.at("f"), &msg), Err::ok);
  EXPECT_FALSE(exists(t.at("f")));
  EXPECT_EQ(fsops::remove_file(t.at("f"), &msg), Err::notfound);
  EXPECT_EQ(msg, std::strerror(ENOENT));
  // A folder that still has an entry gives the same code as a taken target name, and its content
  // must survive the attempt.
  EXPECT_EQ(fsops::remove_dir(t.at("full"), &msg), Err::exists);
  EXPECT_TRUE(exists(t.at("full/inner")));
  // The message pointer may be null.
  EXPECT_EQ(fsops::remove_dir(t.at("empty"), nullptr), Err::ok);
  EXPECT_FALSE(exists(t.at("empty")));
}

// Tries the refusals first, on one source file, and the successful rename last, so the source has
// to outlive each refusal before it finally moves.
TEST(FsChange, RenameNeverReplacesAnExistingTarget) {
  TwoDevices d;
  write_file(d.a.at("src"), "source");
  write_file(d.a.at("taken"), "other");
  make_dirs(d.a.at("dir"));
  std::string msg;
  EXPECT_EQ(fsops::rename_noreplace(d.a.at("src"), d.a.at("taken"), &msg), Err::exists);
  EXPECT_EQ(msg, std::strerror(EEXIST));
  // A folder as target counts as taken too; the file is not moved into it.
  EXPECT_EQ(fsops::rename_noreplace(d.a.at("src"), d.a.at("dir"), &msg), Err::exists);
  EXPECT_EQ(read_file(d.a.at("src")), "source");
  EXPECT_EQ(read_file(d.a.at("taken")), "other");

  // This call does not copy: across devices it reports crossdevice and leaves both sides alone.
  // Copying is the work of fsops::move.
  EXPECT_EQ(fsops::rename_noreplace(d.a.at("src"), d.b.at("src"), &msg), Err::crossdevice);
  EXPECT_EQ(read_file(d.a.at("src")), "source");
  EXPECT_FALSE(exists(d.b.at("src")));

  EXPECT_EQ(fsops::rename_noreplace(d.a.at("gone"), d.a.at("x"), &msg), Err::notfound);
  EXPECT_EQ(fsops::rename_noreplace(d.a.at("src"), d.a.at("new"), &msg), Err::ok);
  EXPECT_EQ(read_file(d.a.at("new")), "source");
  EXPECT_FALSE(exists(d.a.at("src")));
}

TEST(FsChange, RenameFallbackWhenTheKernelRefusesTheFlag) {
  // EINVAL is what a file system without support for the flag answers, ENOSYS what a kernel
  // without the call answers. Both must lead to the fallback.
  for (int refusal : {EINVAL, ENOSYS}) {
    TempDir t;
    write_file(t.at("a"), "one file");
    // Makes a and b two names of one file. In the fallback, b as target of a is then no foreign
    // file that could be lost, so step 23 expects ok where step 21 expects exists.
    ASSERT_EQ(::link(t.at("a").c_str(), t.at("b").c_str()), 0);
    write_file(t.at("other"), "other");
    // The filter applies in the child, whose exit code names the failed step: 20 for the filter
    // itself, 21 to 24 for the fallback.
    int rc = in_child_failing({SYS_renameat2}, refusal, [&]() -> int {
      // Prove the filter works: the flag is really refused here.
      if (::syscall(SYS_renameat2, AT_FDCWD, "x", AT_FDCWD, "y", 1) == 0 || errno != refusal)
        return 20;
      std::string msg;
      if (fsops::rename_noreplace(t.at("a"), t.at("other"), &msg) != Err::exists) return 21;
      if (msg != std::strerror(EEXIST)) return 22;
      if (fsops::rename_noreplace(t.at("a"), t.at("b"), &msg) != Err::ok) return 23;
      if (fsops::rename_noreplace(t.at("b"), t.at("c"), &msg) != Err::ok) return 24;
      return 0;
    });
    ASSERT_EQ(rc, 0) << refusal;
    EXPECT_EQ(read_file(t.at("other")), "other");
    EXPECT_EQ(read_file(t.at("c")), "one file");
    EXPECT_FALSE(exists(t.at("b")));
  }
}

// --- move ---

TEST(FsChange, MoveAcrossDevicesKeepsBytesTimesAndMode) {
  struct Case {
    const char* name;
    std::size_t size;
    mode_t mode;
  };
  // The sizes are 0, exactly 1 MiB, and 3145728 + 12345 = 3158073 bytes. With umask 022 a mode of
  // 0666 given only at creation would end as 0644. Mode 04751 has the set-user-ID bit, which a
  // change of owner can clear, so it shows whether the mode is set late enough.
  const Case cases[] = {
      {"empty", 0, 0640},
      {"one block", 1 << 20, 0666},
      {"blocks and a tail", (3 << 20) + 12345, 04751},
  };
  TwoDevices d;
  ::umask(022);
  for (const Case& c : cases) {
    std::string src = d.a.at(c.name), dst = d.b.at(c.name);
    std::string bytes = pattern_bytes(c.size);
    write_file(src, bytes);
    ASSERT_EQ(::chmod(src.c_str(), c.mode), 0);
    // The first entry is the access time, the second the modification time. They are set after the
    // write, which would change them again, and the different nanoseconds reveal swapped times or
    // a cut to whole seconds.
    struct timespec times[2] = {{1500000000, 111222333}, {1600000000, 444555666}};
    ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);

    std::string msg;
    ASSERT_EQ(fsops::move(src, dst, &msg), Err::ok) << c.name << ": " << msg;
    EXPECT_FALSE(exists(src)) << c.name;
    struct stat st = lstat_of(dst);  // before reading it changes the access time
    EXPECT_EQ(read_file(dst), bytes) << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000) << c.name;
    EXPECT_EQ(st.st_mtim.tv_nsec, 444555666) << c.name;
    EXPECT_EQ(st.st_atim.tv_sec, 1500000000) << c.name;
    EXPECT_EQ(st.st_atim.tv_nsec, 111222333) << c.name;
  }
  // No temporary copy is left beside the targets.
  EXPECT_EQ(names_in(d.b.path()).size(), 3u);
}

// Covers both ways through move: f meets a taken name on the other device, g meets one on its own
// device.
TEST(FsChange, MoveNeverReplacesAnExistingTarget) {
  TwoDevices d;
  write_file(d.a.at("f"), "mine");
  write_file(d.b.at("f"), "theirs");
  write_file(d.a.at("g"), "mine too");
  write_file(d.a.at("g2"), "taken");
  std::string msg;
  EXPECT_EQ(fsops::move(d.a.at("f"), d.b.at("f"), &msg), Err::exists);
  EXPECT_EQ(msg, std::strerror(EEXIST));
  EXPECT_EQ(fsops::move(d.a.at("g"), d.a.at("g2"), &msg), Err::exists);
  EXPECT_EQ(read_file(d.a.at("f")), "mine");
  EXPECT_EQ(read_file(d.b.at("f")), "theirs");
  EXPECT_EQ(read_file(d.a.at("g")), "mine too");
  EXPECT_EQ(read_file(d.a.at("g2")), "taken");
  // Only the file that was there before is listed, so the refused move left no temporary copy
  // behind.
  EXPECT_EQ(names_in(d.b.path()), std::vector<std::string>{"f"});
}

TEST(FsChange, MoveOfAFolderAcrossDevicesFailsAndLeavesNothing) {
  TwoDevices d;
  write_file(d.a.at("dir/inner"), "x");
  // Folders are not copied across devices: the call fails, the tree stays in place and the target
  // side stays empty.
  EXPECT_EQ(fsops::move(d.a.at("dir"), d.b.at("dir"), nullptr), Err::other);
  EXPECT_EQ(read_file(d.a.at("dir/inner")), "x");
  EXPECT_TRUE(names_in(d.b.path()).empty());
  EXPECT_EQ(fsops::move(d.a.at("missing"), d.b.at("missing"), nullptr), Err::notfound);
}

TEST(FsChange, MoveOntoAFullDiskFailsWithTheSourceIntact) {
  SKIP_UNLESS_ROOT("to mount a small tmpfs");
  TempDir src_dir;
  TempDir mount_point;
  std::string src = src_dir.at("big");
  // 2 MiB cannot fit on the 1 MiB tmpfs mounted below, so the copy runs out of space part of the
  // way.
  std::string bytes = pattern_bytes(2 << 20);
  write_file(src, bytes);
  // The mount lives in a child's own namespace and vanishes when the child exits, so nothing has
  // to be unmounted even when a step fails.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A private mount namespace, so the small tmpfs is seen by nobody else.
    if (::unshare(CLONE_NEWNS) != 0) ::_exit(30);
    // A new namespace can still share mount events with the old one. Making the whole tree private
    // keeps the tmpfs mount from spreading back to it.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(31);
    if (::mount("tmpfs", mount_point.path().c_str(), "tmpfs", 0, "size=1m") != 0) ::_exit(32);
    std::string msg;
    Err e = fsops::move(src, mount_point.at("big"), &msg);
    // A gtest failure recorded in the child would not reach the parent, so the details go to
    // stderr and the verdict goes into the exit code. _exit is used so that the child does not run
    // the destructors of the parent's temporary folders.
    if (e != Err::nospace) {
      std::fprintf(stderr, "move gave %d: %s\n", static_cast<int>(e), msg.c_str());
      ::_exit(33);
    }
    if (msg != std::strerror(ENOSPC)) ::_exit(34);
    // The part that was written before space ran out must have been deleted.
    if (!names_in(mount_point.path()).empty()) ::_exit(35);
    ::_exit(0);
  }
  ASSERT_EQ(wait_child(pid), 0);
  EXPECT_EQ(read_file(src), bytes);
}

TEST(FsChange, MoveStoppedHalfWayLeavesTheFileWholeAtItsOldPlace) {
  // A failing fsync stops the copy after every byte was written.
  TwoDevices d;
  std::string bytes = pattern_bytes(1500000);
  write_file(d.a.at("f"), bytes);
  // Both sync calls are refused, so the result does not depend on which one the copy uses.
  int rc = in_child_failing({SYS_fsync, SYS_fdatasync}, EIO, [&]() -> int {
    std::string msg;
    if (fsops::move(d.a.at("f"), d.b.at("f"), &msg) != Err::other) return 40;
    return msg == std::strerror(EIO) ? 0 : 41;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(read_file(d.a.at("f")), bytes);
  EXPECT_TRUE(names_in(d.b.path()).empty());

  // The rename of the finished copy into place failing leaves no copy
  // either; the kernel here claims every rename crosses devices.
  rc = in_child_failing({SYS_renameat2}, EXDEV, [&]() -> int {
    return fsops::move(d.a.at("f"), d.a.at("g"), nullptr) == Err::crossdevice ? 0 : 42;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(read_file(d.a.at("f")), bytes);
  EXPECT_EQ(names_in(d.a.path()), std::vector<std::string>{"f"});
}

// Runs body while reads of file are held by fanotify: at the first read
// (the copy has made its temporary file by then) at_read runs, then every
// read goes on. False when fanotify cannot watch here (needs CAP_SYS_ADMIN).
bool with_first_read(const std::string& file, const std::function<void()>& at_read,
                     const std::function<void()>& body) {
  // Permission events need the content class; the default notification class cannot ask for them.
  // The second argument gives the open flags of the descriptors that come with the events.
  int fan = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  if (fan < 0) return false;
  if (::fanotify_mark(fan, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.c_str()) != 0) {
    ::close(fan);
    return false;
  }
  // Written by the calling thread and read by the listener, hence atomic.
  std::atomic<bool> done{false};
  std::thread listener([&] {
    bool first = true;
    while (!done) {
      struct pollfd p {fan, POLLIN, 0};
      // The 20 ms limit lets the loop look at done again when no events come. With an endless wait
      // the join below could hang.
      if (::poll(&p, 1, 20) <= 0) continue;
      // The buffer is read as event structures, so it needs their alignment. One read can return
      // several events.
      alignas(struct fanotify_event_metadata) char buf[4096];
      ssize_t n = ::read(fan, buf, sizeof buf);
      for (auto* m = reinterpret_cast<struct fanotify_event_metadata*>(buf); FAN_EVENT_OK(m, n);
           m = FAN_EVENT_NEXT(m, n)) {
        // Runs on the listener thread while the reader is still blocked, so its changes are
        // complete before the first bytes are delivered. It must not read the watched file itself:
        // that read would wait for an answer that only this thread can give.
        if (first) at_read();
        first = false;
        // Each event needs an answer, or the reader stays blocked. Each also brings an open
        // descriptor, which is closed after the answer.
        struct fanotify_response r {m->fd, FAN_ALLOW};
        if (::write(fan, &r, sizeof r) != sizeof r) ADD_FAILURE() << "fanotify answer";
        ::close(m->fd);
      }
    }
  });
  body();
  // The order matters: the listener keeps answering until body has returned, and it is joined
  // before the descriptor it polls is closed.
  done = true;
  listener.join();
  ::close(fan);
  return true;
}

TEST(FsChange, MoveAcrossDevicesWhoseTargetFolderGoesMidCopyLeavesNoCopyAnywhere) {
  SKIP_UNLESS_ROOT("to hold a read with fanotify");
  struct Case {
    const char* what;
    const char* in_place;  // what stands at the target folder's path afterwards
    Err want;
  } cases[] = {
      {"the folder is renamed", "", Err::notfound},
      {"a file takes the folder's place", "file", Err::notfound},
      {"another folder takes its place", "folder", Err::ok},
  };
  // 3 MiB is more than the copy is expected to have read when the first read is held, so the
  // folder changes while work remains.
  const std::string bytes = pattern_bytes(3 << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoDevices d;
    write_file(d.a.at("f"), bytes);
    make_dirs(d.b.at("dest"));
    // Starts as a value that none of the cases want, so a move that never ran cannot pass.
    Err e = Err::other;
    std::string msg;
    ASSERT_TRUE(with_first_read(
        d.a.at("f"),
        [&] {
          // ASSERT returns only from this lambda, so the listener still answers the held read
          // after a failure here.
          ASSERT_EQ(::rename(d.b.at("dest").c_str(), d.b.at("renamed").c_str()), 0);
          if (std::string(c.in_place) == "file") write_file(d.b.at("dest"), "a file");
          if (std::string(c.in_place) == "folder") make_dirs(d.b.at("dest"));
        },
        [&] { e = fsops::move(d.a.at("f"), d.b.at("dest/f"), &msg); }))
        << "fanotify";
    // The outcome follows what stands at the path at the end: nothing or a file gives notfound,
    // while a new folder receives the whole file although the copy began in the renamed one.
    EXPECT_EQ(e, c.want) << msg;
    // The part copy went with the renamed folder: it must be gone there too.
    EXPECT_TRUE(names_in(d.b.at("renamed")).empty());
    if (c.want == Err::ok) {
      EXPECT_EQ(read_file(d.b.at("dest/f")), bytes);
      EXPECT_FALSE(exists(d.a.at("f")));
    } else {
      EXPECT_EQ(read_file(d.a.at("f")), bytes);
    }
    if (std::string(c.in_place) == "file") {
      EXPECT_EQ(read_file(d.b.at("dest")), "a file");
    }
  }
}

TEST(FsChange, MoveWithoutPermissionKeepsOneCopy) {
  SKIP_UNLESS_ROOT("to move as another user");
  TwoDevices d;
  // The other user must be able to pass through both temporary folders to reach the cases below.
  for (const std::string& p : {d.a.path(), d.b.path()}) ::chmod(p.c_str(), 0755);
  write_file(d.a.at("locked/f"), "content");
  ::chmod(d.a.at("locked").c_str(), 0755);  // root's folder: nobody cannot unlink
  ::chmod(d.a.at("locked/f").c_str(), 0644);
  make_dirs(d.b.at("open"));
  make_dirs(d.b.at("closed"));
  // 65534 is the user the child runs as. It owns open and mine and can change their entries;
  // locked and closed stay with root, so it can read locked/f but not unlink it, and cannot create
  // anything in closed.
  ASSERT_EQ(::chown(d.b.at("open").c_str(), 65534, 65534), 0);
  write_file(d.a.at("mine/g"), "other content");
  ASSERT_EQ(::chown(d.a.at("mine").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(d.a.at("mine/g").c_str(), 65534, 65534), 0);

  int rc = testing_support::in_child_as_nobody([&]() -> int {
    std::string msg;
    // Copy made, source cannot go: the copy goes again.
    if (fsops::move(d.a.at("locked/f"), d.b.at("open/f"), &msg) != Err::permission) return 50;
    if (msg != std::strerror(EACCES)) return 51;
    if (exists(d.b.at("open/f")) || !names_in(d.b.at("open")).empty()) return 52;
    // Target folder closed: nothing is copied.
    if (fsops::move(d.a.at("mine/g"), d.b.at("closed/g"), &msg) != Err::permission) return 53;
    return 0;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(read_file(d.a.at("locked/f")), "content");
  EXPECT_EQ(read_file(d.a.at("mine/g")), "other content");
  EXPECT_TRUE(names_in(d.b.at("closed")).empty());
}

// --- hard links ---

TEST(FsChange, HardLinkReplacesTheDuplicateThroughATemporaryName) {
  TempDir t;
  write_file(t.at("keep"), "same bytes");
  write_file(t.at("sub/dup"), "same bytes");
  std::string msg = "untouched";
  ASSERT_EQ(fsops::replace_with_hardlink(t.at("keep"), t.at("sub/dup"), &msg), Err::ok);
  struct stat k = lstat_of(t.at("keep")), d = lstat_of(t.at("sub/dup"));
  // The same inode and a link count of 2 show one file with two names; equal bytes alone would
  // not.
  EXPECT_EQ(k.st_ino, d.st_ino);
  EXPECT_EQ(k.st_nlink, 2u);
  EXPECT_EQ(names_in(t.at("sub")), std::vector<std::string>{"dup"});

  // Already one file: nothing is touched.
  struct stat before = lstat_of(t.at("sub/dup"));
  EXPECT_EQ(fsops::replace_with_hardlink(t.at("keep"), t.at("sub/dup"), &msg), Err::ok);
  // A new link or a rename would set the inode's change time, so an unchanged value shows that the
  // second call did neither.
  EXPECT_EQ(lstat_of(t.at("sub/dup")).st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  EXPECT_EQ(fsops::replace_with_hardlink(t.at("gone"), t.at("sub/dup"), &msg), Err::notfound);
}

TEST(FsChange, HardLinkNeverRemovesANameItDidNotMake) {
  // The replacements run in this process, so its id belongs in the names that are made to collide.
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* what;
    std::vector<std::string> others;  // files beside the duplicate, kept as they are
    std::string dup;                  // the duplicate's name
  } cases[] = {
      {"a user's file under the old fixed name", {".qorb-link-" + pid + ".tmp"}, "dup"},
      {"the duplicate itself under that name", {}, ".qorb-link-" + pid + ".tmp"},
      {"the next numbered names taken", {}, "dup"},
  };
  // Takes the numbers 0 to 39 for the third case.
  for (int n = 0; n < 40; ++n) cases[2].others.push_back(".qorb-link-" + pid + "-" + std::to_string(n) + ".tmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    write_file(t.at("keep"), "same bytes");
    for (const std::string& o : c.others) write_file(t.at("sub/" + o), "mine: " + o);
    // Several replacements, so the numbered names are walked past.
    for (int i = 0; i < 3; ++i) {
      // Round 0 uses the case's own duplicate, rounds 1 and 2 use more1 and more2. Each round has
      // to get past the taken names again.
      const std::string dup = t.at("sub/" + (i == 0 ? c.dup : "more" + std::to_string(i)));
      write_file(dup, "same bytes");
      ASSERT_EQ(fsops::replace_with_hardlink(t.at("keep"), dup, nullptr), Err::ok) << i;
      EXPECT_EQ(lstat_of(dup).st_ino, lstat_of(t.at("keep")).st_ino) << i;
    }
    for (const std::string& o : c.others) EXPECT_EQ(read_file(t.at("sub/" + o)), "mine: " + o) << o;
    // The kept files and the three duplicates are all there is: 4, 3 and 43 names for the three
    // cases. A temporary name left behind would raise the count.
    EXPECT_EQ(names_in(t.at("sub")).size(), c.others.size() + 3);
    // keep itself and the three replaced duplicates.
    EXPECT_EQ(lstat_of(t.at("keep")).st_nlink, 4u);
  }
}

TEST(FsChange, HardLinkAcrossDevicesIsRefusedWithoutMessage) {
  TwoDevices d;
  write_file(d.a.at("keep"), "x");
  write_file(d.b.at("dup"), "x");
  std::string msg = "untouched";
  EXPECT_EQ(fsops::replace_with_hardlink(d.a.at("keep"), d.b.at("dup"), &msg), Err::crossdevice);
  // Here crossdevice comes without text, and what the caller had in the message stays as it was.
  EXPECT_EQ(msg, "untouched");
  EXPECT_NE(lstat_of(d.a.at("keep")).st_ino, lstat_of(d.b.at("dup")).st_ino);
}

TEST(FsChange, FailedHardLinkLeavesTheDuplicateAsItWas) {
  TempDir t;
  write_file(t.at("keep"), "kept");
  write_file(t.at("dup"), "dup");
  ino_t dup_ino = lstat_of(t.at("dup")).st_ino;
  // Only the rename calls fail, so the temporary link can be made but not put in the duplicate's
  // place.
  int rc = in_child_failing(rename_calls(), EIO, [&]() -> int {
    std::string msg;
    if (fsops::replace_with_hardlink(t.at("keep"), t.at("dup"), &msg) != Err::other) return 60;
    return msg == std::strerror(EIO) ? 0 : 61;
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(lstat_of(t.at("dup")).st_ino, dup_ino);
  EXPECT_EQ(read_file(t.at("dup")), "dup");
  EXPECT_EQ(lstat_of(t.at("keep")).st_nlink, 1u);  // the temporary link went again

  // A folder in the duplicate's place cannot be replaced by a file.
  make_dirs(t.at("dir/inner"));
  EXPECT_EQ(fsops::replace_with_hardlink(t.at("keep"), t.at("dir"), nullptr), Err::other);
  EXPECT_TRUE(exists(t.at("dir/inner")));
  // keep, dup and dir: the second failure left no temporary name either.
  EXPECT_EQ(names_in(t.path()).size(), 3u);
}

// --- mkdirs ---

TEST(FsChange, MkdirsCreatesMissingFoldersOnly) {
  TempDir t;
  write_file(t.at("file"), "x");
  ::umask(022);
  // A link that leads to a file must not count as a folder that is already there.
  ASSERT_EQ(::symlink(t.at("file").c_str(), t.at("link").c_str()), 0);
  struct Case {
    std::string path;
    bool result;
    Err why;  // when false
  };
  const Case cases[] = {
      {t.path(), true, Err::ok},
      {t.at("a/b/c"), true, Err::ok},
      {t.at("d/"), true, Err::ok},
      // Something that is not a folder on the path: not a folder, not permission.
      {t.at("file/below"), false, Err::notfound},
      {t.at("file"), false, Err::notfound},
      {t.at("link"), false, Err::notfound},
      {"", false, Err::notfound},
  };
  for (const Case& c : cases) {
    // Starts as ok, so a failure that does not set the reason is noticed.
    Err why = Err::ok;
    EXPECT_EQ(fsops::mkdirs(c.path, &why), c.result) << c.path;
    if (!c.result) {
      EXPECT_EQ(why, c.why) << c.path;
    }
  }
  // Checks a folder made on the way, not the last one: 0777 less the umask 022 is 0755.
  EXPECT_EQ(lstat_of(t.at("a/b")).st_mode & 0777, 0755u);
  EXPECT_TRUE(S_ISDIR(lstat_of(t.at("d")).st_mode));
}

// --- trash ---

using Env = testing_support::ScopedEnv;

TEST(Trash, GioMovesIntoTheTrashOfTheIsolatedHome) {
  TempDir t;
  testing_support::isolate_home(t.path());
  // GLib reads these once per process; this is the first GLib call here.
  Env data("XDG_DATA_HOME", t.at("data").c_str());
  // FLATPAK_ID is what sends the sandbox tests below to the portal, so it must not be in effect
  // here.
  Env snap("SNAP", nullptr), flatpak("FLATPAK_ID", nullptr);
  write_file(t.at("work/note.txt"), "bytes");
  write_file(t.at("work/folder/inner"), "more");
  std::string msg;
  ASSERT_EQ(fsops::trash(t.at("work/note.txt"), &msg), Err::ok) << msg;
  ASSERT_EQ(fsops::trash(t.at("work/folder"), &msg), Err::ok) << msg;
  EXPECT_FALSE(exists(t.at("work/note.txt")));
  EXPECT_FALSE(exists(t.at("work/folder")));
  // The trash keeps the item under files and a record of the same name plus .trashinfo under info.
  EXPECT_EQ(read_file(t.at("data/Trash/files/note.txt")), "bytes");
  EXPECT_EQ(read_file(t.at("data/Trash/files/folder/inner")), "more");
  EXPECT_TRUE(exists(t.at("data/Trash/info/note.txt.trashinfo")));

  EXPECT_EQ(fsops::trash(t.at("work/missing"), &msg), Err::notfound);
  EXPECT_FALSE(msg.empty());

  // /dev/shm has no trash: GIO says "not supported".
  TempDir shm("/dev/shm");
  write_file(shm.at("f"), "x");
  EXPECT_EQ(fsops::trash(shm.at("f"), &msg), Err::readonly);
  EXPECT_FALSE(msg.empty());
  EXPECT_EQ(std::string(fsops::err_key(Err::readonly)), "err.fs_readonly");
  EXPECT_TRUE(exists(shm.at("f")));
}

TEST(Trash, SandboxedWithoutSessionBusFails) {
  TempDir t;
  write_file(t.at("f"), "x");
  Env flatpak("FLATPAK_ID", "org.example.Test");
  // The address names a socket that does not exist, so no bus can be reached. The call must then
  // fail and leave the file, not trash it directly.
  Env bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + t.at("no-bus")).c_str());
  std::string msg;
  EXPECT_EQ(fsops::trash(t.at("f"), &msg), Err::other);
  EXPECT_FALSE(msg.empty());
  EXPECT_TRUE(exists(t.at("f")));
}

// A stand-in for the desktop portal's Trash interface, run in a child on the
// private session bus of dbus-run-session. It moves the file its descriptor
// names into $FAKE_TRASH, except for names that ask for another answer:
// "refuse" answers 0, "liar" answers 1 but leaves the file, "error" fails
// the call. A descriptor not opened with O_PATH is refused.
namespace fake_portal {

// Type h is not a descriptor but an index into the list of descriptors sent along with the
// message.
const char kXml[] =
    "<node><interface name='org.freedesktop.portal.Trash'>"
    "<method name='TrashFile'><arg type='h' name='fd' direction='in'/>"
    "<arg type='u' name='result' direction='out'/></method>"
    "</interface></node>";

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* params, GDBusMethodInvocation* inv, gpointer) {
  if (std::strcmp(method, "TrashFile") != 0) return;
  gint32 index = -1;
  g_variant_get(params, "(h)", &index);
  GUnixFDList* fds = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(inv));
  // The list hands out a duplicate that belongs to the caller, hence the close below. A message
  // without descriptors has no list and leads to answer 0.
  int fd = fds ? g_unix_fd_list_get(fds, index, nullptr) : -1;
  std::string path;
  int flags = -1;
  if (fd >= 0) {
    char buf[4096];
    // readlink adds no terminating zero, so the length builds the string. For an O_PATH descriptor
    // of a symbolic link this gives the path of the link itself.
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
    if (n > 0) path.assign(buf, static_cast<std::size_t>(n));
    flags = ::fcntl(fd, F_GETFL);
    ::close(fd);
  }
  std::string name = fsops::base(path);
  guint32 answer = 0;
  if (name.find("error") != std::string::npos) {
    g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.Failed",
                                               "stand-in portal failed");
    // The error has already answered the call, and a call may be answered only once.
    return;
  }
  // Odd descriptors and refused names come first, so the rename runs only for a plain request. Its
  // success becomes 1, its failure 0.
  if (path.empty() || flags < 0 || !(flags & O_PATH) || name.find("refuse") != std::string::npos)
    answer = 0;
  else if (name.find("liar") != std::string::npos)
    answer = 1;
  else
    answer = ::rename(path.c_str(), fsops::join(std::getenv("FAKE_TRASH"), name).c_str()) == 0;
  g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", answer));
}

// Forks the service; returns its pid once it owns the portal's name.
pid_t start() {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  // A failed fork takes the parent branch too: with both write ends closed the read meets end of
  // file and -1 is returned.
  pid_t pid = ::fork();
  if (pid != 0) {
    ::close(ready[1]);
    char c = 0;
    // Blocks until the child writes its byte or dies. This works because the parent closed its own
    // write end; otherwise a dead child would never show as end of file.
    ssize_t n = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    return n == 1 ? pid : -1;
  }
  ::close(ready[0]);
  // Connects only after the fork, because a GDBus connection and its worker thread do not carry
  // over into a child.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) ::_exit(1);
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // The object is registered before the name is asked for, so a client that sees the name also
  // finds the object.
  if (!g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop",
                                         info->interfaces[0], &vtable, nullptr, nullptr, nullptr))
    ::_exit(2);
  // Static because the callbacks become plain C function pointers and cannot capture a local.
  static int ready_fd = ready[1];
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) {
        (void)!::write(ready_fd, "r", 1);
        ::close(ready_fd);
      },
      [](GDBusConnection*, const gchar*, gpointer) { ::_exit(3); }, nullptr, nullptr);
  // Serves calls until the test kills the process.
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  ::_exit(0);
}

}  // namespace fake_portal

// The body runs again in a child process of this test program on a private
// session bus; this outer run only reports its outcome.
TEST(Trash, SandboxedGoesThroughThePortal) {
  const std::string test = "Trash.SandboxedGoesThroughThePortal";
  // The variable tells the two runs apart; without it the inner run would start yet another one.
  if (!std::getenv("PALLMOOR_PORTAL_INNER")) {
    char self[4096];
    // One byte is kept free for the terminating zero, which readlink does not write.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    std::string out;
    int rc = testing_support::run_capture(
        "dbus-run-session -- env PALLMOOR_PORTAL_INNER=1 '" + std::string(self) +
            "' --gtest_filter=" + test + " 2>&1",
        &out);
    EXPECT_EQ(rc, 0) << out;
    return;
  }
  TempDir t;
  // Must be set before start, since the forked portal inherits the environment as it is at that
  // moment.
  Env trash_dir("FAKE_TRASH", t.at("trash").c_str());
  make_dirs(t.at("trash"));
  pid_t portal = fake_portal::start();
  ASSERT_GT(portal, 0);
  Env flatpak("FLATPAK_ID", "org.example.Test");

  write_file(t.at("work/plain.txt"), "bytes");
  write_file(t.at("work/target"), "link target");
  ASSERT_EQ(::symlink(t.at("work/target").c_str(), t.at("work/link").c_str()), 0);
  // Each file holds its own name, so the loop further down can check that it is unchanged.
  for (const char* n : {"refuse.txt", "liar.txt", "error.txt"}) write_file(t.at("work/") + n, n);

  std::string msg;
  EXPECT_EQ(fsops::trash(t.at("work/plain.txt"), &msg), Err::ok) << msg;
  EXPECT_FALSE(exists(t.at("work/plain.txt")));
  EXPECT_EQ(read_file(t.at("trash/plain.txt")), "bytes");

  // The descriptor names the link itself, never what it points to.
  EXPECT_EQ(fsops::trash(t.at("work/link"), &msg), Err::ok) << msg;
  EXPECT_TRUE(S_ISLNK(lstat_of(t.at("trash/link")).st_mode));
  EXPECT_EQ(read_file(t.at("work/target")), "link target");

  EXPECT_EQ(fsops::trash(t.at("work/refuse.txt"), &msg), Err::other);
  EXPECT_EQ(msg, "portal refused");
  // The old text proves that the message is cleared. The portal reports success for this file, but
  // it is still there, so the result is an error without text.
  msg = "stale";
  EXPECT_EQ(fsops::trash(t.at("work/liar.txt"), &msg), Err::other);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(fsops::trash(t.at("work/error.txt"), &msg), Err::other);
  // The text of the bus error must reach the caller's message.
  EXPECT_NE(msg.find("stand-in portal failed"), std::string::npos) << msg;
  for (const char* n : {"refuse.txt", "liar.txt", "error.txt"})
    EXPECT_EQ(read_file(t.at("work/") + n), n);

  EXPECT_EQ(fsops::trash(t.at("work/missing"), &msg), Err::notfound);
  EXPECT_EQ(msg, std::strerror(ENOENT));

  ::kill(portal, SIGTERM);
  // Reaps the portal. Its result is not checked, as an end by SIGTERM gives -1 here.
  wait_child(portal);
}

}  // namespace
