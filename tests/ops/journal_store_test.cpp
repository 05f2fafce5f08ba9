// The journal's file on disk: whatever stands in its place is set aside, and
// batch ids and undone marks read back the same at every start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ops/journal.h"
#include "ops/ops_fixture.h"
#include "ops/runlog.h"
#include "store/savecrypt.h"
#include "support/temp_dir.h"

namespace {

using ops_fixture::names_in;
using ops_fixture::Sandbox;
using testing_support::exists;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::write_file;

// (id, undone) of every batch, newest first.
std::vector<std::pair<int64_t, int>> ids_and_marks() {
  std::vector<std::pair<int64_t, int>> out;
  for (const ops::Batch& b : ops::journal()) out.emplace_back(b.id, b.undone);
  return out;
}

std::vector<std::string> leftovers(const Sandbox& s) {
  std::vector<std::string> out;
  for (const std::string& n : names_in(s.at("config")))
    if (n.find(".tmp") != std::string::npos || n.find("journal.run-") != std::string::npos) out.push_back(n);
  return out;
}

TEST(JournalStore, AFolderAtTheJournalIsSetAsideAndTheHistoryStaysTheSameAcrossStarts) {
  Sandbox s;
  ASSERT_TRUE(settings::store_sealed(ops::kJournalFile, "B 2000 2 1\nM /a\t/b\n"));
  ASSERT_TRUE(settings::store_sealed(ops::kJournalFile, "B 3000 4 0\nM /c\t/d\nB 2000 2 1\nM /a\t/b\n"));
  const std::string bak = read_file(s.at("config/journal.dat.bak"));
  std::filesystem::remove(s.at("config/journal.dat"));
  write_file(s.at("config/journal.dat/inside"), "kept");

  ops::reload_journal();
  EXPECT_EQ(ids_and_marks(), (std::vector<std::pair<int64_t, int>>{{2000, 1}}));
  EXPECT_EQ(read_file(s.at("config/journal.dat.manipuliert/inside")), "kept");

  int64_t id = ops::journal_add(ops::Kind::move, {{"/x", "/y"}});
  ASSERT_GT(id, 2000);
  const std::vector<std::pair<int64_t, int>> want = {{id, 0}, {2000, 1}};
  EXPECT_EQ(ids_and_marks(), want);
  EXPECT_EQ(read_file(s.at("config/journal.dat.bak")), bak);  // only a good version replaces it
  EXPECT_TRUE(leftovers(s).empty());
  for (int start = 0; start < 3; ++start) {
    ops::reload_journal();
    EXPECT_EQ(ids_and_marks(), want) << start;
  }
}

TEST(JournalStore, AKilledRunWhoseBatchCannotBeStoredKeepsItsIdAtEveryStart) {
  Sandbox s;
  write_file(s.at("moved"), "m");
  // A move run killed after its entry was done: its record stays behind.
  ops::RunLog log;
  ASSERT_TRUE(ops::runlog_open(&log, ops::Kind::move));
  uint64_t n = ops::runlog_intent(&log, s.at("orig"), s.at("moved"), "", 0, 0);
  ops::runlog_done(&log, n, ops::Placed());
  ops::runlog_close(&log, false);
  // Stores fail while a folder blocks the temporary file.
  make_dirs(s.at("config/journal.dat.tmp/x"));

  ops::reload_journal();
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  const int64_t id = j[0].id;
  EXPECT_EQ(j[0].pairs, (std::vector<std::pair<std::string, std::string>>{{s.at("orig"), s.at("moved")}}));
  // A later start, in another second: a fresh id would differ now.
  ::usleep(1100 * 1000);
  for (int start = 0; start < 2; ++start) {
    ops::reload_journal();
    EXPECT_EQ(ids_and_marks(), (std::vector<std::pair<int64_t, int>>{{id, 0}})) << start;
  }

  // Once the store works the record goes, and the id is still the same.
  std::filesystem::remove_all(s.at("config/journal.dat.tmp"));
  ops::reload_journal();
  EXPECT_EQ(ids_and_marks(), (std::vector<std::pair<int64_t, int>>{{id, 0}}));
  EXPECT_TRUE(leftovers(s).empty());
  ops::reload_journal();
  EXPECT_EQ(ids_and_marks(), (std::vector<std::pair<int64_t, int>>{{id, 0}}));
  EXPECT_TRUE(exists(s.at("config/journal.dat")));
}

}  // namespace
