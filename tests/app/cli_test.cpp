// The command line as a user meets it: the program is run as a child and its
// output and exit code are compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/cli.h"
#include "support/root.h"
#include "support/temp_dir.h"

using testing_support::TempDir;
using testing_support::run_capture;
using testing_support::write_file;
using testing_support::set_mtime;

namespace {

const char* kUsage =
    "Pallmoor \u2014 doppelte Dateien finden, Dateien nach Regeln umbenennen\n"
    "\n"
    "  pallmoor                  Fenster starten\n"
    "  --find <Ordner> [<Ordner> \u2026] [--name <Muster>] [--regex] [--not]\n"
    "         [--compare content|name|namesize] [--verify] [--hidden] [--max N]\n"
    "                                             Duplikate suchen und auflisten (aendert nichts)\n"
    "  --list <Ordner> [--name <Muster>] [--regex] [--not] [--max N]\n"
    "                                             Treffer der Bedingung auflisten (Filter testen)\n"
    "  --render-icon <Pixel> <datei.png>          App-Zeichen als PNG\n"
    "  --selftest                                 Selbsttest (ohne Fenster)\n"
    "  --version, --help\n";

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

void isolate_once() {
  static TempDir home;
  static bool isolated = (testing_support::isolate_home(home.path()), true);
  (void)isolated;
}

// Runs the program with the arguments (already shell-quoted) in an isolated home.
Outcome run(const std::string& args) {
  isolate_once();
  TempDir errdir;
  std::string errfile = errdir.at("stderr");
  Outcome r;
  r.code = run_capture(std::string(PALLMOOR_BIN) + " " + args + " 2>" + errfile, &r.out);
  r.err = testing_support::read_file(errfile);
  return r;
}

std::string q(const std::string& s) { return "'" + s + "'"; }

// Runs the program with a pseudo-terminal in raw mode as its standard output
// (stderr goes to /dev/null) and returns the bytes written there unchanged;
// "" when it could not be run or did not exit with 0 within 20 s.
std::string run_on_terminal(const std::vector<std::string>& args) {
  isolate_once();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(PALLMOOR_BIN));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  struct termios raw{};
  ::cfmakeraw(&raw);
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return "";
  const pid_t pid = ::fork();
  if (pid < 0) return "";
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(slave, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
    ::execv(PALLMOOR_BIN, argv.data());
    ::_exit(127);
  }
  // The slave stays open here too, so nothing the program wrote is dropped
  // when it exits; the master is drained until it has exited and is quiet.
  std::string out;
  int status = -1;
  bool exited = false;
  for (int waited_ms = 0; waited_ms < 20000;) {
    struct pollfd p{master, POLLIN, 0};
    const int ready = ::poll(&p, 1, 50);
    if (ready > 0) {
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (exited) break;
    waited_ms += 50;
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(master);
  ::close(slave);
  return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

// Builds folders of 250-byte names below base until the path is longer than
// the system allows (4096 bytes); the walk cannot open the deepest one. Made
// relative to a descriptor, as no single path may name it.
void make_overlong(const std::string& base) {
  testing_support::make_dirs(base);
  const std::string name(250, 'x');
  int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (size_t len = base.size(); len <= 4096 + 251; len += 251) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  ::close(fd);
}

// The stderr of a --list run without its progress wipe.
std::string after_wipe(const std::string& err) {
  const std::string wipe = "\r" + std::string(80, ' ') + "\r";
  const size_t at = err.rfind(wipe);
  return at == std::string::npos ? "(no wipe) " + err : err.substr(at + wipe.size());
}

}  // namespace

TEST(CommandLine, DispatchTable) {
  struct Case {
    const char* args;
    int code;
    std::string out;
  } cases[] = {
      {"--version", 0, "Pallmoor 1.0.0 (Build 1098)\n"},
      {"--find a --version", 0, "Pallmoor 1.0.0 (Build 1098)\n"},
      {"-h --version", 0, "Pallmoor 1.0.0 (Build 1098)\n"},
      {"--help", 0, kUsage},
      {"-h", 0, kUsage},
      {"--find -h", 0, kUsage},
      {"foo", 2, std::string("Unbekannter Schalter: foo\n\n") + kUsage},
      {"'' --x", 2, std::string("Unbekannter Schalter: \n\n") + kUsage},
      {"--find", 2, kUsage},
      {"--list --name x", 2, kUsage},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST(CommandLine, ArgAfterTakesTheFirstOccurrence) {
  using V = std::vector<std::string>;
  EXPECT_EQ(cli::arg_after(V{"--name", "a", "--name", "b"}, "--name"), "a");
  EXPECT_EQ(cli::arg_after(V{"x", "--name"}, "--name"), "");
  EXPECT_EQ(cli::arg_after(V{"--name"}, "--name"), "");
  EXPECT_EQ(cli::arg_after(V{"--a", "--b"}, "--c"), "");
}

TEST(CommandLine, HumanSizesUseDecimalUnits) {
  struct Case {
    uint64_t n;
    const char* text;
  } cases[] = {{0, "0 B"},           {999, "999 B"},           {1000, "1.0 KB"},
               {999999, "1000.0 KB"}, {1000000, "1.0 MB"},      {999999999, "1000.0 MB"},
               {1000000000, "1.00 GB"}, {2500000000000ULL, "2500.00 GB"}};
  for (const auto& c : cases) EXPECT_EQ(cli::human(c.n), c.text) << c.n;
}

TEST(CommandLine, ListPrintsHitsInWalkOrderAndTheSummary) {
  TempDir t;
  write_file(t.at("b.txt"), "1");
  write_file(t.at("a/x.jpg"), "2");
  write_file(t.at("a/y.txt"), "3");
  write_file(t.at(".h/z.txt"), "4");
  Outcome r = run("--list " + q(t.path()) + " --name '*.txt'");
  EXPECT_EQ(r.code, 0);
  std::string head = t.path() + "/a/y.txt\n" + t.path() + "/b.txt\n";
  ASSERT_EQ(r.out.substr(0, head.size()), head) << r.out;
  EXPECT_EQ(r.out.substr(head.size(), 22), "2 Treffer, 2 Ordner, 0") << r.out;
  // The progress line is wiped at the end: carriage return, 80 blanks, carriage return.
  std::string wipe = "\r" + std::string(80, ' ') + "\r";
  ASSERT_GE(r.err.size(), wipe.size());
  EXPECT_EQ(r.err.substr(r.err.size() - wipe.size()), wipe);

  Outcome notted = run("--list " + q(t.path()) + " --name '*.txt' --not");
  EXPECT_EQ(notted.out.substr(0, t.path().size() + 9), t.path() + "/a/x.jpg\n");

  Outcome hidden = run("--list " + q(t.path()) + " --name z.txt --hidden");
  EXPECT_EQ(hidden.out.substr(0, t.path().size() + 10), t.path() + "/.h/z.txt\n");
}

TEST(CommandLine, MaxLimitsHitsAndOddValuesMeanNoLimit) {
  TempDir t;
  for (int i = 0; i < 5; ++i) write_file(t.at("f" + std::to_string(i)), "x");
  struct Case {
    const char* max;
    const char* summary;
  } cases[] = {{"3", "3 Treffer (Grenze erreicht), 1 Ordner"},
               {"-3", "5 Treffer, 1 Ordner"},
               {"abc", "5 Treffer, 1 Ordner"},
               {"3000000000", "5 Treffer, 1 Ordner"}};
  for (const auto& c : cases) {
    Outcome r = run("--list " + q(t.path()) + " --max " + c.max);
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << c.max << "\n" << r.out;
  }
}

TEST(CommandLine, BadRegexIsReportedWithItsKey) {
  TempDir t;
  Outcome r = run("--list " + q(t.path()) + " --name '(a' --regex");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "Ungueltiger Ausdruck: re.err.paren\n");
}

TEST(CommandLine, RootsEndAtTheNextDoubleDashArgument) {
  TempDir t;
  write_file(t.at("a/1.txt"), "x");
  write_file(t.at("b/2.txt"), "x");
  write_file(t.at("c/3.txt"), "x");
  Outcome r = run("--list " + q(t.at("a")) + " " + q(t.at("b")) + " --name '*' " + q(t.at("c")));
  EXPECT_EQ(r.out.find("3.txt"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2.txt"), std::string::npos) << r.out;
  Outcome before = run("--name '*' --list " + q(t.at("c")));
  EXPECT_NE(before.out.find("3.txt"), std::string::npos) << before.out;
}

TEST(CommandLine, FindPrintsGroupsAndTheSummary) {
  TempDir t;
  std::string big(200000, 'q');
  write_file(t.at("a/one.bin"), big);
  write_file(t.at("b/two.bin"), big);
  set_mtime(t.at("a/one.bin"), 1000000000);
  set_mtime(t.at("b/two.bin"), 1100000000);
  write_file(t.at("c/solo.bin"), "solo");
  testing_support::make_dirs(t.at("d/empty"));  // d is the topmost empty folder
  Outcome r = run("--find " + q(t.path()));
  EXPECT_EQ(r.code, 0);
  std::string expect_head = "\u2500\u2500 2 \u00d7 200.0 KB\n   " + t.path() + "/b/two.bin\n   " + t.path() +
                            "/a/one.bin\n\n1 Gruppen, 200.0 KB doppelt belegt, 3 Dateien in 6 Ordnern geprueft (400.0 KB), ";
  EXPECT_EQ(r.out.substr(0, expect_head.size()), expect_head) << r.out;
  EXPECT_NE(r.out.find(" s\n1 leere Ordner:\n   " + t.path() + "/d/\n"), std::string::npos) << r.out;

  Outcome byname = run("--find " + q(t.path()) + " --compare name");
  EXPECT_EQ(byname.out.find("\u2500\u2500"), std::string::npos) << byname.out;
}

TEST(CommandLine, FindWithoutDuplicatesPrintsAnEmptySummary) {
  TempDir t;
  write_file(t.at("x"), "1");
  Outcome r = run("--find " + q(t.path()) + " --verify --compare content");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.substr(0, 38), "\n0 Gruppen, 0 B doppelt belegt, 1 Date") << r.out;
}

TEST(CommandLine, FindByNameMarksGroupsOfOtherSizes) {
  TempDir t;
  write_file(t.at("a/same.txt"), "one");
  write_file(t.at("b/SAME.txt"), "three");
  Outcome r = run("--find " + q(t.path()) + " --compare name");
  EXPECT_NE(r.out.find(" (nur gleicher Name)\n"), std::string::npos) << r.out;
  Outcome ns = run("--find " + q(t.path()) + " --compare namesize");
  EXPECT_EQ(ns.out.find("\u2500\u2500"), std::string::npos) << ns.out;
}

TEST(CommandLine, UnreadableAndHardLinksAreCounted) {
  TempDir t;
  write_file(t.at("a"), "same bytes");
  ASSERT_EQ(::link(t.at("a").c_str(), t.at("b").c_str()), 0);
  write_file(t.at("c"), "same bytes");
  Outcome r = run("--find " + q(t.path()) + " /nonexistent-pallmoor-root");
  EXPECT_NE(r.out.find("1 harte Verknuepfungen zusammengefasst\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 nicht lesbar\n"), std::string::npos) << r.out;
}

// The list is what scripts read, so it stays as it is; what could not be
// read is counted on standard error, where --find counts it in its summary.
TEST(CommandLine, ListCountsWhatItCouldNotReadOnStandardError) {
  TempDir t;
  write_file(t.at("good/hit.txt"), "x");
  make_overlong(t.at("deep"));
  const std::string missing = t.at("missing");
  struct Case {
    std::vector<std::string> roots;
    const char* err;  // after the wipe
    const char* summary;
  } cases[] = {
      {{t.at("good")}, "", "1 Treffer, 1 Ordner, "},
      {{missing}, "1 nicht lesbar\n", "0 Treffer, 0 Ordner, "},
      {{t.at("deep")}, "1 nicht lesbar\n", "0 Treffer, "},
      {{t.at("good"), missing, t.at("deep")}, "2 nicht lesbar\n", "1 Treffer, "},
  };
  for (const Case& c : cases) {
    std::string args = "--list";
    for (const std::string& root : c.roots) args += " " + q(root);
    const Outcome r = run(args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_EQ(after_wipe(r.err), c.err) << args;
    const std::string hits = c.roots[0] == missing || c.roots[0] == t.at("deep") ? "" : t.at("good/hit.txt") + "\n";
    EXPECT_EQ(r.out.substr(0, hits.size() + std::strlen(c.summary)), hits + c.summary) << args;
    EXPECT_EQ(r.out.find("lesbar"), std::string::npos) << args;
  }
  // --find says the same in its summary.
  const Outcome found = run("--find " + q(t.at("good")) + " " + q(missing) + " " + q(t.at("deep")));
  EXPECT_NE(found.out.find(" s\n2 nicht lesbar\n"), std::string::npos) << found.out;
}

// Root reads every folder whatever its bits, so there the program runs as
// nobody for these.
TEST(CommandLine, ListCountsFoldersItMayNotOpenOrSearch) {
  TempDir t;
  ::chmod(t.path().c_str(), 0755);
  const std::string out_dir = t.at("out");
  testing_support::make_dirs(out_dir);
  ::chmod(out_dir.c_str(), 0777);
  const bool as_nobody = testing_support::is_root();
  if (as_nobody && testing_support::run_as_nobody(std::string("test -x ") + PALLMOOR_BIN) != 0)
    GTEST_SKIP() << "the program is not runnable as nobody here";
  struct Case {
    const char* folder;
    mode_t mode;
  } cases[] = {{"unreadable", 0000}, {"unsearchable", 0644}};
  for (const Case& c : cases) {
    const std::string root = t.at(std::string("root-") + c.folder);
    write_file(root + "/" + c.folder + "/inside.txt", "x");
    write_file(root + "/seen.txt", "x");
    ::chmod(root.c_str(), 0755);
    ::chmod((root + "/" + c.folder).c_str(), c.mode);
    // run_as_nobody quotes the command itself, so the paths go in bare.
    const std::string command = std::string(PALLMOOR_BIN) + " --list " + root + " >" + out_dir + "/out 2>" + out_dir + "/err";
    const int code = as_nobody ? testing_support::run_as_nobody(command) : run_capture(command, nullptr);
    ::chmod((root + "/" + c.folder).c_str(), 0755);
    EXPECT_EQ(code, 0) << c.folder;
    const std::string head = root + "/seen.txt\n1 Treffer, 1 Ordner, ";
    EXPECT_EQ(testing_support::read_file(out_dir + "/out").substr(0, head.size()), head) << c.folder;
    EXPECT_EQ(after_wipe(testing_support::read_file(out_dir + "/err")), "1 nicht lesbar\n") << c.folder;
  }
}

TEST(CommandLine, AClosedPipeStillLetsTheSelfTestRemoveItsFolder) {
  TempDir tmp;
  std::string out;
  // head leaves after the first line; the writes that follow fail quietly
  // instead of ending the process before it cleans up.
  const int rc = run_capture("TMPDIR=" + q(tmp.path()) + " HOME=" + q(tmp.path()) + " " + PALLMOOR_BIN +
                                 " --selftest | head -n 1",
                             &out);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(testing_support::lines_of(out).size(), 1u) << out;
  std::string left;
  run_capture("ls -A " + q(tmp.path()), &left);
  EXPECT_EQ(left, "") << left;
}

TEST(CommandLine, QorbSlowMsSlowsTheWalkDown) {
  TempDir t;
  for (const char* d : {"a", "b", "c"}) testing_support::make_dirs(t.at(d));
  std::string out;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(run_capture("QORB_SLOW_MS=100 " + std::string(PALLMOOR_BIN) + " --list " + q(t.path()) + " 2>/dev/null", &out),
            0);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(ms, 4 * 100) << out;  // four folders listed
}

// A name may hold any byte but "/" and NUL: on a terminal its control bytes
// could set the title or forge lines, while scripts reading a pipe need it
// exactly.
TEST(CommandLine, ControlBytesInNamesAreMaskedOnATerminalOnly) {
  TempDir t;
  // C0 controls, DEL, C1 controls as UTF-8 (U+009B is CSI), invalid UTF-8
  // and a lone lead byte, around letters that must stay.
  const std::string evil = std::string("a\x1b]0;owned\x07") + "b\nc\x7f\x01" + "d-\xc3\xa9-\xc2\x9b" + "2J\xc2\x85" +
                           "-\xff\xfe-\xc2";
  const std::string masked = "a?]0;owned?b?c?" "?d-\xc3\xa9-?2J?-?" "?-?";
  write_file(t.at(evil), "same bytes");
  write_file(t.at("plain"), "same bytes");
  testing_support::make_dirs(t.at(evil + "-leer"));
  struct Case {
    const char* mode;
    std::string want;  // the line naming the evil file
  } cases[] = {
      {"--list", t.at(evil) + "\n"},
      {"--find", "   " + t.at(evil) + "\n"},
      {"--find", "   " + t.at(evil + "-leer") + "/\n"},
  };
  for (const Case& c : cases) {
    Outcome piped = run(std::string(c.mode) + " " + q(t.path()));
    EXPECT_EQ(piped.code, 0);
    EXPECT_NE(piped.out.find(c.want), std::string::npos) << c.mode << ": " << piped.out;

    const std::string shown = run_on_terminal({c.mode, t.path()});
    ASSERT_FALSE(shown.empty()) << c.mode;
    std::string want = c.want;
    want.replace(want.find(evil), evil.size(), masked);
    EXPECT_NE(shown.find(want), std::string::npos) << c.mode << ": " << shown;
    for (char ch : shown) {
      const auto b = static_cast<unsigned char>(ch);
      EXPECT_TRUE(b >= 0x20 ? b != 0x7f : b == '\n') << c.mode << " wrote byte " << int(b);
    }
    for (const char* raw : {"\xc2\x9b", "\xc2\x85", "\xff", "\xfe"})
      EXPECT_EQ(shown.find(raw), std::string::npos) << c.mode << " wrote " << raw;
  }
}
