// Runs killed with SIGKILL part way through: every file stays whole at its
// old or its new place, and the next journal load records exactly what moved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/fsops.h"
#include "ops/journal.h"
#include "ops/ops_fixture.h"
#include "ops/plan.h"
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
using Pair = std::pair<std::string, std::string>;

constexpr int kFiles = 1000;

std::string name_of(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "f%04d", i);
  return buf;
}

// Different bytes and sizes per file, so a mixed-up or cut file shows.
std::string content_of(int i) { return "file " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x'); }

// How a run ends: killed at its status call number kill_at (0-based) when
// that is not negative, else killed by this process after delay_us.
struct Kill {
  int kill_at;
  int delay_us;
};

// Runs body in a child whose status callback may kill it; returns true when
// the child died of SIGKILL, false when it finished.
bool run_in_child(const Kill& k, int status_pause_us, const std::function<void(ops::Ctx&)>& body) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> done{0};
    int calls = 0;
    ops::Ctx ctx;
    ctx.cancel = &stop;
    ctx.done = &done;
    ctx.status = [&](const std::string&) {
      if (calls++ == k.kill_at) ::kill(::getpid(), SIGKILL);
      if (status_pause_us > 0) ::usleep(static_cast<useconds_t>(status_pause_us));
    };
    body(ctx);
    ::_exit(0);
  }
  if (k.kill_at < 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(k.delay_us));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void expect_no_crash_records(const Sandbox& s) {
  for (const std::string& n : names_in(s.at("config")))
    EXPECT_EQ(n.find("journal.run-"), std::string::npos) << n;
  for (const std::string& n : names_in(s.at("config"))) EXPECT_EQ(n.find("manipuliert"), std::string::npos) << n;
}

std::vector<Kill> kills() {
  std::vector<Kill> k = {{0, 0}, {1, 0}, {337, 0}, {kFiles - 1, 0}};
  std::mt19937 rng(20240611);
  for (int i = 0; i < 4; ++i) k.push_back({-1, static_cast<int>(rng() % 120000)});
  return k;
}

TEST(Crash, AMoveKilledPartWayLeavesEveryFileOnceAndTheJournalSaysWhere) {
  // Across devices a kill can also fall into a copy: the journal's next
  // load removes part copies and finishes moves that left a file at both places.
  for (bool across : {false, true}) {
    for (const Kill& k : kills()) {
      SCOPED_TRACE(std::string(across ? "across devices, " : "") + "kill at " + std::to_string(k.kill_at) +
                   " / after " + std::to_string(k.delay_us) + " us");
      Sandbox s;
      testing_support::TempDir shm("/dev/shm");
      const std::string to = across ? shm.path() : s.at("dest");
      ops::Plan p;
      p.kind = ops::Kind::move;
      p.dest = to;
      for (int i = 0; i < kFiles; ++i) {
        write_file(s.at("src/" + name_of(i)), content_of(i));
        p.items.push_back(ops_fixture::file_item(s.at("src/" + name_of(i))));
      }
      run_in_child(k, k.kill_at < 0 ? 100 : 0, [&](ops::Ctx& ctx) {
        ops::Report r;
        ops::run_plan(p, ctx, r);
      });

      ops::reload_journal();
      std::vector<ops::Batch> j = ops::journal();
      expect_no_crash_records(s);
      std::set<Pair> moved;
      std::vector<std::string> at_src = names_in(s.at("src")), at_dest = names_in(to);
      std::set<std::string> src(at_src.begin(), at_src.end()), dest(at_dest.begin(), at_dest.end());
      ASSERT_EQ(src.size() + dest.size(), static_cast<size_t>(kFiles)) << "a file at both places, none or a part copy";
      for (int i = 0; i < kFiles; ++i) {
        std::string n = name_of(i);
        ASSERT_NE(src.count(n), dest.count(n)) << n;
        std::string where = src.count(n) ? s.at("src/" + n) : to + "/" + n;
        ASSERT_EQ(read_file(where), content_of(i)) << where;
        if (dest.count(n)) moved.emplace(s.at("src/" + n), to + "/" + n);
      }
      if (moved.empty()) {
        EXPECT_TRUE(j.empty());
        continue;
      }
      ASSERT_EQ(j.size(), 1u);
      EXPECT_EQ(j[0].kind, ops::Kind::move);
      EXPECT_EQ(std::set<Pair>(j[0].pairs.begin(), j[0].pairs.end()), moved);
      EXPECT_EQ(j[0].pairs.size(), moved.size()) << "a pair recorded twice";

      std::shared_ptr<ops::Report> u = undo_and_wait(j[0].id);
      ASSERT_TRUE(u);
      EXPECT_EQ(u->ok, moved.size());
      EXPECT_EQ(u->failed, 0u);
      EXPECT_EQ(names_in(s.at("src")).size(), static_cast<size_t>(kFiles));
      EXPECT_TRUE(names_in(to).empty());
      for (int i = 0; i < kFiles; i += 111) EXPECT_EQ(read_file(s.at("src/" + name_of(i))), content_of(i));
    }
  }
}

TEST(Crash, AMoveKilledPartWayIsUndoneAfterTwoMoreStartsOnlyWhereItsFilesStillAre) {
  // Killed, settled at the next start, undone at the start after that: the
  // identities come from the killed run's record through the identity file.
  constexpr int kMoved = 12;
  Sandbox s;
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = s.at("dest");
  for (int i = 0; i < 2 * kMoved; ++i) {
    write_file(s.at("src/" + name_of(i)), content_of(i));
    p.items.push_back(ops_fixture::file_item(s.at("src/" + name_of(i))));
  }
  ASSERT_TRUE(run_in_child({kMoved, 0}, 0, [&](ops::Ctx& ctx) {
    ops::Report r;
    ops::run_plan(p, ctx, r);
  }));
  ops::reload_journal();
  expect_no_crash_records(s);
  ops::reload_journal();
  std::vector<ops::Batch> j = ops::journal();
  ASSERT_EQ(j.size(), 1u);
  ASSERT_EQ(j[0].pairs.size(), static_cast<size_t>(kMoved));
  ASSERT_EQ(j[0].placed.size(), j[0].pairs.size());

  // Someone else's file now under one moved name.
  const std::string taken = j[0].pairs[3].second;
  ASSERT_EQ(::rename(taken.c_str(), s.at("aside").c_str()), 0);
  write_file(taken, "someone else's");
  std::shared_ptr<ops::Report> u = undo_and_wait(j[0].id);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->ok, static_cast<uint64_t>(kMoved - 1));
  EXPECT_EQ(u->problems, (std::vector<Pair>{{taken, "err.fs_changed"}}));
  EXPECT_EQ(read_file(taken), "someone else's");
  EXPECT_FALSE(exists(j[0].pairs[3].first));
  EXPECT_EQ(names_in(s.at("src")).size(), static_cast<size_t>(2 * kMoved - 1));
}

// The rename plan over s/d: pairs of files exchange their names, so every
// new name is taken by another entry until the run is through.
ops::Plan swap_plan(const Sandbox& s) {
  ops::Plan p;
  p.kind = ops::Kind::rename;
  for (int i = 0; i < kFiles; ++i) {
    write_file(s.at("d/" + name_of(i)), content_of(i));
    p.items.push_back(ops_fixture::rename_item(s.at("d/" + name_of(i)), s.at("d/" + name_of(i ^ 1))));
  }
  return p;
}

TEST(Crash, ARenameKilledPartWayGetsBackRealNamesAndTheJournalMatchesThem) {
  // Parking and naming each take a few milliseconds here: time a whole run
  // once, so the timed kills fall into both phases.
  int64_t whole_us = 0;
  {
    Sandbox s;
    ops::Plan p = swap_plan(s);
    auto t0 = std::chrono::steady_clock::now();
    run_in_child({kFiles + 1, 0}, 0, [&](ops::Ctx& ctx) {
      ops::Report r;
      ops::run_plan(p, ctx, r);
    });
    whole_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  std::vector<Kill> ks = {{0, 0}, {1, 0}, {337, 0}, {kFiles - 1, 0}};
  for (int percent : {30, 45, 60, 70, 80, 90}) ks.push_back({-1, static_cast<int>(whole_us * percent / 100)});
  for (const Kill& k : ks) {
    Sandbox s;
    ops::Plan p = swap_plan(s);
    std::map<std::string, int> original;  // name -> file number
    for (int i = 0; i < kFiles; ++i) original[name_of(i)] = i;
    run_in_child(k, 0, [&](ops::Ctx& ctx) {
      ops::Report r;
      ops::run_plan(p, ctx, r);
    });

    // Before the journal is read, parked entries may still be under their
    // temporary names; reading it settles them.
    ops::reload_journal();
    std::vector<ops::Batch> j = ops::journal();
    expect_no_crash_records(s);
    ASSERT_EQ(names_in(s.at("d")).size(), static_cast<size_t>(kFiles)) << "a temporary name stayed";
    std::set<Pair> renamed;
    std::set<int> seen;
    for (const auto& [name, slot] : original) {
      std::string body = read_file(s.at("d/" + name));
      int holder = body == content_of(slot) ? slot : body == content_of(slot ^ 1) ? (slot ^ 1) : -1;
      ASSERT_GE(holder, 0) << name << " holds " << body.substr(0, 20);
      ASSERT_TRUE(seen.insert(holder).second) << "file " << holder << " twice";
      if (holder != slot) renamed.emplace(s.at("d/" + name_of(holder)), s.at("d/" + name));
    }
    if (renamed.empty()) {
      EXPECT_TRUE(j.empty());
      continue;
    }
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].kind, ops::Kind::rename);
    EXPECT_EQ(std::set<Pair>(j[0].pairs.begin(), j[0].pairs.end()), renamed);

    std::shared_ptr<ops::Report> u = undo_and_wait(j[0].id);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ok, renamed.size());
    EXPECT_EQ(u->failed, 0u);
    for (int i = 0; i < kFiles; ++i) ASSERT_EQ(read_file(s.at("d/" + name_of(i))), content_of(i)) << i;
    EXPECT_EQ(names_in(s.at("d")).size(), static_cast<size_t>(kFiles));
  }
}

// Names in dir and below it, relative, sorted ("" when dir is not there).
std::vector<std::string> tree_names(const std::string& dir, const std::string& rel = "") {
  std::vector<std::string> out;
  for (const std::string& n : names_in(rel.empty() ? dir : dir + "/" + rel)) {
    std::string r = rel.empty() ? n : rel + "/" + n;
    out.push_back(r);
    fsops::Entry e;
    if (fsops::stat_path(dir + "/" + r, &e) && e.is_dir) {
      std::vector<std::string> below = tree_names(dir, r);
      out.insert(out.end(), below.begin(), below.end());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Crash, AMoveAcrossDevicesKilledMidCopyLeavesNoPartCopyAndIsFinishedWhereBothPlacesHoldIt) {
  struct Case {
    const char* what;
    std::vector<long> kill_at;  // the first of these calls ends the run
    bool tree;                  // a folder of three files instead of one file
    bool source_changed;        // before the journal is read again
    bool moved;                 // where it all is afterwards: the target, else the source
  };
  const Case cases[] = {
      {"killed at the copy's sync: a part copy beside the target", {SYS_fsync}, false, false, false},
      {"killed at removing the source: the file at both places", testing_support::unlink_calls(), false, false,
       true},
      {"the same, and the source changed since", testing_support::unlink_calls(), false, true, false},
      {"a folder killed after its first file", testing_support::unlink_calls(), true, false, true},
  };
  auto body = [](const std::string& f) { return content_of(static_cast<int>(f.size()) * 7) + f; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox s;
    testing_support::TempDir shm("/dev/shm");
    const std::vector<std::string> files = c.tree ? std::vector<std::string>{"f/a", "f/b", "f/c"}
                                                  : std::vector<std::string>{"f"};
    for (const std::string& f : files) write_file(s.at("src/" + f), body(f));
    ops::Plan p;
    p.kind = ops::Kind::move;
    p.dest = shm.path();
    ops::Item it = ops_fixture::file_item(s.at("src/f"));
    if (c.tree) {
      it.is_dir = 1;
      it.tree = 1;
    }
    p.items = {it};
    ops::clear_journal();  // makes the key file, so the first removal is the move's
    ASSERT_TRUE(testing_support::in_child_killed_at(c.kill_at, [&] { ops::run_blocking(p); }));
    std::vector<std::string> left = tree_names(shm.path());
    bool part_copy = std::any_of(left.begin(), left.end(),
                                 [](const std::string& n) { return n.find(".qorb-move-") != std::string::npos; });
    EXPECT_EQ(part_copy, c.kill_at[0] == SYS_fsync);
    EXPECT_EQ(exists(s.at("src/f")) && exists(shm.at("f")), c.kill_at[0] != SYS_fsync);
    if (c.source_changed) write_file(s.at("src/f"), "changed meanwhile");

    ops::reload_journal();
    expect_no_crash_records(s);
    std::vector<std::string> at_dest = tree_names(shm.path());
    for (const std::string& n : at_dest) EXPECT_EQ(n.find(".qorb-move-"), std::string::npos) << n;
    std::vector<ops::Batch> j = ops::journal();
    if (c.source_changed) {
      // Both stay: nothing to tell which one the user wants.
      EXPECT_EQ(read_file(s.at("src/f")), "changed meanwhile");
      EXPECT_EQ(read_file(shm.at("f")), body("f"));
      EXPECT_TRUE(j.empty());
      continue;
    }
    for (const std::string& f : files) {
      std::string here = (c.moved ? shm.path() : s.at("src")) + "/" + f;
      std::string there = (c.moved ? s.at("src") : shm.path()) + "/" + f;
      EXPECT_EQ(read_file(here), body(f)) << here;
      EXPECT_FALSE(exists(there)) << there;
    }
    if (!c.moved) {
      EXPECT_TRUE(j.empty());
      continue;
    }
    EXPECT_FALSE(exists(s.at("src/f")));
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].pairs, (std::vector<Pair>{{s.at("src/f"), shm.at("f")}}));
    std::shared_ptr<ops::Report> u = undo_and_wait(j[0].id);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ok, 1u) << (u->problems.empty() ? "" : u->problems[0].second);
    for (const std::string& f : files) EXPECT_EQ(read_file(s.at("src/" + f)), body(f));
    EXPECT_TRUE(names_in(shm.path()).empty());
  }
}

TEST(Crash, AnUndoAcrossDevicesKilledWithTheFileAtBothPlacesFinishesAtTheOldPlace) {
  Sandbox s;
  testing_support::TempDir shm("/dev/shm");
  write_file(s.at("src/f"), "the file");
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = shm.path();
  p.items = {ops_fixture::file_item(s.at("src/f"))};
  ops::Report r = ops::run_blocking(p);
  ASSERT_EQ(r.ok, 1u);
  ASSERT_TRUE(testing_support::in_child_killed_at(testing_support::unlink_calls(),
                                                  [&] { ops_fixture::undo_here(r.batch); }));
  EXPECT_TRUE(exists(s.at("src/f")) && exists(shm.at("f")));
  ops::reload_journal();
  expect_no_crash_records(s);
  EXPECT_EQ(read_file(s.at("src/f")), "the file");
  EXPECT_TRUE(names_in(shm.path()).empty());
}

TEST(Crash, AHardLinkRunKilledBeforeItsRenameLosesOnlyItsOwnTemporaryLink) {
  struct Case {
    const char* what;
    bool keep_deleted;  // before the journal is read again
  } cases[] = {
      {"the kept file still there: the temporary link is just another name of it", false},
      {"the kept file deleted since: the temporary link holds its only bytes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox s;
    write_file(s.at("keep"), "same bytes");
    write_file(s.at("d/dup"), "same bytes");
    ops::Plan p;
    p.kind = ops::Kind::hardlink;
    p.items = {ops_fixture::file_item(s.at("d/dup"), s.at("keep"))};
    ops::clear_journal();  // makes the key file, so the first rename is the link's
    ASSERT_TRUE(testing_support::in_child_killed_at(testing_support::rename_calls(), [&] { ops::run_blocking(p); }));
    std::vector<std::string> left = names_in(s.at("d"));
    ASSERT_EQ(left.size(), 2u);
    const std::string temp = left[0] == "dup" ? left[1] : left[0];
    ASSERT_EQ(temp.rfind(".qorb-link-", 0), 0u) << temp;
    // Under the killed run's prefix, but not its link: a user's file, and a
    // link of another file.
    const std::string prefix = temp.substr(0, temp.rfind('-') + 1);
    write_file(s.at("d/" + prefix + "900.tmp"), "a user's file");
    write_file(s.at("other"), "other bytes");
    ASSERT_EQ(::link(s.at("other").c_str(), s.at("d/" + prefix + "901.tmp").c_str()), 0);
    if (c.keep_deleted) {
      ASSERT_EQ(::unlink(s.at("keep").c_str()), 0);
    }

    ops::reload_journal();
    expect_no_crash_records(s);
    EXPECT_TRUE(ops::journal().empty());
    EXPECT_EQ(read_file(s.at("d/dup")), "same bytes");
    EXPECT_EQ(exists(s.at("d/" + temp)), c.keep_deleted);
    if (c.keep_deleted) {
      EXPECT_EQ(read_file(s.at("d/" + temp)), "same bytes");
    }
    EXPECT_EQ(read_file(s.at("d/" + prefix + "900.tmp")), "a user's file");
    EXPECT_EQ(read_file(s.at("d/" + prefix + "901.tmp")), "other bytes");
  }
}

TEST(Crash, AnUndoKilledAfterItBroughtPairsBackIsMarkedUndoneAndOneKilledBeforeStaysUndoable) {
  struct Case {
    ops::Kind kind;
    int kill_at;  // status call that kills the undo; pairs before it are back
    bool undone;
  } cases[] = {
      {ops::Kind::rename, 2, true},
      {ops::Kind::move, 2, true},
      {ops::Kind::rename, 0, false},
      {ops::Kind::move, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind == ops::Kind::move ? "move" : "rename") + ", killed at " +
                 std::to_string(c.kill_at));
    Sandbox s;
    ops::Plan p;
    p.kind = c.kind;
    p.dest = s.at("dest");
    for (int i = 0; i < 4; ++i) {
      write_file(s.at("src/" + name_of(i)), content_of(i));
      p.items.push_back(c.kind == ops::Kind::move
                            ? ops_fixture::file_item(s.at("src/" + name_of(i)))
                            : ops_fixture::rename_item(s.at("src/" + name_of(i)), s.at("src/r" + name_of(i))));
    }
    ops::Report r = ops::run_blocking(p);
    ASSERT_EQ(r.ok, 4u);
    ASSERT_TRUE(run_in_child({c.kill_at, 0}, 0, [&](ops::Ctx& ctx) {
      ops::Report u;
      ops::run_undo(r.batch, ctx, u);
    }));
    ops::reload_journal();
    expect_no_crash_records(s);
    ASSERT_EQ(ops::journal().size(), 1u);
    EXPECT_EQ(ops::journal()[0].undone, c.undone ? 1 : 0);
    // Newest pair first: the last c.kill_at files are back.
    for (int i = 0; i < 4; ++i) {
      const bool back = i >= 4 - c.kill_at;
      const std::string now = back ? s.at("src/" + name_of(i))
                                   : (c.kind == ops::Kind::move ? s.at("dest/" + name_of(i)) : s.at("src/r" + name_of(i)));
      EXPECT_EQ(read_file(now), content_of(i)) << i;
    }
    if (c.undone) continue;
    std::shared_ptr<ops::Report> u = undo_and_wait(r.batch);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->ok, 4u);
    EXPECT_EQ(u->failed, 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read_file(s.at("src/" + name_of(i))), content_of(i)) << i;
  }
}

TEST(Crash, AnUndoKilledWhileAnEntryIsParkedPutsItBackAndStaysUndoable) {
  Sandbox s;
  write_file(s.at("a"), "A");
  write_file(s.at("b"), "B");
  ops::Report r = ops::run_blocking(rename_plan(s, {{"a", "b"}, {"b", "a"}}));
  ASSERT_EQ(r.ok, 2u);

  // Killed at the second pair: the first one sits under its parking name.
  ASSERT_TRUE(run_in_child({1, 0}, 0, [&](ops::Ctx& ctx) {
    ops::Report u;
    ops::run_undo(r.batch, ctx, u);
  }));
  // a is parked: b, config, env and the parking name.
  EXPECT_EQ(names_in(s.t.path()).size(), 4u);
  EXPECT_FALSE(fsops::exists(s.at("a")));
  ops::reload_journal();
  expect_no_crash_records(s);
  EXPECT_EQ(names_in(s.t.path()), (std::vector<std::string>{"a", "b", "config", "env"}));
  EXPECT_EQ(read_file(s.at("a")), "B");
  EXPECT_EQ(read_file(s.at("b")), "A");
  ASSERT_EQ(ops::journal().size(), 1u);
  EXPECT_FALSE(ops::journal()[0].undone);

  std::shared_ptr<ops::Report> u = undo_and_wait(r.batch);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->ok, 2u);
  EXPECT_EQ(read_file(s.at("a")), "A");
  EXPECT_EQ(read_file(s.at("b")), "B");
}

}  // namespace
