// The logger is process-wide state: each test starts from a reset logger
// (no file open, no path, an empty tail) and leaves it reset, whether ctest
// runs it alone or the whole program runs in one process.
#include "base/logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

class Logger : public ::testing::Test {
 protected:
  void SetUp() override { logger::reset(); }
  void TearDown() override { logger::reset(); }
};

using testing_support::read_file;
using testing_support::TempDir;

std::vector<std::string> file_lines(const std::string& path) {
  return testing_support::lines_of(read_file(path));
}

// "HH:MM:SS" with hours 00-23.
bool is_stamp(const std::string& s) {
  // The length is tested first, which makes the fixed indexes here and below valid.
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  for (int i : {0, 1, 3, 4, 6, 7}) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  // By now the six positions are known to be digits, so stoi cannot throw. The tens digit below 6
  // limits minutes and seconds to 59: "23:59:59" passes, "24:00:00" does not.
  return std::stoi(s.substr(0, 2)) < 24 && s[3] < '6' && s[6] < '6';
}

TEST_F(Logger, LinesCarryTimeLabelAndTextInTailAndFile) {
  TempDir dir;
  logger::init(dir.path(), "Pallmoor");
  ASSERT_EQ(logger::file_path(), dir.path() + "/Pallmoor.log");

  struct Case {
    void (*log)(const std::string&);
    std::string text;
    std::string after_time;  // everything after "HH:MM:SS"
  };
  // INFO and WARN are followed by two spaces, FEHLER by one. The last row shows that the text is
  // not used as a format string: its percent signs come out unchanged, and its two leading spaces
  // add to the two after WARN. Its \\n is a backslash and an n, not a line break.
  const std::vector<Case> cases = {
      {logger::info, "Beendet", " INFO  Beendet"},
      {logger::warn, "text", " WARN  text"},
      {logger::error, "text", " FEHLER text"},
      {logger::info, "", " INFO  "},
      {logger::error, "", " FEHLER "},
      {logger::warn, "  100%s %d \\n", " WARN    100%s %d \\n"},
  };
  for (const Case& c : cases) c.log(c.text);

  std::vector<std::string> tail = logger::tail(100);
  std::vector<std::string> file = file_lines(dir.path() + "/Pallmoor.log");
  ASSERT_EQ(tail.size(), cases.size());
  // Whole lines are compared, time included, so a line must be stamped once and then go to both
  // places.
  EXPECT_EQ(file, tail);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // ASSERT stops here on a short line, because substr(8) throws when the string has fewer than 8
    // characters.
    ASSERT_GE(tail[i].size(), 8u);
    EXPECT_TRUE(is_stamp(tail[i].substr(0, 8))) << tail[i];
    EXPECT_EQ(tail[i].substr(8), cases[i].after_time);
  }
}

TEST_F(Logger, FileIsTruncatedAndFlushedPerLine) {
  TempDir dir;
  testing_support::write_file(dir.at("Pallmoor.log"), "old run\n");
  logger::init(dir.path(), "Pallmoor");
  EXPECT_EQ(read_file(dir.at("Pallmoor.log")), "");
  logger::info("eins");
  // Readable at once, without shutdown: flushed per line.
  EXPECT_EQ(file_lines(dir.at("Pallmoor.log")).size(), 1u);
  EXPECT_EQ(read_file(dir.at("Pallmoor.log")).back(), '\n');
}

TEST_F(Logger, TailKeepsTheLast500Lines) {
  // One line more than the tail holds, so "1" is dropped and "2" becomes the oldest. Without init
  // no file is involved.
  for (int i = 1; i <= 501; ++i) logger::info(std::to_string(i));
  std::vector<std::string> all = logger::tail(1000);
  ASSERT_EQ(all.size(), 500u);
  // Offset 9 skips the 8 characters of the time and the space after it.
  EXPECT_EQ(all.front().substr(9), "INFO  2");
  EXPECT_EQ(all.back().substr(9), "INFO  501");
  EXPECT_TRUE(logger::tail(0).empty());
  // A smaller request gives the newest lines, still oldest first.
  std::vector<std::string> last = logger::tail(2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].substr(9), "INFO  500");
  EXPECT_EQ(last[1].substr(9), "INFO  501");
}

TEST_F(Logger, LinesBeforeInitStayInTheTailOnly) {
  TempDir dir;
  EXPECT_EQ(logger::file_path(), "");
  logger::warn("frueh");
  EXPECT_EQ(logger::tail(10).size(), 1u);
  logger::init(dir.path(), "Pallmoor");
  logger::info("spaet");
  std::vector<std::string> file = file_lines(dir.at("Pallmoor.log"));
  // init does not write earlier lines into the file afterwards: the tail has two lines, the file
  // one.
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].substr(9), "INFO  spaet");
  EXPECT_EQ(logger::tail(10).size(), 2u);
}

TEST_F(Logger, LoggingWithoutInitCreatesNoFile) {
  TempDir dir;
  testing_support::isolate_home(dir.path());
  logger::info("x");
  logger::error("y");
  EXPECT_EQ(logger::file_path(), "");
  EXPECT_EQ(read_file(dir.at("config/Pallmoor.log")), "");
  // read_file gives "" for a missing file as well as for an empty one, so this check is needed to
  // tell them apart.
  EXPECT_FALSE(std::filesystem::exists(dir.at("config/Pallmoor.log")));
}

TEST_F(Logger, SecondInitWhileOpenKeepsTheFirstFile) {
  TempDir a, b;
  logger::init(a.path(), "Pallmoor");
  // Both the folder and the name of the second call are ignored while a file is open.
  logger::init(b.path(), "other");
  logger::info("eins");
  EXPECT_EQ(logger::file_path(), a.path() + "/Pallmoor.log");
  EXPECT_EQ(file_lines(a.at("Pallmoor.log")).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(b.at("other.log")));
}

TEST_F(Logger, AfterShutdownLinesReachOnlyTheTail) {
  TempDir a, b;
  logger::init(a.path(), "Pallmoor");
  logger::info("eins");
  logger::shutdown();
  logger::info("zwei");
  // shutdown closes the file but keeps its path, unlike reset, which clears it.
  EXPECT_EQ(logger::file_path(), a.path() + "/Pallmoor.log");
  EXPECT_EQ(file_lines(a.at("Pallmoor.log")).size(), 1u);
  EXPECT_EQ(logger::tail(10).size(), 2u);

  // A new init after shutdown opens (and truncates) the new path.
  logger::init(b.path(), "selftest");
  logger::info("drei");
  EXPECT_EQ(logger::file_path(), b.path() + "/selftest.log");
  std::vector<std::string> file = file_lines(b.at("selftest.log"));
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].substr(9), "INFO  drei");
}

TEST_F(Logger, UnopenableFileKeepsThePathAndLogsToTheTail) {
  TempDir dir;
  // The folder does not exist and init does not create it, so opening the file fails although the
  // path is remembered.
  logger::init(dir.at("missing"), "Pallmoor");
  logger::info("eins");
  EXPECT_EQ(logger::file_path(), dir.at("missing") + "/Pallmoor.log");
  EXPECT_EQ(logger::tail(5).size(), 1u);
  // No file was opened, so a later init takes effect.
  logger::init(dir.path(), "Pallmoor");
  EXPECT_EQ(logger::file_path(), dir.at("Pallmoor.log"));
}

TEST_F(Logger, LinesFromManyThreadsNeverInterleave) {
  TempDir dir;
  logger::init(dir.path(), "Pallmoor");
  const std::string text(200, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) logger::info(text);
    });
  }
  for (std::thread& th : threads) th.join();
  std::vector<std::string> file = file_lines(dir.at("Pallmoor.log"));
  // 8 threads with 50 lines each give 400, which stays below the tail's limit of 500, so the tail
  // can be compared in full further down.
  ASSERT_EQ(file.size(), 400u);
  for (const std::string& line : file) ASSERT_EQ(line.substr(9), "INFO  " + text);
  // Same order in the file as in the tail.
  EXPECT_EQ(std::vector<std::string>(file.end() - 400, file.end()), logger::tail(400));
}

}  // namespace
