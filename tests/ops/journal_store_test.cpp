// The journal's file on disk: whatever stands in its place is set aside, and
// batch ids and undone marks read back the same at every start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/logger.h"
#include "ops/journal.h"
#include "ops/journal_ids.h"
#include "ops/ops_fixture.h"
#include "ops/runlog.h"
#include "store/savecrypt.h"
#include "store/store_wedge.h"
#include "support/temp_dir.h"

namespace {

using ops_fixture::names_in;
using ops_fixture::Sandbox;
using testing_support::exists;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::write_file;

bool logged(const std::string& text) {
  for (const std::string& line : logger::tail(50))
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

// Where each sealed record of a crash record file starts, and the file's end.
std::vector<std::size_t> record_starts(const std::string& bytes) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 4 <= bytes.size();) {
    at.push_back(i);
    uint32_t n = 0;
    for (int b = 3; b >= 0; --b) n = n << 8 | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(b)]);
    i += 4 + n;
  }
  at.push_back(bytes.size());
  return at;
}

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
  // Stores fail while the temporary file is wedged.
  store_test::wedge_store(s.at("config"), ops::kJournalFile);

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
  store_test::unwedge_store(s.at("config"), ops::kJournalFile);
  ops::reload_journal();
  EXPECT_EQ(ids_and_marks(), (std::vector<std::pair<int64_t, int>>{{id, 0}}));
  EXPECT_TRUE(leftovers(s).empty());
  ops::reload_journal();
  EXPECT_EQ(ids_and_marks(), (std::vector<std::pair<int64_t, int>>{{id, 0}}));
  EXPECT_TRUE(exists(s.at("config/journal.dat")));
}

TEST(JournalStore, AFolderAtATemporaryNameIsSetAsideAndEveryStoreGoesThrough) {
  for (const char* name : {ops::kJournalFile, ops::kIdsFile}) {
    SCOPED_TRACE(name);
    Sandbox s;
    const std::string tmp = s.at("config/") + name + ".tmp";
    write_file(tmp + "/inside", "kept");
    write_file(s.at("x"), "x");
    ops::Report r = ops::run_blocking(ops_fixture::rename_plan(s, {{"x", "y"}}));
    EXPECT_EQ(r.ok, 1u);
    EXPECT_TRUE(r.problems.empty()) << r.problems[0].first << " " << r.problems[0].second;
    EXPECT_EQ(read_file(tmp + ".manipuliert/inside"), "kept");
    ops::Report u = ops_fixture::undo_here(r.batch);
    EXPECT_EQ(u.ok, 1u);
    EXPECT_TRUE(u.problems.empty());
    // The undone mark and the identities are on disk: the next start has them.
    ops::reload_journal();
    std::vector<ops::Batch> j = ops::journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_TRUE(j[0].undone);
    EXPECT_EQ(j[0].placed.size(), 1u);
    EXPECT_EQ(leftovers(s), std::vector<std::string>{std::string(name) + ".tmp.manipuliert"});
  }
}

TEST(JournalStore, AnIdentityStoreThatFailsIsAProblemOfTheRunAndOfTheUndo) {
  Sandbox s;
  write_file(s.at("x"), "x");
  store_test::wedge_store(s.at("config"), ops::kIdsFile);
  // The file that could not be written, and why.
  const std::pair<std::string, std::string> problem{s.at("config/journal.ids.tmp"),
                                                    "err.fs_exists|" + std::string(std::strerror(EEXIST))};
  ops::Report r = ops::run_blocking(ops_fixture::rename_plan(s, {{"x", "y"}}));
  EXPECT_EQ(r.ok, 1u);
  EXPECT_NE(r.batch, 0);
  EXPECT_EQ(r.problems, (std::vector<std::pair<std::string, std::string>>{problem}));
  EXPECT_TRUE(logged("Protokoll: Stapel " + std::to_string(r.batch) + ": Identitaeten nicht gespeichert"));
  // The journal itself is stored: the batch is there after a restart.
  ops::reload_journal();
  ASSERT_EQ(ops::journal().size(), 1u);
  ops::Report u = ops_fixture::undo_here(r.batch);
  EXPECT_EQ(u.ok, 1u);
  ASSERT_FALSE(u.problems.empty());
  EXPECT_EQ(u.problems.back(), problem);
  ops::reload_journal();
  EXPECT_TRUE(ops::journal()[0].undone);
}

TEST(JournalStore, BatchesOfRunsWhoseStoresFailedComeBackNewestFirstAndStayUndone) {
  Sandbox s;
  constexpr int kRuns = 6;
  write_file(s.at("n0"), "x");
  store_test::wedge_store(s.at("config"), ops::kJournalFile);
  std::vector<int64_t> ids;
  for (int i = 0; i < kRuns; ++i) {
    ops::Report r = ops::run_blocking(
        ops_fixture::rename_plan(s, {{"n" + std::to_string(i), "n" + std::to_string(i + 1)}}));
    ASSERT_EQ(r.ok, 1u);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].first, s.at("config/journal.dat.tmp"));
    ids.insert(ids.begin(), r.batch);
  }
  // The newest one undone while the store still fails: its mark is not on disk.
  ops::Report u = ops_fixture::undo_here(ids[0]);
  ASSERT_EQ(u.ok, 1u);
  EXPECT_EQ(u.problems.size(), 1u);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    ops::reload_journal();
    std::vector<ops::Batch> j = ops::journal();
    ASSERT_EQ(j.size(), static_cast<size_t>(kRuns));
    for (int i = 0; i < kRuns; ++i) {
      EXPECT_EQ(j[i].id, ids[i]) << i;
      EXPECT_EQ(j[i].pairs[0].first, s.at("n" + std::to_string(kRuns - 1 - i))) << i;
      EXPECT_EQ(j[i].undone, i == 0 ? 1 : 0) << i;
    }
  }
  store_test::unwedge_store(s.at("config"), ops::kJournalFile);
  ops::reload_journal();
  EXPECT_TRUE(leftovers(s).empty());
  ops::reload_journal();
  ASSERT_EQ(ops::journal().size(), static_cast<size_t>(kRuns));
  EXPECT_TRUE(ops::journal()[0].undone);
  EXPECT_FALSE(ops::journal()[1].undone);
}

// The batch ids the identity file holds, in its order.
std::vector<int64_t> ids_file_batches() {
  std::string text;
  settings::load_sealed(ops::kIdsFile, text);
  std::vector<int64_t> out;
  for (const std::string& line : testing_support::lines_of(text))
    if (line.compare(0, 2, "B ") == 0) out.push_back(std::stoll(line.substr(2)));
  return out;
}

TEST(JournalStore, TheIdentityFileHoldsWhatTheStoredBatchesPlacedAndFollowsTheJournal) {
  Sandbox s;
  write_file(s.at("d/n0"), "x");
  for (int i = 0; i <= static_cast<int>(ops::kMaxBatches); ++i)
    ASSERT_EQ(ops::run_blocking(ops_fixture::rename_plan(
                                    s, {{"d/n" + std::to_string(i), "d/n" + std::to_string(i + 1)}}))
                  .ok,
              1u);
  // Pruned with the journal: the batches it keeps, in its order.
  std::vector<int64_t> kept;
  for (const ops::Batch& b : ops::journal()) kept.push_back(b.id);
  ASSERT_EQ(kept.size(), ops::kMaxBatches);
  EXPECT_EQ(ids_file_batches(), kept);

  // Damaged: set aside; its backup, one store older, still knows the older batches.
  std::string bytes = read_file(s.at("config/journal.ids"));
  bytes[60] ^= 0x01;
  write_file(s.at("config/journal.ids"), bytes);
  ops::reload_journal();
  EXPECT_TRUE(read_file(s.at("config/journal.ids.manipuliert")) == bytes);
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), ops::kMaxBatches);
  EXPECT_TRUE(j[0].placed.empty());
  for (std::size_t i = 1; i < j.size(); ++i) EXPECT_EQ(j[i].placed.size(), 1u) << i;

  // Identities count only for the batch they were kept for: the same id
  // with other pairs (a journal from elsewhere) has none.
  const ops::Batch& older = j[1];
  ASSERT_TRUE(settings::store_sealed(ops::kJournalFile, "B " + std::to_string(older.id) + " 4 0\nM " +
                                                            older.pairs[0].first + "\t" + s.at("d/other") + "\n"));
  ops::reload_journal();
  ASSERT_EQ(ops::journal().size(), 1u);
  EXPECT_TRUE(ops::journal()[0].placed.empty());

  // "Clear history" clears it too.
  ops::clear_journal();
  ops::reload_journal();
  EXPECT_TRUE(ops::journal().empty());
  EXPECT_TRUE(ids_file_batches().empty());
  EXPECT_TRUE(exists(s.at("config/journal.ids")));
}

TEST(JournalStore, ACrashRecordThatDoesNotReadWholeIsSettledAsFarAsItReadsAndSetAsideNeverRemoved) {
  // A rename killed with two entries parked: the record holds its start,
  // then one intent per record.
  enum class Harm { none, new_key, cut_in_last, changed_in_second, cut_in_first };
  struct Case {
    const char* what;
    Harm harm;
    bool first_back;  // the first parked entry has its old name again
  };
  const Case cases[] = {
      {"whole: both come back, the record goes", Harm::none, true},
      {"sealed with a key that was set aside and replaced", Harm::new_key, false},
      {"cut inside its last record", Harm::cut_in_last, true},
      {"a byte of its second record changed", Harm::changed_in_second, false},
      {"cut inside its first record", Harm::cut_in_first, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox s;
    const std::string pid = std::to_string(::getpid());
    const std::string t0 = s.at("d/.qorb-" + pid + "-0.tmp"), t1 = s.at("d/.qorb-" + pid + "-1.tmp");
    write_file(s.at("d/a"), "A");
    write_file(s.at("d/c"), "C");
    ops::RunLog log;
    ASSERT_TRUE(ops::runlog_open(&log, ops::Kind::rename));
    const std::string record = log.path;
    ops::runlog_intent(&log, s.at("d/a"), s.at("d/b"), t0, 0, 0);
    ASSERT_TRUE(ops::runlog_flush(&log));
    ASSERT_EQ(::rename(s.at("d/a").c_str(), t0.c_str()), 0);
    ops::runlog_intent(&log, s.at("d/c"), s.at("d/e"), t1, 0, 0);
    ASSERT_TRUE(ops::runlog_flush(&log));
    ASSERT_EQ(::rename(s.at("d/c").c_str(), t1.c_str()), 0);
    ops::runlog_close(&log, false);  // as a kill leaves it

    std::string bytes = read_file(record);
    std::vector<std::size_t> at = record_starts(bytes);
    ASSERT_EQ(at.size(), 4u);
    switch (c.harm) {
      case Harm::none: break;
      case Harm::new_key:
        ASSERT_EQ(::truncate(s.at("config/key.bin").c_str(), 31), 0);
        ops::clear_journal();  // sets the cut key aside and makes a new one
        ASSERT_TRUE(exists(s.at("config/key.bin.manipuliert")));
        break;
      case Harm::cut_in_last: bytes.resize(at[2] + 20); break;
      case Harm::changed_in_second: bytes[at[1] + 60] ^= 0x01; break;
      case Harm::cut_in_first: bytes.resize(at[0] + 30); break;
    }
    if (c.harm != Harm::new_key) write_file(record, bytes);

    ops::reload_journal();
    EXPECT_TRUE(ops::journal().empty());
    EXPECT_FALSE(exists(record));
    EXPECT_EQ(exists(s.at("d/a")), c.first_back);
    EXPECT_NE(exists(t0), c.first_back);
    if (c.harm == Harm::none) {
      EXPECT_EQ(read_file(s.at("d/c")), "C");
      EXPECT_FALSE(exists(record + ".manipuliert"));
      continue;
    }
    // What the damage hid is not guessed at: the entry stays parked, and
    // the record is kept as it was, under a name that is not read again.
    EXPECT_EQ(read_file(t1), "C");
    EXPECT_TRUE(read_file(record + ".manipuliert") == bytes) << "not kept as it was";
    EXPECT_TRUE(logged(fsops::base(record) + " beschaedigt \u2014 beiseitegelegt als " + record + ".manipuliert"));
    ops::reload_journal();
    EXPECT_TRUE(read_file(record + ".manipuliert") == bytes) << "not kept as it was";
    EXPECT_EQ(read_file(t1), "C");
  }
}

}  // namespace
