/*
 * Drives the journal of file batches and its undo against real files in a temporary sandbox. Most
 * cases run a plan, take the batch id from its report, undo by that id, and then compare the files
 * on disk, the report and the journal's undone mark. The journal is state shared by the whole
 * process and is kept in the configuration folder, so a Sandbox has to exist before the first
 * journal call of a test. Calling reload_journal stands in for a restart: what is checked after it
 * came from the stored files, not from memory. Cases that break writing or need another process
 * run in a child and report through its exit code.
 */
#include "ops/journal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/fsops.h"
#include "ops/ops_fixture.h"
#include "ops/plan.h"
#include "store/savecrypt.h"
#include "support/syscall_filter.h"
#include "support/temp_dir.h"

namespace {

using ops_fixture::names_in;
using ops_fixture::rename_plan;
using ops_fixture::Sandbox;
using ops_fixture::undo_and_wait;
using testing_support::exists;
using testing_support::read_file;
using testing_support::write_file;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The tag goes into the old path only, so numbered_pairs(2, "b") gives /b0 to /n0 and /b1 to /n1.
// No such files need to exist, because these pairs go straight to journal_add and are not moved.
Pairs numbered_pairs(std::size_t n, const std::string& tag) {
  Pairs p;
  p.reserve(n);
  for (std::size_t i = 0; i < n; ++i) p.emplace_back("/" + tag + std::to_string(i), "/n" + std::to_string(i));
  return p;
}

// In a stored pair a tab separates the two paths and a line feed ends the line, so those bytes
// inside a name have to be escaped, and the backslash with them. Other bytes, such as the two of
// ü, pass through unchanged.
TEST(Journal, EscapingKeepsEveryByteAndReadsBackLoosely) {
  struct Case {
    const char* plain;
    const char* escaped;
  };
  const Case cases[] = {
      {"plain/ü.jpg", "plain/ü.jpg"}, {"a\\b", "a\\\\b"},    {"tab\there", "tab\\there"},
      {"lf\ncr\r", "lf\\ncr\\r"},     {"end\\", "end\\\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ops::esc(c.plain), c.escaped) << c.plain;
    EXPECT_EQ(ops::unesc(c.escaped), c.plain) << c.escaped;
  }
  EXPECT_EQ(ops::unesc("x\\"), "x\\");  // a lone trailing backslash stays
  EXPECT_EQ(ops::unesc("\\q\\\\"), "q\\");

  Sandbox s;
  // The new path ends in a backslash, which puts it right before the line's end in the file, the
  // place where a careless reader would swallow the line break.
  Pairs odd = {{"/a\\b\tc\nd\re/ä", "/x\\"}};
  ASSERT_GT(ops::journal_add(ops::Kind::move, odd), 0);
  // Without the reload the comparison would look at the list in memory and prove nothing about the
  // stored form.
  ops::reload_journal();
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].pairs, odd);
}

TEST(Journal, MalformedLinesAreSkippedOneByOne) {
  Sandbox s;
  // A B line carries id, kind and undone mark, and M lines belong to the last B line that was
  // accepted. After a refused B line its pairs must be dropped too: if /c or /e were added to
  // batch 300, an undo of 300 would move files it never touched.
  const std::string text =
      "M /orphan\t/before any batch\n"
      "B 300 2 0\n"
      "M /a\t/b\n"
      "M no tab at all\n"
      "B 200 3 0\n"  // kind 3 is never journalled: the batch and its pairs go
      "M /c\t/d\n"
      "B 150 2\n"  // two numbers only
      "M /e\t/f\n"
      "x\n"
      "Z other text\n"
      "B 100 4 7 trailing words\n"
      "M /g\\tx\t/h\\\n";
  ASSERT_TRUE(settings::store_sealed(ops::kJournalFile, text));
  ops::reload_journal();
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].id, 300);
  EXPECT_EQ(j[0].kind, ops::Kind::move);
  EXPECT_FALSE(j[0].undone);
  EXPECT_EQ(j[0].pairs, (Pairs{{"/a", "/b"}}));
  // The line "B 100 4 7 trailing words" is accepted: kind 4 is rename, any words after the third
  // number are ignored, and the mark 7 counts as undone because it is not zero.
  EXPECT_EQ(j[1].id, 100);
  EXPECT_EQ(j[1].kind, ops::Kind::rename);
  EXPECT_TRUE(j[1].undone);
  // The old name holds an escaped tab, the real tab after it is the separator, and the lone
  // backslash at the line's end is kept as it is.
  EXPECT_EQ(j[1].pairs, (Pairs{{"/g\tx", "/h\\"}}));
}

TEST(Journal, ThirtyBatchesStayAndNewIdsRiseAboveEveryOther) {
  Sandbox s;
  // A batch from a clock that ran far ahead.
  int64_t ahead = static_cast<int64_t>(std::time(nullptr)) * 1000 + 86400000;
  // The planted id lies 86400000 ms, one day, ahead of the clock. New ids must still rise above
  // it, so they cannot be the bare time; otherwise the order of the batches and the lookup by id
  // would suffer.
  ASSERT_TRUE(settings::store_sealed(ops::kJournalFile, "B " + std::to_string(ahead) + " 2 0\nM /o\t/n\n"));
  ops::reload_journal();
  int64_t last = ahead;
  for (int i = 0; i < 30; ++i) {
    int64_t id = ops::journal_add(i % 2 ? ops::Kind::rename : ops::Kind::move, numbered_pairs(2, "b"));
    EXPECT_GT(id, last);
    last = id;
  }
  std::vector<ops::Batch> j = ops::journal();
  // One planted batch and thirty added ones make 31, one more than is kept, so exactly the planted
  // one has to fall off the old end. The list runs from newest to oldest.
  ASSERT_EQ(j.size(), ops::kMaxBatches);
  EXPECT_EQ(j.front().id, last);
  EXPECT_NE(j.back().id, ahead);  // the oldest went
  ops::reload_journal();
  EXPECT_EQ(ops::journal().size(), ops::kMaxBatches);
  // An empty batch gets id 0, which means no entry was made, and it must not push an older batch
  // out.
  EXPECT_EQ(ops::journal_add(ops::Kind::move, {}), 0);
  EXPECT_EQ(ops::journal().size(), ops::kMaxBatches);
}

TEST(Journal, ABatchTooLargeToStoreIsLeftOutAndOlderOnesKept) {
  Sandbox s;
  // Pair budget: the newest alone is over it; the older ones together fit exactly.
  int64_t a = ops::journal_add(ops::Kind::move, numbered_pairs(1, "a"));
  // Together with the single pair of the first batch this makes exactly kMaxPairs, so the boundary
  // itself still has to fit.
  int64_t b = ops::journal_add(ops::Kind::move, numbered_pairs(ops::kMaxPairs - 1, "b"));
  int64_t c = ops::journal_add(ops::Kind::rename, numbered_pairs(ops::kMaxPairs + 1, "c"));
  EXPECT_EQ(ops::journal().size(), 3u);  // still there for this session
  ops::reload_journal();
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[0].id, b);
  EXPECT_EQ(j[0].pairs.size(), ops::kMaxPairs - 1);
  EXPECT_EQ(j[1].id, a);
  (void)c;

  // Once a batch no longer fits on top of newer ones, it and all older go.
  ops::journal_add(ops::Kind::move, numbered_pairs(2, "d"));
  // Counting from the newest, 2 pairs and then kMaxPairs - 1 come to one over the budget, so the
  // second batch goes. The batch with a single pair goes as well, although 2 + 1 would fit: the
  // kept history has no gap at this point.
  ops::reload_journal();
  j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].pairs.size(), 2u);
}

TEST(Journal, TheStoredTextStaysWithinTheStoresReadLimit) {
  Sandbox s;
  ops::journal_add(ops::Kind::move, numbered_pairs(3, "small"));
  // Long paths: about 68 MiB of text in a few thousand pairs.
  Pairs big;
  // A pair takes two paths of a little over 4000 bytes each, so 8500 pairs come to roughly 68
  // million bytes. The limit tested here is one of bytes, not of pairs.
  std::string pad(4000, 'p');
  for (int i = 0; i < 8500; ++i) big.emplace_back("/" + pad + std::to_string(i), "/" + pad + "n" + std::to_string(i));
  // The id is positive although the batch will not reach the file: for this session it is in the
  // journal, and the reload below shows that it was left out of the store.
  ASSERT_GT(ops::journal_add(ops::Kind::move, std::move(big)), 0);
  struct stat st {};
  ASSERT_EQ(::stat(s.at("config/journal.dat").c_str(), &st), 0);
  EXPECT_LE(static_cast<uint64_t>(st.st_size), settings::kMaxStored);
  ops::reload_journal();
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0].pairs.size(), 3u);
  // A stored file that is refused on reading is set aside under this suffix, as the damaged
  // identity file in a later test shows. Its absence means the journal was accepted.
  EXPECT_FALSE(exists(s.at("config/journal.dat.manipuliert")));
}

TEST(Journal, ClearEmptiesTheListAndTheFileWhichStaysSealed) {
  Sandbox s;
  ops::journal_add(ops::Kind::move, {{"/secret/place/name.jpg", "/other/name.jpg"}});
  std::string sealed = read_file(s.at("config/journal.dat"));
  EXPECT_TRUE(savecrypt::looks_sealed(sealed));
  EXPECT_EQ(sealed.find("secret"), std::string::npos);
  ops::clear_journal();
  EXPECT_TRUE(ops::journal().empty());
  ops::reload_journal();
  EXPECT_TRUE(ops::journal().empty());
  // Clearing does not delete the file. It writes an empty text in sealed form, which leaves just
  // the header.
  EXPECT_EQ(read_file(s.at("config/journal.dat")).size(), savecrypt::kHeader);
}

TEST(Journal, UndoingAMoveRestoresWhatItCanAndRefusesAnOccupiedPlace) {
  Sandbox s;
  write_file(s.at("src/one.txt"), "1");
  write_file(s.at("src/deep/two.txt"), "2");
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = s.at("dest");
  for (const char* rel : {"one.txt", "deep/two.txt"}) {
    ops::Item it = ops_fixture::file_item(s.at("src/") + rel);
    // file_item sets rel to the base name, here two.txt. With keep_structure the folder part
    // matters, so the longer deep/two.txt replaces it.
    it.rel = rel;
    p.items.push_back(it);
  }
  p.keep_structure = 1;
  ops::Report r = ops::run_blocking(p);
  ASSERT_EQ(r.ok, 2u);
  // rmdir succeeds only on an empty folder, so this also proves that the move took two.txt away.
  ASSERT_EQ(::rmdir(s.at("src/deep").c_str()), 0);  // the undo makes it again
  write_file(s.at("src/one.txt"), "someone else's");

  std::shared_ptr<ops::Report> u = undo_and_wait(r.batch);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->kind, ops::Kind::undo);
  EXPECT_EQ(u->ok, 1u);
  EXPECT_EQ(u->failed, 1u);
  ASSERT_EQ(u->problems.size(), 1u);
  // The problem names the place where the file still lies, not the occupied old place it could not
  // return to.
  EXPECT_EQ(u->problems[0], std::make_pair(s.at("dest/one.txt"), std::string("err.fs_exists")));
  EXPECT_EQ(read_file(s.at("src/deep/two.txt")), "2");
  EXPECT_EQ(read_file(s.at("src/one.txt")), "someone else's");
  EXPECT_EQ(read_file(s.at("dest/one.txt")), "1");
  // The batch is marked undone although one of its two pairs failed; a partial undo is not offered
  // a second time.
  EXPECT_TRUE(ops::journal()[0].undone);
  EXPECT_EQ(ops::progress().total, 2u);

  // Once undone, a batch stays undone: the second run does nothing.
  ::unlink(s.at("src/one.txt").c_str());
  // The old place is free again, so the pair that failed before could now succeed. The zero counts
  // therefore come from the undone mark and not from an obstacle.
  std::shared_ptr<ops::Report> again = undo_and_wait(r.batch);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ok + again->failed + again->skipped, 0u);
  EXPECT_EQ(read_file(s.at("dest/one.txt")), "1");
  ops::reload_journal();
  EXPECT_TRUE(ops::journal()[0].undone);
}

TEST(Journal, UndoMovesBackOnlyWhatTheBatchPlaced) {
  Sandbox s;
  write_file(s.at("src/moved.txt"), "moved");
  write_file(s.at("src/kept.txt"), "kept");
  write_file(s.at("r/old"), "renamed");
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = s.at("dest");
  p.items = {ops_fixture::file_item(s.at("src/moved.txt")), ops_fixture::file_item(s.at("src/kept.txt"))};
  ops::Report m = ops::run_blocking(p);
  ASSERT_EQ(m.ok, 2u);
  ops::Report r = ops::run_blocking(rename_plan(s, {{"r/old", "r/new"}}));
  ASSERT_EQ(r.ok, 1u);
  // Someone else's files under the new names now.
  for (const char* path : {"dest/moved.txt", "r/new"}) {
    // Renaming the placed file aside keeps its inode in use, so the file written next cannot
    // receive the same one and pass for the original.
    ASSERT_EQ(::rename(s.at(path).c_str(), (s.at(path) + ".aside").c_str()), 0);
    write_file(s.at(path), "someone else's");
  }

  for (int64_t id : {m.batch, r.batch}) {
    std::shared_ptr<ops::Report> u = undo_and_wait(id);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->failed, 1u);
    const std::string changed = id == m.batch ? s.at("dest/moved.txt") : s.at("r/new");
    EXPECT_EQ(u->problems, (std::vector<std::pair<std::string, std::string>>{{changed, "err.fs_changed"}}));
  }
  EXPECT_EQ(read_file(s.at("src/kept.txt")), "kept");
  // The undo leaves the stranger's file in place and does not bring back the old name from
  // elsewhere either; the original still lies under its .aside name.
  EXPECT_FALSE(exists(s.at("src/moved.txt")) || exists(s.at("r/old")));
  EXPECT_EQ(read_file(s.at("dest/moved.txt")), "someone else's");
  EXPECT_EQ(read_file(s.at("r/new")), "someone else's");
}

// Five ways of restarting, two kinds and an optional replacement give twenty runs. With identities
// known, a replaced file is refused and an unreplaced one goes back without remark. With
// identities lost, whatever lies at the path goes back, even a stranger's file, and the report
// says that it was not checked.
TEST(Journal, AnUndoAfterARestartChecksWhatTheBatchPlacedAndSaysSoWhereThatIsUnknown) {
  // How the undo comes after the batch; whether the identities survive it.
  enum class Restart { none, reload, other_process, ids_missing, ids_damaged };
  struct Case {
    const char* what;
    Restart restart;
    bool known;
  };
  const Case cases[] = {
      {"same process", Restart::none, true},
      {"journal read again", Restart::reload, true},
      {"batch run by another process", Restart::other_process, true},
      {"identity file missing (a journal from before it)", Restart::ids_missing, false},
      {"identity file damaged", Restart::ids_damaged, false},
  };
  for (const Case& c : cases) {
    for (ops::Kind kind : {ops::Kind::move, ops::Kind::rename}) {
      for (bool replaced : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (kind == ops::Kind::move ? ", move" : ", rename") +
                     (replaced ? ", replaced by a file of the same name" : ""));
        Sandbox s;
        write_file(s.at("src/f"), "moved");
        ops::Plan p = rename_plan(s, {{"src/f", "src/g"}});
        if (kind == ops::Kind::move) {
          p.kind = kind;
          p.items = {ops_fixture::file_item(s.at("src/f"))};
          p.dest = s.at("dest");
        }
        const std::string placed = kind == ops::Kind::move ? s.at("dest/f") : s.at("src/g");
        if (c.restart == Restart::other_process) {
          // The child runs the batch and leaves through _exit, so it does not run the sandbox's
          // destructor, which belongs to the parent. The parent's memory knows nothing of the
          // batch and has to learn it from the configuration folder.
          pid_t pid = ::fork();
          ASSERT_GE(pid, 0);
          if (pid == 0) ::_exit(ops::run_blocking(p).ok == 1 ? 0 : 1);
          int status = 0;
          while (::waitpid(pid, &status, 0) < 0) {
          }
          ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
          ASSERT_EQ(ops::run_blocking(p).ok, 1u);
        }
        if (c.restart == Restart::ids_missing) {
          ASSERT_EQ(::unlink(s.at("config/journal.ids").c_str()), 0);
        }
        if (c.restart == Restart::ids_damaged) {
          std::string bytes = read_file(s.at("config/journal.ids"));
          // One flipped bit in the last byte is enough for the file to be refused and set aside.
          bytes[bytes.size() - 1] ^= 0x20;
          write_file(s.at("config/journal.ids"), bytes);
        }
        if (c.restart != Restart::none) ops::reload_journal();
        if (c.restart == Restart::ids_damaged) {
          EXPECT_TRUE(exists(s.at("config/journal.ids.manipuliert")));
        }
        ASSERT_EQ(ops::journal().size(), 1u);
        // The list holds one identity for the one pair, or is empty when none could be read. Pairs
        // and identities are stored apart, so the batch itself survives the loss.
        EXPECT_EQ(ops::journal()[0].placed.size(), c.known ? 1u : 0u);
        if (replaced) {
          ASSERT_EQ(::rename(placed.c_str(), (placed + ".aside").c_str()), 0);
          write_file(placed, "someone else's");
        }

        std::shared_ptr<ops::Report> u = undo_and_wait(ops::journal()[0].id);
        ASSERT_TRUE(u);
        using Problems = std::vector<std::pair<std::string, std::string>>;
        if (c.known && replaced) {
          EXPECT_EQ(u->ok, 0u);
          EXPECT_EQ(u->problems, (Problems{{placed, "err.fs_changed"}}));
          EXPECT_EQ(read_file(placed), "someone else's");
          EXPECT_FALSE(exists(s.at("src/f")));
          continue;
        }
        // Unknown: moved back by its path, and the report says it was not checked.
        EXPECT_EQ(u->ok, 1u);
        EXPECT_EQ(u->failed, 0u);
        // A pair that was moved back can still be listed among the problems without counting as
        // failed, so an entry there does not by itself mean a failure.
        const Problems unchecked = {{placed, "err.fs_other|" + s.at("config/journal.ids")}};
        EXPECT_EQ(u->problems, c.known ? Problems() : unchecked);
        EXPECT_EQ(read_file(s.at("src/f")), replaced ? "someone else's" : "moved");
        EXPECT_FALSE(exists(placed));
      }
    }
  }
}

TEST(Journal, AnUndoCountsAPairAlreadyBackAsDoneAndOnlyThat) {
  // One pair is back at its old place before the undo runs (an earlier undo
  // was killed, or its mark was lost); the other is still to be undone.
  enum class Back { by_rename, by_copy, someone_else, unknown_identity };
  struct Case {
    const char* what;
    Back back;
    bool across;  // the batch moved to another device
    bool counted;  // the pair already back is done
  } cases[] = {
      {"renamed back: the same file", Back::by_rename, false, true},
      {"copied back across devices: a new file of the old device", Back::by_copy, true, true},
      {"another file at the old place", Back::someone_else, false, false},
      {"the batch's identities lost: told by the path, and listed so", Back::unknown_identity, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox s;
    // Stands for the other device in the copy case, so the move there cannot be a plain rename.
    testing_support::TempDir shm("/dev/shm");
    write_file(s.at("src/a"), "A");
    write_file(s.at("src/b"), "B");
    ops::Plan p;
    p.kind = ops::Kind::move;
    p.dest = c.across ? shm.path() : s.at("dest");
    p.items = {ops_fixture::file_item(s.at("src/a")), ops_fixture::file_item(s.at("src/b"))};
    ops::Report r = ops::run_blocking(p);
    ASSERT_EQ(r.ok, 2u);
    const std::string moved_a = p.dest + "/a";
    switch (c.back) {
      case Back::by_rename:
      case Back::unknown_identity:
        ASSERT_EQ(::rename(moved_a.c_str(), s.at("src/a").c_str()), 0);
        break;
      case Back::by_copy:
        // A copy has a new inode, so it cannot match the identity the batch recorded. It is
        // accepted because the batch crossed devices; in the someone_else case, on one device, a
        // different inode means a different file.
        write_file(s.at("src/a"), read_file(moved_a));
        ASSERT_EQ(::unlink(moved_a.c_str()), 0);
        break;
      case Back::someone_else:
        // Made while the moved file still holds its inode, so it gets another.
        write_file(s.at("src/a"), "someone else's");
        ASSERT_EQ(::unlink(moved_a.c_str()), 0);
        break;
    }
    if (c.back == Back::unknown_identity) {
      ASSERT_EQ(::unlink(s.at("config/journal.ids").c_str()), 0);
      // The identities are also held in memory, so removing their file has no effect until the
      // journal is read again.
      ops::reload_journal();
    }
    ops::Report u = ops_fixture::undo_here(r.batch);
    EXPECT_EQ(u.ok, c.counted ? 2u : 1u);
    EXPECT_EQ(u.failed, c.counted ? 0u : 1u);
    // Only the lines about the first file are compared. With the identities lost, the second file
    // is moved back unchecked and gets a line of its own.
    std::vector<std::string> problems;
    for (const auto& [path, text] : u.problems)
      if (path == moved_a) problems.push_back(text);
    const std::vector<std::string> want = c.back == Back::someone_else      ? std::vector<std::string>{"err.fs_notfound"}
                                          : c.back == Back::unknown_identity ? std::vector<std::string>{"err.fs_other|" + s.at("config/journal.ids")}
                                                                             : std::vector<std::string>();
    EXPECT_EQ(problems, want);
    EXPECT_EQ(read_file(s.at("src/b")), "B");
    EXPECT_EQ(read_file(s.at("src/a")), c.back == Back::someone_else ? "someone else's" : "A");
    EXPECT_TRUE(ops::journal()[0].undone);
  }
}

// Exit codes of the children below name the first expectation that failed.
std::string problem_list(const ops::Report& r) {
  // The exit code tells which check failed; this list, one "path : text" line per problem, tells
  // what the run reported.
  std::string out;
  for (const auto& [path, text] : r.problems) out += path + " : " + text + "\n";
  return out;
}

TEST(Journal, ARunWhoseRecordCannotBeWrittenTouchesNothing) {
  Sandbox s;
  write_file(s.at("a"), "A");
  write_file(s.at("m"), "M");
  ops::clear_journal();  // the key file exists; only the record is new
  for (ops::Kind kind : {ops::Kind::rename, ops::Kind::move}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Each file must have its intent on disk before it is touched. With the write calls failing
    // with ENOSPC, the run has to stop before the first file, so an interrupted run never leaves
    // moves that nobody recorded.
    int rc = testing_support::in_child_failing({SYS_write, SYS_writev, SYS_pwrite64}, ENOSPC, [&]() -> int {
      ops::Plan p = kind == ops::Kind::rename ? rename_plan(s, {{"a", "b"}}) : ops::Plan();
      if (kind == ops::Kind::move) {
        p.kind = kind;
        p.dest = s.at("dest");
        p.items = {ops_fixture::file_item(s.at("m"))};
      }
      ops::Report r = ops::run_blocking(p);
      std::fprintf(stderr, "%s", problem_list(r).c_str());
      if (r.ok != 0 || r.failed != 1 || r.batch != 0) return 10;
      // The problem points at the record in the configuration folder and not at the user's file,
      // since that is where space ran out.
      if (r.problems.size() != 1 || r.problems[0].first.find("/config/journal.run-") == std::string::npos) return 11;
      if (r.problems[0].second != "err.fs_nospace|" + std::string(std::strerror(ENOSPC))) return 12;
      return 0;
    });
    EXPECT_EQ(rc, 0);
  }
  EXPECT_EQ(read_file(s.at("a")), "A");
  EXPECT_EQ(read_file(s.at("m")), "M");
  EXPECT_FALSE(exists(s.at("b")) || exists(s.at("dest/m")));
  // The exact listing proves that the failed runs left no journal.run- file behind.
  EXPECT_EQ(names_in(s.at("config")), (std::vector<std::string>{"journal.dat", "journal.ids", "key.bin"}));

  // An undo that cannot record its moves back does none and stays possible.
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = s.at("dest");
  p.items = {ops_fixture::file_item(s.at("m"))};
  int64_t id = ops::run_blocking(p).batch;
  ASSERT_GT(id, 0);
  int rc = testing_support::in_child_failing({SYS_write, SYS_writev, SYS_pwrite64}, ENOSPC, [&]() -> int {
    ops::Report u = ops_fixture::undo_here(id);
    if (u.ok != 0 || u.failed != 1 || u.problems.size() != 1) return 20;
    if (u.problems[0].first.find("/config/journal.run-") == std::string::npos) return 21;
    // The batch must not be marked here, since nothing was moved back and a mark would rule out
    // the later undo. A cancelled undo differs: that one is marked.
    return ops::journal()[0].undone ? 22 : 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read_file(s.at("dest/m")), "M");
  std::shared_ptr<ops::Report> u = undo_and_wait(id);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->ok, 1u);
  EXPECT_EQ(read_file(s.at("m")), "M");
}

TEST(Journal, AFullConfigurationDiskStopsTheMoveAtTheFirstUnwrittenIntentAndNothingIsLost) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  Sandbox s;
  constexpr int kFiles = 60;
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = s.at("dest");
  for (int i = 0; i < kFiles; ++i) {
    write_file(s.at("src/file" + std::to_string(i)), std::to_string(i));
    p.items.push_back(ops_fixture::file_item(s.at("src/file" + std::to_string(i))));
  }
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A private mount namespace, so the small tmpfs is seen by nobody else.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", s.at("config").c_str(), "tmpfs", 0, "size=256k") != 0)
      ::_exit(30);
    // The new tmpfs hides what the folder held before, so the journal's own files have to be
    // created now, while there is still room for them.
    ops::clear_journal();
    // Fill it page by page, then free one page: the record gets a few intents.
    int pages = 0;
    // Afterwards pages is the index of the file that did not fit. If fill50 fails, fill50 is
    // removed, fill0 is removed to free one page, and fill1 to fill49 go on holding the space
    // until the cleanup loop further down.
    for (;; ++pages) {
      int fd = ::open(s.at("config/fill" + std::to_string(pages)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      std::string page(4096, 'x');
      bool full = fd < 0 || ::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size());
      if (fd >= 0) ::close(fd);
      if (full) break;
    }
    ::unlink(s.at("config/fill" + std::to_string(pages)).c_str());
    ::unlink(s.at("config/fill0").c_str());

    ops::Report r = ops::run_blocking(p);
    std::fprintf(stderr, "ok %llu\n%s", static_cast<unsigned long long>(r.ok), problem_list(r).c_str());
    // Some files must have moved but not all 60, and failed is 1 because the run ends at the first
    // unwritten intent instead of trying the rest. The batch id is set, so what did move can be
    // undone.
    if (r.ok == 0 || r.ok >= static_cast<uint64_t>(kFiles) || r.failed != 1 || r.batch == 0) ::_exit(40);
    if (r.problems.size() != 2 || r.problems[0].second != "err.fs_nospace|" + std::string(std::strerror(ENOSPC)) ||
        r.problems[0].first.find("/config/journal.run-") == std::string::npos)
      ::_exit(41);
    // The journal's store fails too, and says where and why.
    if (r.problems[1] != std::make_pair(s.at("config/journal.dat.tmp"),
                                        "err.fs_nospace|" + std::string(std::strerror(ENOSPC))))
      ::_exit(42);
    // Every file once: moved, or untouched where it was.
    if (names_in(s.at("dest")).size() != r.ok || names_in(s.at("src")).size() != kFiles - r.ok) ::_exit(43);

    // With room again, the next start finds the batch in the kept record.
    for (int i = 1; i < pages; ++i) ::unlink(s.at("config/fill" + std::to_string(i)).c_str());
    // The store of journal.dat failed, so this batch can come only from the kept record, and its
    // pairs must match the files really moved. Once it has been taken over, the record must be
    // gone, or a later start would meet it again.
    ops::reload_journal();
    std::vector<ops::Batch> j = ops::journal();
    if (j.size() != 1 || j[0].pairs.size() != r.ok) ::_exit(44);
    for (const std::string& n : names_in(s.at("config")))
      if (n.find("journal.run-") != std::string::npos) ::_exit(45);
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // A crash of the child is told apart from a failed check. Code 30 means the mounts could not be
  // set up, and 40 to 45 name the check.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Journal, UndoingASwapParksOneNameUnderTheUndoPrefix) {
  Sandbox s;
  write_file(s.at("a"), "A");
  write_file(s.at("b"), "B");
  ops::Report r = ops::run_blocking(rename_plan(s, {{"a", "b"}, {"b", "a"}}));
  ASSERT_EQ(r.ok, 2u);
  ASSERT_EQ(read_file(s.at("a")), "B");

  // The first pair handled (newest first) finds its old name taken and parks.
  const std::string parked = s.at(".qorb-undo-" + std::to_string(::getpid()) + "-0.tmp");
  // The swap made a to b and b to a. Undone from the newest, the file now at a must return to b,
  // which is still taken, so it waits under the parked name until the other file has gone back to
  // a.
  bool seen_parked = false;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> done{0};
  ops::Ctx ctx;
  ctx.cancel = &stop;
  ctx.done = &done;
  // The parked name exists only in the middle of the undo, so it is looked for at each status call
  // and remembered once seen.
  ctx.status = [&](const std::string&) { seen_parked = seen_parked || exists(parked); };
  ops::Report u;
  ops::run_undo(r.batch, ctx, u);
  EXPECT_TRUE(seen_parked);
  EXPECT_EQ(u.ok, 2u);
  // Progress counts pairs, not renames: the detour through the parked name does not raise it above
  // two.
  EXPECT_EQ(done, 2u);
  EXPECT_EQ(read_file(s.at("a")), "A");
  EXPECT_EQ(read_file(s.at("b")), "B");
  // The full listing shows that no parked file is left; config and env belong to the sandbox.
  EXPECT_EQ(names_in(s.t.path()), (std::vector<std::string>{"a", "b", "config", "env"}));
}

TEST(Journal, AStoppedUndoIsStillMarkedUndone) {
  Sandbox s;
  write_file(s.at("x"), "x");
  ops::Report r = ops::run_blocking(rename_plan(s, {{"x", "y"}}));
  ASSERT_EQ(r.ok, 1u);
  // The stop flag is set before the undo begins, so no pair is handled, yet the batch counts as
  // undone, and the reload below shows that the mark was stored.
  ops::Report u = ops_fixture::undo_here(r.batch, true);
  EXPECT_TRUE(u.cancelled);
  EXPECT_EQ(u.ok + u.failed, 0u);
  EXPECT_EQ(read_file(s.at("y")), "x");
  ops::reload_journal();
  EXPECT_TRUE(ops::journal()[0].undone);
}

TEST(Journal, UndoOfAnUnknownBatchRunsAndDoesNothing) {
  Sandbox s;
  // An id that is not in the journal does not prevent the start. The caller still receives a
  // report, with zero counts and batch 0, so a null result keeps its meaning of an undo that did
  // not start.
  std::shared_ptr<ops::Report> u = undo_and_wait(4242);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->kind, ops::Kind::undo);
  EXPECT_EQ(u->ok + u->failed + u->skipped, 0u);
  EXPECT_EQ(u->batch, 0);
  EXPECT_EQ(ops::progress().total, 0u);
  EXPECT_TRUE(ops::journal().empty());
}

}  // namespace
