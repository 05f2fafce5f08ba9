/*
 * Exercises the background worker behind ops from the outside: a test hands it one run, polls
 * until it is idle, then compares the report, the progress counters and the log. The worker's
 * state is global to the process, so each test must see its run end before the next one launches.
 * Two tests fork, because shutdown refuses later runs for good and program exit can only be
 * observed from a parent process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/logger.h"
#include "ops/journal.h"
#include "ops/ops_fixture.h"
#include "ops/plan.h"
#include "ops/state.h"
#include "support/temp_dir.h"

namespace {

using ops_fixture::Sandbox;

// Polls without a time limit, so a run that never ends hangs the test instead of failing it.
void wait_idle() {
  while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A run of n slow items that honours pause and stop like the real ones.
ops::RunFn slow_items(int n, int ms) {
  return [n, ms](ops::Ctx& ctx, ops::Report& r) {
    for (int i = 0; i < n; ++i) {
      // The check comes before an item starts, so an item once begun is always completed and
      // counted. That keeps r.ok and the done counter equal after a cancel.
      if (ops::pause_point(ctx)) {
        r.cancelled = 1;
        break;
      }
      ctx.status("/item/" + std::to_string(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      ++r.ok;
      ctx.done->fetch_add(1);
    }
  };
}

TEST(Worker, AnEmptyPlanStartsFinishesAtOnceAndLogsItsSummary) {
  Sandbox s;
  ops::Plan p;
  p.kind = ops::Kind::move;
  p.dest = s.t.at("dest");
  ASSERT_TRUE(ops::start(p));
  wait_idle();
  std::shared_ptr<ops::Report> r = ops::take_report();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, ops::Kind::move);
  EXPECT_EQ(r->ok + r->failed + r->skipped + r->bytes, 0u);
  EXPECT_EQ(r->batch, 0);
  EXPECT_FALSE(r->cancelled);
  std::vector<std::string> tail = logger::tail(1);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_NE(tail[0].find("INFO  Aktion fertig: 0 erledigt, 0 fehlgeschlagen, 0 uebersprungen"), std::string::npos)
      << tail[0];
}

TEST(Worker, OnlyOneRunAtATime) {
  Sandbox s;
  std::atomic<bool> release{false};
  // The run uses release by reference, so the test has to set it and wait for idle before it
  // returns.
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx& ctx, ops::Report& r) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.ok = 7;
    ctx.done->fetch_add(1);
  }));
  EXPECT_TRUE(ops::running());
  EXPECT_FALSE(ops::launch(5, slow_items(1, 1)));
  EXPECT_FALSE(ops::start(ops::Plan()));
  EXPECT_FALSE(ops::start_undo(1));
  // The total is still 1, not 5: a refused launch must leave the active run's progress alone.
  EXPECT_EQ(ops::progress().total, 1u);
  EXPECT_FALSE(ops::take_report());
  release = true;
  wait_idle();
  std::shared_ptr<ops::Report> r = ops::take_report();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ok, 7u);
}

TEST(Worker, PauseHoldsTheRunAndCancelWakesAndStopsIt) {
  Sandbox s;
  ops::set_paused(true);
  EXPECT_FALSE(ops::paused()) << "pausing while idle leaves the flag clear";

  ASSERT_TRUE(ops::launch(1000, slow_items(1000, 2)));
  ops::set_paused(true);
  EXPECT_TRUE(ops::paused());
  // An item takes about 2 ms, so after 100 ms the one in hand is finished and the worker sits in
  // pause_point. From then on the count must stand still.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  uint64_t held = ops::progress().done;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(ops::progress().done, held);
  EXPECT_TRUE(ops::running());

  ops::cancel();
  EXPECT_FALSE(ops::paused());
  wait_idle();
  std::shared_ptr<ops::Report> r = ops::take_report();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->cancelled);
  // Cancelling wakes pause_point with true, so no further item runs and the count stays at the
  // held value.
  EXPECT_EQ(r->ok, held);
  ops::Progress p = ops::progress();
  EXPECT_FALSE(p.running);
  EXPECT_EQ(p.done, held);
  EXPECT_EQ(p.total, 1000u);
  EXPECT_FALSE(ops::paused());
}

TEST(Worker, AReportIsTakenOnceAndDroppedByTheNextLaunch) {
  Sandbox s;
  ASSERT_TRUE(ops::launch(3, slow_items(3, 0)));
  wait_idle();
  ops::Progress p = ops::progress();
  EXPECT_EQ(p.done, 3u);
  EXPECT_EQ(p.total, 3u);
  EXPECT_EQ(p.current, "/item/2");
  EXPECT_FALSE(p.running);

  ASSERT_TRUE(ops::launch(1, slow_items(1, 0)));  // the first report was never taken
  wait_idle();
  std::shared_ptr<ops::Report> r = ops::take_report();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ok, 1u);
  EXPECT_FALSE(ops::take_report());
}

TEST(Worker, ShutdownStopsAPausedRunPublishesItsReportAndRefusesNewRuns) {
  Sandbox s;
  {
    // The child must not inherit a thread handle of this process.
    std::lock_guard<std::mutex> lock(ops::g_m);
    // fork copies only the calling thread, so a joinable handle in the child would name a thread
    // that does not exist there.
    if (ops::g_thread.joinable()) ops::g_thread.join();
  }
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A gtest failure in the child would not reach the parent, so each check has its own exit
    // code. _exit also skips exit handlers and static destructors.
    if (!ops::launch(1000, slow_items(1000, 2))) ::_exit(10);
    ops::set_paused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ops::shutdown();
    if (ops::running() || ops::paused()) ::_exit(11);
    std::shared_ptr<ops::Report> r = ops::take_report();
    if (!r || !r->cancelled || r->ok >= 1000) ::_exit(12);
    if (ops::launch(1, slow_items(1, 0)) || ops::start(ops::Plan())) ::_exit(13);
    ops::shutdown();  // a second call finds nothing to do
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Worker, ProgramExitWaitsForTheItemInHandAndStopsThere) {
  Sandbox s;
  {
    // The child must not inherit a thread handle of this process.
    std::lock_guard<std::mutex> lock(ops::g_m);
    if (ops::g_thread.joinable()) ops::g_thread.join();
  }
  std::string first = s.t.at("first"), second = s.t.at("second");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ops::launch(2, [&](ops::Ctx& ctx, ops::Report&) {
      for (const std::string& marker : {first, second}) {
        if (ops::pause_point(ctx)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        testing_support::write_file(marker, "done");
      }
    });
    // 50 ms lands inside the first item's 300 ms sleep, so the exit begins with one item in hand
    // and one not yet started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // std::exit runs the static destructors but leaves this function's locals alive, so the run
    // can still use first and second by reference.
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(testing_support::read_file(first), "done");
  EXPECT_EQ(testing_support::read_file(second), "");
}

}  // namespace
