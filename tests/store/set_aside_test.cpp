/*
 * Checks that set_aside moves a damaged file to a free name beside it and logs where it went, and
 * that a refused rename leaves the file alone and returns an empty string. Both tests work in a
 * temp directory of their own and look at the disk and at the last log lines.
 */
#include "store/set_aside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/logger.h"
#include "support/temp_dir.h"

namespace {

namespace ts = testing_support;

bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(20))
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

TEST(SetAside, EachFileGetsAFreeNameAndNoEarlierOneIsReplaced) {
  ts::TempDir t;
  const std::string path = t.at("journal.dat");
  // Occupies the second name beforehand, so "first" gets the bare suffix, "second" has to jump
  // over .2 to .3, and "third" gets .4.
  ts::write_file(path + ".manipuliert.2", "a stranger's file");
  for (const char* bytes : {"first", "second", "third"}) {
    ts::write_file(path, bytes);
    EXPECT_FALSE(settings::set_aside(path, "journal.dat").empty());
    EXPECT_FALSE(ts::exists(path));
  }
  EXPECT_EQ(ts::read_file(path + ".manipuliert"), "first");
  EXPECT_EQ(ts::read_file(path + ".manipuliert.2"), "a stranger's file");
  EXPECT_EQ(ts::read_file(path + ".manipuliert.3"), "second");
  EXPECT_EQ(ts::read_file(path + ".manipuliert.4"), "third");
  EXPECT_TRUE(logged("WARN  journal.dat beschaedigt \u2014 beiseitegelegt als " + path + ".manipuliert.4"));
}

TEST(SetAside, AFileThatCannotBeMovedStaysAndTheLogSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  ts::TempDir t;
  const std::string path = t.at("key.bin");
  ts::write_file(path, "k");
  ::chmod(t.path().c_str(), 0755);  // readable, but only root may rename in it
  // The child reports through its return value: 1 for a returned name, 2 for a missing log line.
  int rc = ts::in_child_as_nobody([&path]() -> int {
    if (!settings::set_aside(path, "key.bin").empty()) return 1;
    if (!logged("key.bin beschaedigt \u2014 nicht beiseitegelegt: " + path + " (Permission denied)")) return 2;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ts::read_file(path), "k");
  EXPECT_FALSE(ts::exists(path + ".manipuliert"));
}

}  // namespace
