// The crash reports here come from real fatal signals in forked children:
// the child installs the handler and crashes, the parent reads the report.
// Each TEST runs in its own process (ctest), so the handler's module state
// starts fresh.
#include "base/crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/root.h"
#include "support/temp_dir.h"

namespace {

using testing_support::isolate_home;
using testing_support::lines_of;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

#if defined(__SANITIZE_ADDRESS__)
// The crash tests fork a child that installs the handler and dies, then check the wait status and
// the report from the parent; the path and pending-report tests call the module in the test
// process itself. The fixture gives each test its own home, whose run folder takes the report
// until set_report_path names another place. install() picks that early path from the environment,
// so variables have to be set before it is called. run_child, died_by and check_report are the
// shared steps of the crash tests.
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif

// The first three add header lines to the report and TMPDIR takes part in choosing the early path,
// so values from the developer's session would change the results.
const char* const kReportVars[] = {"SNAP_REVISION", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                                   "TMPDIR"};

// An isolated home with none of the optional report variables set.
class CrashHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : kReportVars) ::unsetenv(v);
    isolate_home(dir.path());
  }
  // Where a report lands after install() and before set_report_path().
  std::string early() const { return dir.at("run/Pallmoor_crash.txt"); }
  TempDir dir;
};

// Forks; the child runs body, which is meant to end it by a signal. Returns
// the wait status. The child makes no core file and gives up after 20 s, so
// a hanging handler fails the test instead of blocking it.
int run_child(const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    struct rlimit no_core {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::alarm(20);
    // A body that returns reaches _exit(0), which ends the child without running the rest of the
    // test program or its exit handlers. died_by then reports "exited with 0".
    body();
    ::_exit(0);
  }
  int status = 0;
  // A signal to the parent can interrupt the wait without the child having ended, so only EINTR is
  // retried.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

::testing::AssertionResult died_by(int status, int sig) {
  // The result carries its own text, so a failed EXPECT_TRUE tells how the child really ended. A
  // child stopped by the alarm shows as signal 14.
  if (WIFSIGNALED(status) && WTERMSIG(status) == sig) return ::testing::AssertionSuccess();
  if (WIFSIGNALED(status)) {
    return ::testing::AssertionFailure() << "died by signal " << WTERMSIG(status) << ", not " << sig;
  }
  return ::testing::AssertionFailure() << "exited with " << WEXITSTATUS(status) << ", not signal "
                                       << sig;
}

// A real invalid access: a write to a page without any permission (a null
// write would be caught by UBSan before it faults).
void fault_segv() {
  // The write goes through a volatile pointer, so the compiler has to keep it although nothing
  // reads the page.
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

// depth starts at 0 and only grows, so it never equals -1. Being volatile, the value is unknown to
// the compiler, which therefore cannot prove that the recursion has no end.
volatile int g_never = -1;

// Unbounded recursion the compiler cannot remove: each frame keeps a
// volatile buffer alive across the call.
__attribute__((noinline)) int recurse(int depth) {
  volatile char pad[1024];
  pad[depth % 1024] = static_cast<char>(depth);
  if (depth == g_never) return 0;
  // Reading pad after the call keeps this from being a tail call, which could be turned into a
  // loop that uses no stack. The modulo keeps the index within the 1024 bytes.
  return recurse(depth + 1) + pad[(depth * 7) % 1024];
}

struct Expect {
  std::string signal_text;
  std::string snap_revision;  // "" for no line
  // As with snap_revision, an empty desktop or session means that the line must be absent.
  std::string desktop;
  std::string session;
  std::string log = "(unknown)";
};

// Checks the whole report: the exact header lines in order, a non-empty
// backtrace, then the log part and the end line.
void check_report(const std::string& report, const Expect& e, std::time_t t0, std::time_t t1) {
  // The newline in front makes the mark match at the start of a line only, and leaves it out of
  // the header part.
  const std::string bt_mark = "\nBacktrace:\n";
  std::size_t bt = report.find(bt_mark);
  ASSERT_NE(bt, std::string::npos) << report;
  std::vector<std::string> head = lines_of(report.substr(0, bt));

  struct utsname u {};
  ASSERT_EQ(::uname(&u), 0);
  std::vector<std::string> want = {"=== Pallmoor crash report ===", "Version: 1.0.0 (Build 1098)"};
  if (!e.snap_revision.empty()) want.push_back("Snap revision: " + e.snap_revision);
  want.push_back("Signal: " + e.signal_text);
  // A placeholder: the time is known only as a range, so the loop below treats this entry
  // separately.
  want.push_back("TIME");
  want.push_back(std::string("System: ") + u.sysname + " " + u.release + " " + u.machine);
  if (!e.desktop.empty()) want.push_back("Desktop: " + e.desktop);
  if (!e.session.empty()) want.push_back("Session: " + e.session);

  // Equal sizes make head[i] valid in the loop, and a surplus or missing header line already fails
  // here.
  ASSERT_EQ(head.size(), want.size()) << report;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != "TIME") {
      EXPECT_EQ(head[i], want[i]);
      continue;
    }
    const std::string prefix = "Time (unix): ";
    ASSERT_EQ(head[i].substr(0, prefix.size()), prefix);
    std::string digits = head[i].substr(prefix.size());
    ASSERT_FALSE(digits.empty());
    // stoll would throw on text without a leading number and would ignore anything after the
    // digits, so the digits are checked first.
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << head[i];
    long long t = std::stoll(digits);
    // t0 and t1 are taken before the fork and after the wait, so the crash lies between them even
    // when the second changes during the run.
    EXPECT_GE(t, static_cast<long long>(t0));
    EXPECT_LE(t, static_cast<long long>(t1));
  }

  const std::string tail = "\nLog (written up to the crash):\n  " + e.log + "\n=== end of report ===\n";
  // The header, mark and tail must fit without overlapping. In a shorter report the unsigned
  // subtractions below would wrap around.
  ASSERT_GE(report.size(), bt + bt_mark.size() + tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
  std::string frames = report.substr(bt + bt_mark.size(),
                                     report.size() - tail.size() - bt - bt_mark.size());
  std::vector<std::string> frame_lines = lines_of(frames);
  EXPECT_GE(frame_lines.size(), 1u);
  // 48 is the most frames a report may list, which also bounds it after a deep recursion.
  EXPECT_LE(frame_lines.size(), 48u);
  for (const std::string& f : frame_lines) EXPECT_FALSE(f.empty());
}

TEST_F(CrashHandler, RealFatalSignalsWriteTheReportAndStillEndTheProcess) {
  struct Case {
    int sig;
    std::string text;
    void (*crash)();
  };
  // After raise() no faulty instruction is waiting to run again, so if the handler merely
  // returned, the child would go on and exit with 0. These rows thus show that the handler itself
  // ends the process by the signal.
  const std::vector<Case> cases = {
      {SIGSEGV, "SIGSEGV (Segmentation fault)", fault_segv},
      {SIGABRT, "SIGABRT (Abort)", [] { std::abort(); }},
      {SIGBUS, "SIGBUS (Bus error)", [] { ::raise(SIGBUS); }},
      {SIGFPE, "SIGFPE (Floating point exception)", [] { ::raise(SIGFPE); }},
      {SIGILL, "SIGILL (Illegal instruction)", [] { ::raise(SIGILL); }},
      {SIGTRAP, "SIGTRAP (Trap - usually a fatal GLib/GTK error)", [] { ::raise(SIGTRAP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ::unlink(early().c_str());
    std::time_t t0 = std::time(nullptr);
    int status = run_child([&] {
      crash_handler::install();
      c.crash();
    });
    std::time_t t1 = std::time(nullptr);
    EXPECT_TRUE(died_by(status, c.sig));
    struct stat st {};
    // lstat does not follow links, so a link at this path would fail the regular-file check.
    ASSERT_EQ(::lstat(early().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    check_report(read_file(early()), {c.text, "", "", "", "(unknown)"}, t0, t1);
  }
}

TEST_F(CrashHandler, OptionalLinesFollowTheEnvironmentAndTheLogPathIsNamed) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string log_path;  // "" calls no set_log_path
    Expect expect;
  };
  const std::string log = dir.at("config/Pallmoor/Pallmoor.log");
  // Longer than the 1023 bytes of log path that a report keeps, so that row expects a cut line,
  // not a missing one.
  const std::string long_log(2000, 'l');
  const std::vector<Case> cases = {
      {{}, "", {"SIGSEGV (Segmentation fault)", "", "", "", "(unknown)"}},
      {{{"SNAP_REVISION", "42"}, {"XDG_CURRENT_DESKTOP", "GNOME"}, {"XDG_SESSION_TYPE", "wayland"}},
       log,
       {"SIGSEGV (Segmentation fault)", "42", "GNOME", "wayland", log}},
      {{{"SNAP_REVISION", ""}, {"XDG_CURRENT_DESKTOP", ""}, {"XDG_SESSION_TYPE", "x11"}},
       long_log,
       {"SIGSEGV (Segmentation fault)", "", "", "x11", long_log.substr(0, 1023)}},
      {{{"XDG_CURRENT_DESKTOP", "KDE"}}, "", {"SIGSEGV (Segmentation fault)", "", "KDE", "", "(unknown)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expect.desktop + "/" + c.expect.session + "/" + c.expect.snap_revision);
    // Every row starts from unset variables, or a value from the row before would add a line.
    for (const char* v : kReportVars) ::unsetenv(v);
    for (const auto& [k, v] : c.env) ::setenv(k.c_str(), v.c_str(), 1);
    ::unlink(early().c_str());
    std::time_t t0 = std::time(nullptr);
    int status = run_child([&] {
      crash_handler::install();
      // Called after install(), so the new path has to reach a handler that is already in place.
      if (!c.log_path.empty()) crash_handler::set_log_path(c.log_path);
      fault_segv();
    });
    std::time_t t1 = std::time(nullptr);
    EXPECT_TRUE(died_by(status, SIGSEGV));
    check_report(read_file(early()), c.expect, t0, t1);
  }
}

TEST_F(CrashHandler, StackOverflowStillWritesAReport) {
  int status = run_child([] {
    crash_handler::install();
    // With the stack used up there is no room for a handler's frame, so the report depends on
    // install() having set an alternate signal stack for the main thread.
    recurse(0);
  });
  EXPECT_TRUE(died_by(status, SIGSEGV));
  std::string report = read_file(early());
  EXPECT_NE(report.find("\nSignal: SIGSEGV (Segmentation fault)\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\n=== end of report ===\n"), std::string::npos);
}

TEST_F(CrashHandler, StackOverflowOnAWorkerThreadWithItsOwnStackWritesAReport) {
  int status = run_child([] {
    crash_handler::install();
    std::thread worker([] {
      // An alternate signal stack belongs to one thread and new threads do not inherit it, so the
      // worker has to call this itself, before it recurses.
      crash_handler::install_thread_stack();
      recurse(0);
    });
    // The join is not expected to return, as the worker's signal ends the whole process.
    worker.join();
  });
  EXPECT_TRUE(died_by(status, SIGSEGV));
  std::string report = read_file(early());
  EXPECT_NE(report.find("\nSignal: SIGSEGV (Segmentation fault)\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\n=== end of report ===\n"), std::string::npos);
}

TEST_F(CrashHandler, WithoutItsOwnStackAWorkerThreadOverflowLeavesNoReport) {
  if (kAsan) GTEST_SKIP() << "ASan gives every thread an alternate signal stack of its own";
  // Shows that the worker test above depends on install_thread_stack().
  int status = run_child([] {
    crash_handler::install();
    std::thread worker([] { recurse(0); });
    worker.join();
  });
  // With no stack for the handler the kernel kills the process by SIGSEGV directly. The wait
  // status is the same as with a report, so only the missing file shows the difference.
  EXPECT_TRUE(died_by(status, SIGSEGV));
  EXPECT_FALSE(std::filesystem::exists(early()));
}

TEST_F(CrashHandler, ThreadStackIsFreedWhenTheThreadEnds) {
  // Many short-lived threads each taking a stack must neither fail nor grow
  // the process without bound; and the main thread's stack is kept.
  crash_handler::install();
  // With a null first argument sigaltstack only reads the current setting.
  stack_t before {};
  ASSERT_EQ(::sigaltstack(nullptr, &before), 0);
  for (int i = 0; i < 200; ++i) {
    std::thread t([] {
      crash_handler::install_thread_stack();
      stack_t cur {};
      // An ASSERT in the lambda ends just this thread's function; the loop goes on and the failure
      // still counts.
      ASSERT_EQ(::sigaltstack(nullptr, &cur), 0);
      ASSERT_FALSE(cur.ss_flags & SS_DISABLE);
      ASSERT_GE(cur.ss_size, 32u * 1024);
      crash_handler::install_thread_stack();  // a second call keeps the first
      stack_t again {};
      ::sigaltstack(nullptr, &again);
      // The same address shows that the second call did not replace the first stack.
      ASSERT_EQ(again.ss_sp, cur.ss_sp);
    });
    t.join();
  }
  // The main thread already has its stack from install(), so this call must leave it alone.
  crash_handler::install_thread_stack();
  stack_t after {};
  ASSERT_EQ(::sigaltstack(nullptr, &after), 0);
  EXPECT_EQ(after.ss_sp, before.ss_sp);
  EXPECT_GE(before.ss_size, 64u * 1024);
}

TEST_F(CrashHandler, PlantedFilesAtTheReportPathAreNotWrittenThrough) {
  const std::string target = dir.at("target");
  // plant puts an object at the report path before the child crashes, and check looks afterwards
  // whether the crash changed it.
  struct Case {
    std::string name;
    std::function<void()> plant;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"symlink",
       [&] {
         write_file(target, "orig");
         ASSERT_EQ(::symlink(target.c_str(), early().c_str()), 0);
       },
       [&] {
         EXPECT_EQ(read_file(target), "orig");
         struct stat st {};
         ASSERT_EQ(::lstat(early().c_str(), &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
       }},
      {"dangling symlink",
       [&] { ASSERT_EQ(::symlink(target.c_str(), early().c_str()), 0); },
       [&] { EXPECT_FALSE(std::filesystem::exists(target)); }},
      {"hard link",
       [&] {
         // A hard link looks like a regular file, so a test of the file type alone would let the
         // report overwrite target.
         write_file(target, "orig");
         ASSERT_EQ(::link(target.c_str(), early().c_str()), 0);
       },
       [&] { EXPECT_EQ(read_file(target), "orig"); }},
      {"someone else's file",
       [&] {
         write_file(early(), "orig");
         // Giving a file away needs root, which is why the loop may skip this row.
         ASSERT_EQ(::chown(early().c_str(), 65534, 65534), 0);
       },
       [&] { EXPECT_EQ(read_file(early()), "orig"); }},
      {"fifo",
       [&] { ASSERT_EQ(::mkfifo(early().c_str(), 0600), 0); },
       [&] {
         // Opening a FIFO for writing normally blocks until there is a reader. A handler stuck
         // there would be ended by the alarm, and died_by would see the wrong signal.
         struct stat st {};
         ASSERT_EQ(::lstat(early().c_str(), &st), 0);
         EXPECT_TRUE(S_ISFIFO(st.st_mode));
       }},
  };
  for (const Case& c : cases) {
    if (c.name == "someone else's file" && testing_support::skip_case_unless_root(c.name)) continue;
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The error_code form does not throw. remove() deletes a link itself and not what it points
    // to, so target needs its own call.
    std::filesystem::remove(early(), ec);
    std::filesystem::remove(target, ec);
    c.plant();
    int status = run_child([] {
      crash_handler::install();
      fault_segv();
    });
    // Even when no report can be written, the process must still die by the original signal.
    EXPECT_TRUE(died_by(status, SIGSEGV));
    c.check();
  }
}

TEST_F(CrashHandler, AnEarlierReportOfOursIsReplacedWhole) {
  // Much longer than a real report, so writing over it without truncating would leave a run of x
  // behind.
  write_file(early(), std::string(100000, 'x'));
  int status = run_child([] {
    crash_handler::install();
    std::abort();
  });
  EXPECT_TRUE(died_by(status, SIGABRT));
  std::string report = read_file(early());
  EXPECT_EQ(report.rfind("=== Pallmoor crash report ===\n", 0), 0u);
  EXPECT_EQ(report.find("xxxx"), std::string::npos);
  EXPECT_LT(report.size(), 100000u);
}

TEST_F(CrashHandler, EarlyPathFallsBackToTmpdirThenTmp) {
  TempDir tmp;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  crash_handler::install();
  EXPECT_EQ(crash_handler::report_path(), tmp.path() + "/Pallmoor_crash.txt");
  ::setenv("XDG_RUNTIME_DIR", "", 1);
  // An empty XDG_RUNTIME_DIR counts as unset, so TMPDIR still decides. Each install() call reads
  // the environment anew.
  crash_handler::install();
  EXPECT_EQ(crash_handler::report_path(), tmp.path() + "/Pallmoor_crash.txt");
  ::unsetenv("TMPDIR");
  crash_handler::install();
  EXPECT_EQ(crash_handler::report_path(), "/tmp/Pallmoor_crash.txt");
  ::setenv("XDG_RUNTIME_DIR", dir.at("run").c_str(), 1);
  // The runtime folder is chosen again once it is set; the earlier fallback does not stick.
  crash_handler::install();
  EXPECT_EQ(crash_handler::report_path(), early());
}

TEST_F(CrashHandler, TemporaryFileIsDeletedAtACrashUnlessCleared) {
  const std::string temp = dir.at("half-written");
  struct Case {
    std::string registered;
    bool deleted;
  };
  const std::vector<Case> cases = {
      {temp, true},
      {std::string(4096, 'a'), false},  // too long: clears the registration
  };
  for (const Case& c : cases) {
    write_file(temp, "t");
    int status = run_child([&] {
      crash_handler::install();
      // Registering the real file first makes the second row meaningful: the too-long name has to
      // clear this entry, not just be ignored, for the file to survive.
      crash_handler::set_temp_file(temp);
      crash_handler::set_temp_file(c.registered);
      std::abort();
    });
    EXPECT_TRUE(died_by(status, SIGABRT));
    EXPECT_EQ(std::filesystem::exists(temp), !c.deleted) << c.registered.size();
    EXPECT_TRUE(std::filesystem::exists(early()));
  }
}

TEST_F(CrashHandler, UnknownSignalNumbersHaveNoText) {
  // The keys are the signal numbers of Linux on x86 and ARM. Some other architectures number them
  // differently, SIGBUS for one.
  const std::map<int, std::string> cases = {
      {4, "SIGILL (Illegal instruction)"},
      {5, "SIGTRAP (Trap - usually a fatal GLib/GTK error)"},
      {6, "SIGABRT (Abort)"},
      {7, "SIGBUS (Bus error)"},
      {8, "SIGFPE (Floating point exception)"},
      {11, "SIGSEGV (Segmentation fault)"},
      {9, "unknown signal"},
      {10, "unknown signal"},
      {3, "unknown signal"},
      {12, "unknown signal"},
      {0, "unknown signal"},
      {-1, "unknown signal"},
      {64, "unknown signal"},
  };
  for (const auto& [sig, text] : cases) EXPECT_EQ(crash_handler::signal_text(sig), text) << sig;

  // Passed to the handler directly, 9 and 10 give a report and still end the
  // process by that signal.
  for (int sig : {9, 10}) {
    ::unlink(early().c_str());
    int status = run_child([sig] {
      crash_handler::install();
      // Signal 9 cannot be caught, so a direct call is the only way to bring it to the handler.
      crash_handler::on_crash(sig);
    });
    EXPECT_TRUE(died_by(status, sig));
    EXPECT_NE(read_file(early()).find("\nSignal: unknown signal\nTime (unix): "), std::string::npos);
  }
}

// --- next start: moving, reading and clearing ------------------------------

TEST_F(CrashHandler, SetReportPathMovesTheEarlyReportOnTheSameDevice) {
  crash_handler::install();
  ASSERT_EQ(crash_handler::report_path(), early());
  const std::string final_path = dir.at("config/Pallmoor/crash_report.txt");
  write_file(early(), "=== Pallmoor crash report ===\nneu\n");
  // An older report at the destination has to give way to the newer one.
  write_file(final_path, "alter Bericht");

  crash_handler::set_report_path(final_path);
  EXPECT_EQ(crash_handler::report_path(), final_path);
  EXPECT_FALSE(std::filesystem::exists(early()));
  std::string text;
  // pending_report reads from the path set last, so this also shows that the content arrived
  // there.
  ASSERT_TRUE(crash_handler::pending_report(&text));
  EXPECT_EQ(text, "=== Pallmoor crash report ===\nneu\n");

  // The same path again moves nothing and keeps the report.
  crash_handler::set_report_path(final_path);
  // A null pointer asks only whether there is a report.
  EXPECT_TRUE(crash_handler::pending_report(nullptr));

  crash_handler::clear_report();
  EXPECT_FALSE(std::filesystem::exists(final_path));
  EXPECT_FALSE(crash_handler::pending_report(&text));
  crash_handler::clear_report();  // a missing report is no error
}

TEST_F(CrashHandler, SetReportPathCopiesAcrossDevices) {
  TempDir shm("/dev/shm");
  make_dirs(shm.at("run"));
  ::setenv("XDG_RUNTIME_DIR", shm.at("run").c_str(), 1);
  struct stat a {}, b {};
  ASSERT_EQ(::stat(shm.path().c_str(), &a), 0);
  ASSERT_EQ(::stat(dir.path().c_str(), &b), 0);
  // On one device a plain rename would succeed and the copying would go untested.
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm and the temp folder share a device here";

  crash_handler::install();
  const std::string from = shm.at("run/Pallmoor_crash.txt");
  ASSERT_EQ(crash_handler::report_path(), from);
  std::string body;
  // The 3000 lines make 31890 bytes, enough to need several rounds of a copy loop with a small
  // buffer.
  for (int i = 0; i < 3000; ++i) body += "Zeile " + std::to_string(i) + "\n";
  write_file(from, body);

  // Destination folder missing: the copy fails and the early report stays.
  crash_handler::set_report_path(dir.at("nowhere/crash_report.txt"));
  // The source may be deleted only after a complete copy, or a failed move would lose the report.
  EXPECT_EQ(read_file(from), body);
  EXPECT_FALSE(std::filesystem::exists(dir.at("nowhere")));

  // Back to the early path, then on to a real folder with an older report.
  crash_handler::set_report_path(from);
  const std::string to = dir.at("config/Pallmoor/crash_report.txt");
  write_file(to, "alter Bericht");
  crash_handler::set_report_path(to);
  EXPECT_FALSE(std::filesystem::exists(from));
  EXPECT_EQ(read_file(to), body);
  struct stat st {};
  ASSERT_EQ(::lstat(to.c_str(), &st), 0);
  // The copy has to be private to its owner, just like a report written by the handler.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text;
  ASSERT_TRUE(crash_handler::pending_report(&text));
  EXPECT_EQ(text, body);
}

TEST_F(CrashHandler, SetReportPathLeavesLinksAndMissingReportsAlone) {
  const std::string final_path = dir.at("config/crash_report.txt");
  const std::string secret = dir.at("secret");
  write_file(secret, "geheim");
  ASSERT_EQ(::symlink(secret.c_str(), early().c_str()), 0);
  crash_handler::install();
  EXPECT_FALSE(crash_handler::pending_report(nullptr));  // a link is no report
  crash_handler::set_report_path(final_path);
  // Moving the link would make secret show up as a report at the new path.
  EXPECT_FALSE(std::filesystem::exists(final_path));
  struct stat st {};
  ASSERT_EQ(::lstat(early().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(secret), "geheim");

  // No early report: a report already at the new path is kept.
  ::unlink(early().c_str());
  // Sets the report path back to the early one, so that the next set_report_path call is a real
  // change.
  crash_handler::install();
  write_file(final_path, "vom letzten Fensterlauf");
  crash_handler::set_report_path(final_path);
  std::string text;
  ASSERT_TRUE(crash_handler::pending_report(&text));
  EXPECT_EQ(text, "vom letzten Fensterlauf");

  // A failed rename (folder missing) leaves the early report in place.
  crash_handler::install();
  write_file(early(), "frueh");
  crash_handler::set_report_path(dir.at("missing/crash_report.txt"));
  EXPECT_EQ(read_file(early()), "frueh");
  // The path has changed although the move failed, so the report still lying at the early path is
  // no longer found.
  EXPECT_FALSE(crash_handler::pending_report(nullptr));
}

TEST_F(CrashHandler, ReportPathsAreCutTo1023Bytes) {
  crash_handler::install();
  std::string long_path = dir.path() + "/" + std::string(1500, 'p');
  crash_handler::set_report_path(long_path);
  // An overlong report path is shortened, unlike an overlong name given to set_temp_file, which
  // clears the entry.
  EXPECT_EQ(crash_handler::report_path(), long_path.substr(0, 1023));
}

TEST_F(CrashHandler, PendingReportReadsAtMost262144Bytes) {
  crash_handler::install();
  auto pattern = [](std::size_t n) {
    std::string s(n, '\0');
    // The i / 4096 term shifts the letters by one in each 4096-byte block, so a block read twice,
    // lost or swapped would show. Index 4096 gives 28673 % 26 = 21, the letter v.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
  };
  struct Case {
    std::string name;
    bool exists;
    std::size_t size;
    bool found;
    std::size_t read;
  };
  const std::vector<Case> cases = {
      {"missing", false, 0, false, 0},
      {"empty", true, 0, false, 0},
      {"small", true, 1, true, 1},
      {"one chunk and a byte", true, 4097, true, 4097},
      {"exactly the limit", true, 262144, true, 262144},
      {"a byte over", true, 262145, true, 262144},
      {"300000 bytes", true, 300000, true, 262144},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(early().c_str());
    std::string content = pattern(c.size);
    if (c.exists) write_file(early(), content);
    // A marker: when there is no report, the caller's string must stay untouched.
    std::string text = "unchanged";
    EXPECT_EQ(crash_handler::pending_report(&text), c.found);
    EXPECT_EQ(crash_handler::pending_report(nullptr), c.found);
    if (c.found) {
      EXPECT_EQ(text.size(), c.read);
      // Compared as a bool so that a failure does not print up to 262144 bytes twice.
      EXPECT_TRUE(text == content.substr(0, c.read));
    } else {
      EXPECT_EQ(text, "unchanged");
    }
  }
}

TEST_F(CrashHandler, PendingReportRefusesFoldersAndFifosWithoutBlocking) {
  crash_handler::install();
  make_dirs(early());
  EXPECT_FALSE(crash_handler::pending_report(nullptr));
  ::rmdir(early().c_str());
  // Opening a FIFO for reading normally waits for a writer. This runs in the test process itself,
  // where run_child's alarm would not end a hang.
  ASSERT_EQ(::mkfifo(early().c_str(), 0600), 0);
  EXPECT_FALSE(crash_handler::pending_report(nullptr));
}

}  // namespace
