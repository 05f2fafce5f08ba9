// The link opener, with a stand-in xdg-open first on PATH that records what
// it got and which descriptors it inherited.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/logger.h"
#include "shell/platform.h"
#include "shell/switches.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Matches part of a line among the last 50. The fixture does not clear the log, so look for a text
// that no earlier test has logged.
bool logged(const std::string& line) {
  for (const std::string& l : logger::tail(50))
    if (l.find(line) != std::string::npos) return true;
  return false;
}

// Looks every 10 ms, ms / 10 times in all, so 15000 means 1500 looks; below 10 it returns false
// without looking.
bool wait_for(const std::string& path, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (testing_support::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class FakeOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = dir_.at("out");
    const std::string bin = dir_.at("bin");
    testing_support::make_dirs(bin);
    testing_support::write_file(bin + "/xdg-open",
                                "#!/bin/sh\n"
                                "{ echo \"$#\"; for a; do echo \"$a\"; done; } > \"$FAKE_OUT.args\"\n"
                                "ls /proc/self/fd > \"$FAKE_OUT.fds\"\n"
                                "echo $PPID > \"$FAKE_OUT.ppid\"\n"
                                "i=0; while [ ! -e \"$FAKE_OUT.go\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                "echo done > \"$FAKE_OUT.done\"\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (bin + ":" + old_path_).c_str(), 1);
    setenv("FAKE_OUT", out_.c_str(), 1);
    shell::set_switches({});
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("FAKE_OUT");
    shell::set_switches({});
  }
  TempDir dir_;
  std::string out_, old_path_;
};

TEST_F(FakeOpener, TheAddressArrivesAsOneArgumentAndTheCallReturnsAtOnce) {
  // A descriptor of ours without close-on-exec: the handler must not get it.
  const int null_fd = ::open("/dev/null", O_RDONLY);
  // F_DUPFD takes the lowest free number from 50 up and leaves close-on-exec off, so a leak shows
  // as a number far from those ls uses itself.
  const int leak = ::fcntl(null_fd, F_DUPFD, 50);
  ::close(null_fd);
  ASSERT_GE(leak, 50);
  // The space, & and $(id) would be split or run if the address passed through a shell unquoted.
  const std::string address = "https://example.org/a b?q=1&x=$(id)";
  EXPECT_TRUE(platform::open_uri(address));
  // The handler ends only once it is let go (or after 10 s): a call that
  // waited for it would find it done.
  EXPECT_FALSE(testing_support::exists(out_ + ".done"));
  testing_support::write_file(out_ + ".go", "");
  // 15 s outlasts the script's own limit of 200 x 0.05 s = 10 s. Once .done exists, the other
  // files are complete.
  ASSERT_TRUE(wait_for(out_ + ".done", 15000));
  EXPECT_EQ(testing_support::lines_of(testing_support::read_file(out_ + ".args")),
            (std::vector<std::string>{"1", address}));
  // ls sees its standard streams and the folder it lists, nothing of ours.
  for (const std::string& fd : testing_support::lines_of(testing_support::read_file(out_ + ".fds")))
    EXPECT_TRUE(fd == "0" || fd == "1" || fd == "2" || fd == "3") << fd;
  // A parent other than this process shows that the handler is not our direct child.
  EXPECT_NE(testing_support::read_file(out_ + ".ppid"), std::to_string(::getpid()) + "\n");
  ::close(leak);
  // Neither the handler nor a go-between is left as our zombie.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  // ECHILD means there is no child at all; one still running would have made waitpid return 0.
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(FakeOpener, AddressesOtherThanWebMailAndFileAreRefused) {
  for (const char* address : {"-n", "--version", "javascript:alert(1)", "/etc/passwd", "ftp://example.org"}) {
    EXPECT_FALSE(platform::open_uri(address)) << address;
    EXPECT_TRUE(logged(std::string("Adresse nicht zu oeffnen: ") + address)) << address;
  }
  // A handler would start in the background, so its absence only counts after a pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(testing_support::exists(out_ + ".args"));
}

// PATH names one folder without xdg-open. The scheme is an accepted one, so false here means that
// the failed start was reported back to the caller.
TEST_F(FakeOpener, WithoutAnOpenerTheHandOverFails) {
  setenv("PATH", dir_.at("empty").c_str(), 1);
  EXPECT_FALSE(platform::open_uri("mailto:someone@example.org"));
  EXPECT_TRUE(logged("Adresse nicht zu oeffnen: mailto:someone@example.org"));
}

// First the environment value is turned into the switch, where 1x counts as on but 0 and empty do
// not; then the switch is set directly and its effect checked.
TEST_F(FakeOpener, NoBrowserOnlyLogsTheAddress) {
  struct Case {
    const char* value;  // nullptr: unset
    bool logged_only;
  } cases[] = {{"1", true}, {"1x", true}, {"0", false}, {"", false}, {nullptr, false}};
  for (const Case& c : cases) {
    if (c.value) setenv("QORB_NO_BROWSER", c.value, 1);
    else unsetenv("QORB_NO_BROWSER");
    shell::read_switches();
    EXPECT_EQ(shell::switches().no_browser, c.logged_only) << (c.value ? c.value : "unset");
  }
  unsetenv("QORB_NO_BROWSER");
  shell::set_switches({false, false, true});
  // The call still reports success, so callers do not treat the suppressed opening as a failure.
  EXPECT_TRUE(platform::open_uri("mailto:someone@example.org"));
  EXPECT_TRUE(logged("Testlauf: nicht geoeffnet: mailto:someone@example.org"));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(testing_support::exists(out_ + ".args"));
}

}  // namespace
