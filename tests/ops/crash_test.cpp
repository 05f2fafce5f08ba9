// Runs killed with SIGKILL part way through: every file stays whole at its
// old or its new place, and the next journal load records exactly what moved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "support/temp_dir.h"

namespace {

using ops_fixture::names_in;
using ops_fixture::rename_plan;
using ops_fixture::Sandbox;
using ops_fixture::undo_and_wait;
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
  for (const Kill& k : kills()) {
    SCOPED_TRACE("kill at " + std::to_string(k.kill_at) + " / after " + std::to_string(k.delay_us) + " us");
    Sandbox s;
    ops::Plan p;
    p.kind = ops::Kind::move;
    p.dest = s.at("dest");
    for (int i = 0; i < kFiles; ++i) {
      write_file(s.at("src/" + name_of(i)), content_of(i));
      p.items.push_back(ops_fixture::file_item(s.at("src/" + name_of(i))));
    }
    run_in_child(k, k.kill_at < 0 ? 100 : 0, [&](ops::Ctx& ctx) {
      ops::Report r;
      ops::run_plan(p, ctx, r);
    });

    std::set<Pair> moved;
    std::vector<std::string> at_src = names_in(s.at("src")), at_dest = names_in(s.at("dest"));
    std::set<std::string> src(at_src.begin(), at_src.end()), dest(at_dest.begin(), at_dest.end());
    ASSERT_EQ(src.size() + dest.size(), static_cast<size_t>(kFiles)) << "a file is at both places or none";
    for (int i = 0; i < kFiles; ++i) {
      std::string n = name_of(i);
      ASSERT_NE(src.count(n), dest.count(n)) << n;
      std::string where = src.count(n) ? s.at("src/" + n) : s.at("dest/" + n);
      ASSERT_EQ(read_file(where), content_of(i)) << where;
      if (dest.count(n)) moved.emplace(s.at("src/" + n), s.at("dest/" + n));
    }

    ops::reload_journal();
    std::vector<ops::Batch> j = ops::journal();
    expect_no_crash_records(s);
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
    EXPECT_TRUE(names_in(s.at("dest")).empty());
    for (int i = 0; i < kFiles; i += 111) EXPECT_EQ(read_file(s.at("src/" + name_of(i))), content_of(i));
  }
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
