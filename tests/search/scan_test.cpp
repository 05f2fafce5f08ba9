/*
 * Tests the cleaning of a list of search roots and the shared progress record of a scan. Writers
 * set counters, the phase and the current path in a scan::Shared, and the tests read it back
 * through scan::snapshot, which also works out the elapsed time and the byte rate. Several tests
 * depend on real time: they sleep, then check bounds chosen to hold on a slow machine too. The
 * last one runs writers and a reader at the same time.
 */
#include "search/scan.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Roots = std::vector<std::string>;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(NormalizeRoots, CleansTheRootList) {
  struct Row {
    Roots in;
    Roots out;
  };
  // A trailing slash goes, and a root equal to or below another is dropped, whichever of the two
  // comes first; the rest keep their order. Below means past a slash: with "a" in the list "a/b"
  // goes, but "ab" stays.
  const std::vector<Row> rows = {
      {{"/a/", "/a"}, {"/a"}},
      {{"/", "/x"}, {"/"}},
      {{"/x", "/"}, {"/"}},
      {{"//"}, {"/"}},
      {{"///", "/"}, {"/"}},
      {{"", "a", "a/b", "ab"}, {"a", "ab"}},
      {{}, {}},
      {{""}, {}},
      {{"/x", "/xy"}, {"/x", "/xy"}},
      {{"b", "a", "b/c/", "a"}, {"b", "a"}},
      {{"/m/n/o", "/m//n"}, {"/m/n/o", "/m//n"}},  // nothing is resolved
      {{"a/b", "a"}, {"a"}},
      {{"a/b/", "a/b//", "a/bc"}, {"a/b", "a/bc"}},
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(scan::normalize_roots(rows[i].in), rows[i].out) << "row " << i;
}

TEST(SharedProgress, ANewRecordIsAllZero) {
  scan::Shared s;
  const scan::Progress p = scan::snapshot(s);
  EXPECT_EQ(p.phase, 0);
  EXPECT_EQ(p.dirs + p.entries + p.hits + p.candidates + p.bytes_total + p.bytes_done + p.groups + p.errors, 0u);
  EXPECT_EQ(p.current, "");
  EXPECT_GE(p.elapsed_s, 0.0);
  EXPECT_LT(p.elapsed_s, 5.0);
  EXPECT_EQ(p.rate, 0.0);
}

TEST(SharedProgress, SetPhaseClearsTheByteCounters) {
  scan::Shared s;
  s.dirs = 4;
  s.bytes_done = 10;
  s.bytes_total = 20;
  s.set_phase(scan::Phase::partial);
  const scan::Progress p = scan::snapshot(s);
  EXPECT_EQ(p.phase, scan::Phase::partial);
  EXPECT_EQ(p.bytes_done, 0u);
  EXPECT_EQ(p.bytes_total, 0u);
  EXPECT_EQ(p.dirs, 4u);
}

TEST(SharedProgress, RateIsZeroForTheFirstFifthOfASecond) {
  scan::Shared s;
  s.set_phase(scan::Phase::full);
  s.bytes_done = 1000000;
  EXPECT_EQ(scan::snapshot(s).rate, 0.0);
  sleep_ms(300);
  const scan::Progress p = scan::snapshot(s);
  EXPECT_GT(p.rate, 0.0);
  // At least 0.3 s have passed since the phase began, so the rate is at most 1000000 / 0.3, about
  // 3333333 bytes a second; the 1 leaves room for rounding.
  EXPECT_LE(p.rate, 1000000 / 0.3 + 1);
  // A new phase starts its rate again from nothing.
  s.set_phase(scan::Phase::verify);
  s.bytes_done = 5;
  EXPECT_EQ(scan::snapshot(s).rate, 0.0);
  EXPECT_GE(scan::snapshot(s).elapsed_s, 0.3);
}

TEST(SharedProgress, APausedRecordStopsItsClock) {
  scan::Shared s;
  s.set_phase(scan::Phase::full);
  s.bytes_done = 3000000;
  sleep_ms(250);
  {
    std::lock_guard<std::mutex> g(s.lock);
    s.paused = 1;
    s.pause_start = scan::steady_ns();
  }
  const scan::Progress a = scan::snapshot(s);
  sleep_ms(200);
  const scan::Progress b = scan::snapshot(s);
  // Exact equality, though 200 ms lie between the two snapshots: the time must end at pause_start,
  // not at the moment of reading.
  EXPECT_EQ(a.elapsed_s, b.elapsed_s);
  EXPECT_EQ(a.rate, b.rate);
  EXPECT_GT(a.rate, 0.0);
}

TEST(SharedProgress, CurrentPathIsTakenAtMostEvery40ms) {
  // Timed from before the record is made: a path may be taken 40 ms after
  // that, so a clock started later could count one 40 ms span too few.
  const auto begin = std::chrono::steady_clock::now();
  scan::Shared s;
  s.set_current("too-early");  // less than 40 ms after the record was made
  EXPECT_EQ(scan::snapshot(s).current, "");

  int taken = 0;
  std::string last;
  for (int i = 0; i < 10; ++i) {
    sleep_ms(10);
    std::string path = "p";
    path += std::to_string(i);
    s.set_current(path);
    const std::string now = scan::snapshot(s).current;
    if (now != last) {
      EXPECT_EQ(now, path);  // taken at once or not at all
      ++taken;
      last = now;
    }
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GE(taken, 1);
  EXPECT_LE(taken, ms / 40);  // at 10 ms steps over about 100 ms: at most 3
  EXPECT_GE(s.last_current_ms.load(), 40);
}

TEST(SharedProgress, ConcurrentWritersAndReaders) {
  scan::Shared s;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      const scan::Progress p = scan::snapshot(s);
      EXPECT_TRUE(p.current.empty() || p.current[0] == 'w');
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        s.entries.fetch_add(1);
        std::string path = "w";
        path += std::to_string(t);
        s.set_current(path);
        if (i % 500 == 0) s.set_phase(scan::Phase::walk);
      }
    });
  for (auto& w : writers) w.join();
  // Set after the writers are joined, so that the reader can overlap all of their work.
  stop = true;
  reader.join();
  // Four writers add 2000 each; the 16 phase changes among them must leave the entry count alone.
  EXPECT_EQ(scan::snapshot(s).entries, 8000u);
}

}  // namespace
