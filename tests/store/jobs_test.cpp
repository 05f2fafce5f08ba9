/*
 * Drives the job list through its public calls against real scans over temporary folders. A test
 * binds a Settings with jobs::init, adds a setup, starts it and then calls jobs::frame until the
 * outcome of the background scan has been collected, because a finished scan changes the entry
 * only there. The list is one for the whole process, so a test that uses it begins with its own
 * init. State is checked on two sides, the live entry and the stored record in Settings, and
 * slowed folder listings keep scans running long enough to pause, cancel, edit or remove them.
 */
#include "store/jobs.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "base/logger.h"
#include "store/settings_file.h"
#include "support/slow_scans.h"
#include "support/temp_dir.h"

namespace {

namespace ts = testing_support;
using Clock = std::chrono::steady_clock;

void nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs jobs::frame() until pred holds; false after 10 s.
template <class Pred>
bool frames_until(Pred pred) {
  // The steady clock keeps the deadline right when the system time is changed during the wait.
  auto t0 = Clock::now();
  while (Clock::now() - t0 < std::chrono::seconds(10)) {
    // The frame comes before the predicate, so the predicate already sees what this round
    // collected. The deadline is looked at only between rounds and does not interrupt a call that
    // blocks.
    jobs::frame();
    if (pred()) return true;
    nap(2);
  }
  return false;
}

// The pointer goes into s.jobs and lasts only until that vector is changed in size; it is null
// when no record has the id.
const JobRecord* record(const Settings& s, int64_t id) {
  for (const JobRecord& r : s.jobs)
    if (r.id == id) return &r;
  return nullptr;
}

// The record equals the entry's first eight fields.
void expect_mirrored(const Settings& s, const jobs::Entry& e) {
  const JobRecord* r = record(s, e.id);
  // A failed ASSERT in a helper leaves only the helper, and the calling test goes on.
  ASSERT_NE(r, nullptr);
  // The record follows state, not live: a paused job has live paused while state and the record
  // both still say running.
  EXPECT_EQ(r->state, e.state);
  EXPECT_EQ(r->started, e.started);
  EXPECT_EQ(r->seconds, e.seconds);
  EXPECT_EQ(r->res_a, e.res_a);
  EXPECT_EQ(r->res_b, e.res_b);
  EXPECT_EQ(r->res_c, e.res_c);
  EXPECT_EQ(settings::signature(r->cfg), settings::signature(e.cfg));
  // The name is compared on its own, so the check does not depend on whether the signature covers
  // it.
  EXPECT_EQ(r->cfg.name, e.cfg.name);
}

// Log lines that begin with "Auftrag", without time and level.
std::vector<std::string> job_lines() {
  std::vector<std::string> out;
  for (const std::string& l : logger::tail(500)) {
    // Cuts each line at the word, so a line with time and level in front becomes "Auftrag fertig:
    // ..." and can be compared whole.
    std::size_t at = l.find("Auftrag ");
    if (at != std::string::npos) out.push_back(l.substr(at));
  }
  return out;
}

// The whole rest of the line must match, figures and seconds included.
bool logged(const std::string& line) {
  for (const std::string& l : job_lines())
    if (l == line) return true;
  return false;
}

SavedSearch search(const std::string& name, int32_t mode, const std::string& root) {
  SavedSearch ss;
  ss.name = name;
  ss.mode = mode;
  ss.roots = {root};
  return ss;
}

// Two equal files in two folders, one odd file, an empty folder; sizes 10,
// 10 and 7 bytes, 27 in all.
void small_tree(const std::string& root) {
  ts::write_file(root + "/a/eins.txt", "0123456789");
  ts::write_file(root + "/b/tief/zwei.txt", "0123456789");
  ts::write_file(root + "/b/anders.txt", "abcdefg");
  ts::make_dirs(root + "/leer");
}

// Folders to walk slowly: each listing sleeps for the slow-down.
void wide_tree(const std::string& root, int folders) {
  // Each file holds one byte, "0", "1" or "2". With 60 folders a search finds 60 files of 60 bytes
  // in all, and a duplicate search has three groups of 20.
  for (int i = 0; i < folders; ++i) ts::write_file(root + "/d" + std::to_string(i) + "/f.txt", std::to_string(i % 3));
}

// Six decimals, as the log line prints the seconds: 1.5 becomes "1.500000".
std::string fixed6(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

TEST(Jobs, AddAppendsReadyJobsWithRisingIdsUpToTheLimit) {
  Settings s;
  jobs::init(&s);
  int64_t t0 = std::time(nullptr);
  int64_t a = jobs::add(search("a", 3, "/x"));
  int64_t b = jobs::add(search("b", 0, "/y"));
  int64_t t1 = std::time(nullptr);
  EXPECT_GE(a, t0 * 1000);
  // The step of exactly one is checked only when both adds fell within one clock second. Across a
  // second boundary the test asks no more than that the later id is larger.
  if (t0 == t1) {
    EXPECT_EQ(b, a + 1);
  }
  EXPECT_GT(b, a);
  ASSERT_EQ(jobs::all().size(), 2u);
  ASSERT_EQ(s.jobs.size(), 2u);
  const jobs::Entry* e = jobs::find(b);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->cfg.name, "b");
  EXPECT_EQ(e->live, jobs::ready);
  EXPECT_EQ(e->job, nullptr);
  expect_mirrored(s, *e);
  EXPECT_EQ(s.jobs[1].id, b);
  // Ids start at the clock's seconds times 1000, so a number this small belongs to no job.
  EXPECT_EQ(jobs::find(12345), nullptr);

  while (s.jobs.size() < jobs::kMaxJobs) ASSERT_NE(jobs::add(search("n", 3, "/z")), 0);
  // Two jobs were there before the loop, which adds 98 more to reach the limit of 100. The refused
  // add returns 0, which no job has as its id, and leaves both lists as they are.
  EXPECT_EQ(jobs::add(search("over", 3, "/z")), 0);
  EXPECT_EQ(s.jobs.size(), 100u);
  EXPECT_EQ(jobs::all().size(), 100u);
}

// No scan survives a restart, so the stored states 1 and 2 come back as 4 while 0, 3, 4 and 5 come
// back unchanged. Start time and figures are taken over in all six cases.
TEST(Jobs, InitTurnsStoredRunningAndPausedJobsIntoCancelledKeepingTheirFigures) {
  Settings s;
  const int32_t stored[] = {0, 1, 2, 3, 4, 5};
  for (int32_t st : stored) {
    JobRecord r;
    r.id = 100 + st;
    r.cfg = search("j" + std::to_string(st), 3, "/x");
    r.state = st;
    r.started = 1700000000 + st;
    r.seconds = 1.5;
    r.res_a = 7;
    r.res_b = 8;
    r.res_c = 9;
    s.jobs.push_back(r);
  }
  jobs::init(&s);
  const int32_t expected[] = {0, 4, 4, 3, 4, 5};
  ASSERT_EQ(jobs::all().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const jobs::Entry& e = jobs::all()[i];
    EXPECT_EQ(e.id, 100 + static_cast<int64_t>(i));
    EXPECT_EQ(e.state, expected[i]) << i;
    EXPECT_EQ(e.live, expected[i]) << i;
    EXPECT_EQ(e.started, 1700000000 + static_cast<int64_t>(i));
    // 7 + 8 + 9, the figures given to each record above.
    EXPECT_EQ(e.res_a + e.res_b + e.res_c, 24u);
    EXPECT_EQ(e.result, nullptr);
    EXPECT_EQ(e.job, nullptr);
    // Entry and record therefore differ for the second and third job right after init, and
    // expect_mirrored would not hold for them yet.
    EXPECT_EQ(s.jobs[i].state, stored[i]);  // records are not rewritten
  }
  // A second init forgets the old list.
  Settings empty;
  jobs::init(&empty);
  EXPECT_TRUE(jobs::all().empty());
}

TEST(Jobs, OptionsFollowTheModeOfTheSetup) {
  SavedSearch d = search("d", 0, "/r");
  d.recursive = false;
  // hits is a step, not a count: 1, 2 and 3 give 10, 100 and 1000 in the cases below. Steps
  // outside the range are held at its ends, so 7 gives 10000 and -3 gives 0; compare is held too,
  // 5 becoming 2.
  d.hits = 7;
  d.compare = 5;
  d.verify = true;
  d.empty_dirs = false;
  d.dirs = true;
  d.any = true;
  d.skip = "x";
  d.hidden = true;
  scan::Options o = jobs::options_of(d);
  EXPECT_EQ(o.mode, 0);
  EXPECT_EQ(o.recursive, 1);  // duplicates always search subfolders
  EXPECT_EQ(o.max_hits, 10000u);
  EXPECT_EQ(o.compare, 2);
  EXPECT_EQ(o.verify, 1);
  EXPECT_EQ(o.empty_dirs, 0);
  // dirs was set, but a duplicate search does not take it over.
  EXPECT_EQ(o.include_folders, 0);
  EXPECT_EQ(o.any, 1);
  EXPECT_EQ(o.skip, "x");
  EXPECT_EQ(o.hidden, 1);
  EXPECT_EQ(o.name_fold, 1);
  EXPECT_EQ(o.threads, 0);
  EXPECT_EQ(o.roots, std::vector<std::string>({"/r"}));

  // Modes 1 and 3 both become scan mode 1, and only mode 1 passes dirs on as include_folders. The
  // last row shows the fallback: mode 2 becomes 0, recursive although the setup says no, and with
  // verify kept.
  struct Case {
    int32_t mode, hits;
    bool recursive, dirs;
    int32_t want_mode;
    uint64_t want_hits;
    uint8_t want_recursive, want_folders, want_verify;
  } cases[] = {
      {1, 1, false, true, 1, 10, 0, 1, 0},
      {1, -3, true, false, 1, 0, 1, 0, 0},
      {3, 2, false, true, 1, 100, 0, 0, 0},
      {3, 3, true, false, 1, 1000, 1, 0, 0},
      {2, 0, false, true, 0, 0, 1, 0, 1},  // any other mode searches duplicates
  };
  for (const Case& c : cases) {
    SavedSearch ss = search("s", c.mode, "/r");
    ss.hits = c.hits;
    ss.recursive = c.recursive;
    ss.dirs = c.dirs;
    // Set for all rows, so want_verify shows that the option is dropped outside the duplicate
    // search.
    ss.verify = true;
    scan::Options p = jobs::options_of(ss);
    EXPECT_EQ(p.mode, c.want_mode) << c.mode;
    EXPECT_EQ(p.max_hits, c.want_hits) << c.mode;
    EXPECT_EQ(p.recursive, c.want_recursive) << c.mode;
    EXPECT_EQ(p.include_folders, c.want_folders) << c.mode;
    EXPECT_EQ(p.verify, c.want_verify) << c.mode;
  }
}

TEST(Jobs, AScanThatCannotStartFailsWithoutALogLine) {
  ts::TempDir tmp;
  Settings s;
  jobs::init(&s);
  SavedSearch ss = search("kaputt", 3, tmp.path());
  criteria::Cond bad;
  bad.text = "(";
  bad.kind = 1;
  ss.conds = {bad};
  int64_t id = jobs::add(ss);
  // The count is compared before and after, since the log may already hold job lines of earlier
  // tests.
  std::size_t lines = job_lines().size();
  EXPECT_FALSE(jobs::start(id));
  const jobs::Entry* e = jobs::find(id);
  EXPECT_EQ(e->live, jobs::failed);
  // The start time stays 0 because no scan began, yet the failed state is still written to the
  // record.
  EXPECT_EQ(e->started, 0);
  expect_mirrored(s, *e);
  EXPECT_EQ(job_lines().size(), lines);
  EXPECT_FALSE(jobs::start(999));
  EXPECT_EQ(jobs::running_count(), 0u);
}

TEST(Jobs, FinishedRunsGiveTheFiguresOfTheirMode) {
  ts::TempDir tmp;
  small_tree(tmp.path());
  Settings s;
  jobs::init(&s);
  SavedSearch dupes = search("doppelt", 0, tmp.path());
  dupes.recursive = false;  // ignored for duplicates
  int64_t d = jobs::add(dupes);
  int64_t f = jobs::add(search("finden", 3, tmp.path()));
  ASSERT_TRUE(jobs::start(d));
  ASSERT_TRUE(jobs::start(f));
  // The line reads "Auftrag gestartet: doppelt (N laufen, C Kerne)". Only its beginning and end
  // are compared, which leaves out the number of running jobs.
  bool start_logged = false;
  for (const std::string& l : job_lines())
    start_logged = start_logged || (l.rfind("Auftrag gestartet: doppelt (", 0) == 0 &&
                                    l.ends_with(" laufen, " + std::to_string(scan::cores()) + " Kerne)"));
  EXPECT_TRUE(start_logged);
  ASSERT_TRUE(frames_until([&] { return jobs::find(d)->live == jobs::done && jobs::find(f)->live == jobs::done; }));

  const jobs::Entry* de = jobs::find(d);
  EXPECT_EQ(de->res_a, 1u);   // one group
  EXPECT_EQ(de->res_b, 10u);  // one extra copy of 10 bytes
  EXPECT_EQ(de->res_c, 1u);   // the empty folder
  ASSERT_NE(de->result, nullptr);
  EXPECT_EQ(de->seconds, de->result->seconds);
  EXPECT_EQ(de->state, jobs::done);
  expect_mirrored(s, *de);

  const jobs::Entry* fe = jobs::find(f);
  EXPECT_EQ(fe->res_a, 3u);
  EXPECT_EQ(fe->res_b, 27u);
  EXPECT_EQ(fe->res_c, 0u);
  expect_mirrored(s, *fe);
  // The line carries the name, then res_a / res_b, then the seconds of the result.
  EXPECT_TRUE(logged("Auftrag fertig: finden, 3 / 27, " + fixed6(fe->result->seconds) + " s"));
  EXPECT_FALSE(jobs::frame());  // nothing left to collect

  // The result is shared: a holder keeps it after the job drops it.
  std::shared_ptr<scan::Result> held = fe->result;
  // Kept to show below that a second start takes the same scan::Job again, while the result is a
  // new object each time.
  std::shared_ptr<scan::Job> scan_job = fe->job;
  ASSERT_TRUE(jobs::start(f));
  fe = jobs::find(f);
  EXPECT_EQ(fe->result, nullptr);
  EXPECT_EQ(fe->job, scan_job);  // reused
  EXPECT_EQ(held->found.size(), 3u);
  ASSERT_TRUE(frames_until([&] { return jobs::find(f)->live == jobs::done; }));
  // Since held keeps the old result alive, its address cannot be given to the new one, so
  // different pointers really mean different results.
  EXPECT_NE(jobs::find(f)->result, held);
}

TEST(Jobs, ARenameJobCountsOnlyNamesThatWouldReallyChange) {
  ts::TempDir tmp;
  ts::write_file(tmp.at("a.txt"), "1");     // -> z.txt
  ts::write_file(tmp.at("ba.txt"), "2");    // -> bz.txt, which exists
  ts::write_file(tmp.at("bz.txt"), "3");
  ts::write_file(tmp.at("keep.txt"), "4");  // no match
  Settings s;
  jobs::init(&s);
  SavedSearch ss = search("umbenennen", 1, tmp.path());
  renamer::Rule r;
  r.text = "a";
  r.with = "z";
  ss.rules = {r};
  int64_t id = jobs::add(ss);
  ASSERT_TRUE(jobs::start(id));
  ASSERT_TRUE(frames_until([&] { return jobs::find(id)->live == jobs::done; }));
  const jobs::Entry* e = jobs::find(id);
  EXPECT_EQ(e->res_a, 4u);
  // res_a counts the four files found, res_b the names that would change. The name bz.txt is
  // already taken, which leaves a.txt as the only one.
  EXPECT_EQ(e->res_b, 1u);
  EXPECT_EQ(e->res_c, 0u);
  EXPECT_TRUE(ts::read_file(tmp.at("a.txt")) == "1");  // a job renames nothing
  expect_mirrored(s, *e);
}

TEST(Jobs, EditingASetupDropsTheResultAndMakesADoneJobReady) {
  ts::TempDir tmp;
  small_tree(tmp.path());
  Settings s;
  JobRecord stored;
  stored.id = 50;
  // A job known only from its record: it has figures but no result in memory, unlike the one run
  // below.
  stored.cfg = search("alt", 3, tmp.path());
  stored.state = jobs::cancelled;
  stored.res_a = 5;
  s.jobs = {stored};
  jobs::init(&s);
  int64_t id = jobs::add(search("neu", 3, tmp.path()));
  ASSERT_TRUE(jobs::start(id));
  ASSERT_TRUE(frames_until([&] { return jobs::find(id)->live == jobs::done; }));

  // The folder changes along with the name; a new name alone would leave the setup the same.
  SavedSearch changed = search("neu2", 3, tmp.path() + "/a");
  jobs::update_cfg(id, changed);
  const jobs::Entry* e = jobs::find(id);
  EXPECT_EQ(e->live, jobs::ready);
  EXPECT_EQ(e->state, jobs::ready);
  EXPECT_EQ(e->result, nullptr);
  EXPECT_EQ(e->res_a, 3u);  // figures stay until the next run
  EXPECT_EQ(record(s, id)->cfg.name, "neu2");
  expect_mirrored(s, *e);

  jobs::update_cfg(50, changed);
  // Only the done job goes back to ready. A cancelled one keeps its state and its figures when its
  // setup is edited.
  EXPECT_EQ(jobs::find(50)->live, jobs::cancelled);
  EXPECT_EQ(record(s, 50)->state, jobs::cancelled);
  EXPECT_EQ(record(s, 50)->res_a, 5u);
  jobs::update_cfg(777, changed);  // unknown: nothing
  EXPECT_EQ(s.jobs.size(), 2u);
}

TEST(Jobs, TwoJobsRunAtOnceOverOneTreeWithPauseAndCancel) {
  // At 20 ms a listing the 60 folders take about 1.2 s, so both scans are still walking after the
  // two naps of 450 ms together.
  SLOWED_BY(20);
  logger::reset();  // the job lines below are this test's only
  ts::TempDir tmp;
  wide_tree(tmp.path(), 60);
  Settings s;
  jobs::init(&s);
  int64_t a = jobs::add(search("A", 3, tmp.path()));
  int64_t b = jobs::add(search("B", 0, tmp.path()));
  ASSERT_TRUE(jobs::start(a));
  ASSERT_TRUE(jobs::start(b));
  EXPECT_EQ(jobs::running_count(), 2u);
  EXPECT_FALSE(jobs::start(a));  // its scan still runs
  EXPECT_FALSE(jobs::frame());
  // Read after the start, so it is an upper bound for the stored start time.
  int64_t started = std::time(nullptr);
  EXPECT_LE(jobs::find(a)->started, started);
  EXPECT_EQ(record(s, a)->state, jobs::running);

  jobs::set_paused(a, true);
  EXPECT_EQ(jobs::find(a)->live, jobs::paused);
  EXPECT_EQ(jobs::find(a)->state, jobs::running);
  EXPECT_EQ(record(s, a)->state, jobs::running);  // a pause is not stored
  // Gives a listing already under way time to end before the count is taken. In the 300 ms that
  // follow, an unpaused scan would get through about 15 more folders.
  nap(150);
  uint64_t a1 = jobs::find(a)->job->progress().dirs;
  uint64_t b1 = jobs::find(b)->job->progress().dirs;
  nap(300);
  EXPECT_EQ(jobs::find(a)->job->progress().dirs, a1);
  EXPECT_GT(jobs::find(b)->job->progress().dirs, b1);
  EXPECT_EQ(jobs::running_count(), 2u);  // paused runs count

  // The call only asks the scan to stop; the state changes once a later frame collects the run.
  jobs::cancel(b);
  ASSERT_TRUE(frames_until([&] { return jobs::find(b)->live == jobs::cancelled; }));
  EXPECT_EQ(record(s, b)->state, jobs::cancelled);
  // A cancelled run still delivers a result, marked as cancelled.
  EXPECT_NE(jobs::find(b)->result, nullptr);
  EXPECT_TRUE(jobs::find(b)->result->cancelled);
  EXPECT_EQ(jobs::find(a)->live, jobs::paused);  // untouched by the other job
  EXPECT_EQ(jobs::running_count(), 1u);

  jobs::set_paused(a, false);
  EXPECT_EQ(jobs::find(a)->live, jobs::running);
  ASSERT_TRUE(frames_until([&] { return jobs::find(a)->live == jobs::done; }));
  const jobs::Entry* e = jobs::find(a);
  EXPECT_EQ(e->res_a, 60u);
  EXPECT_EQ(e->res_b, 60u);  // one byte per file
  EXPECT_GT(e->seconds, 0.0);
  expect_mirrored(s, *e);
  expect_mirrored(s, *jobs::find(b));
  EXPECT_EQ(jobs::running_count(), 0u);

  std::vector<std::string> lines = job_lines();
  // Exactly two starts and two ends: the refused second start, the pause, the resume and the
  // cancel itself add no line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Auftrag gestartet: A (", 0), 0u);
  EXPECT_NE(lines[0].find(" laufen, " + std::to_string(scan::cores()) + " Kerne)"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("Auftrag gestartet: B (", 0), 0u);
  // A cancelled run is logged as "fertig" too. Its figures depend on how far it came, so only the
  // beginning is compared.
  EXPECT_EQ(lines[2].rfind("Auftrag fertig: B, ", 0), 0u);
  EXPECT_EQ(lines[3], "Auftrag fertig: A, 60 / 60, " + fixed6(e->result->seconds) + " s");
}

TEST(Jobs, AJobCancelledWhilePausedEndsCancelled) {
  SLOWED_BY(20);
  ts::TempDir tmp;
  wide_tree(tmp.path(), 60);
  Settings s;
  jobs::init(&s);
  int64_t id = jobs::add(search("P", 3, tmp.path()));
  ASSERT_TRUE(jobs::start(id));
  jobs::set_paused(id, true);
  // Lets the pause take hold, so that the cancel has to reach a scan that is standing still.
  nap(50);
  jobs::cancel(id);
  ASSERT_TRUE(frames_until([&] { return jobs::find(id)->live == jobs::cancelled; }));
  EXPECT_EQ(record(s, id)->state, jobs::cancelled);
  // A cancelled job can start again.
  EXPECT_TRUE(jobs::start(id));
  EXPECT_EQ(jobs::find(id)->live, jobs::running);
  // Ends the restarted scan before s and the folder it walks are destroyed at the end of the test.
  jobs::shutdown();
}

TEST(Jobs, RemovingARunningJobWaitsForItsScan) {
  SLOWED_BY(20);
  ts::TempDir tmp;
  wide_tree(tmp.path(), 60);
  Settings s;
  jobs::init(&s);
  int64_t keep = jobs::add(search("bleibt", 3, tmp.path()));
  int64_t gone = jobs::add(search("weg", 3, tmp.path()));
  int64_t last = jobs::add(search("auch", 3, tmp.path()));
  ASSERT_TRUE(jobs::start(gone));
  // Holding the scan keeps it readable after its entry is gone.
  std::shared_ptr<scan::Job> scan_job = jobs::find(gone)->job;
  // No frame and no nap follows: the scan must have stopped by the time remove returns. The job
  // sits in the middle, so the checks below also show that the others keep their order in both
  // lists.
  jobs::remove(gone);
  EXPECT_FALSE(scan_job->running());
  EXPECT_EQ(jobs::find(gone), nullptr);
  EXPECT_EQ(record(s, gone), nullptr);
  ASSERT_EQ(jobs::all().size(), 2u);
  EXPECT_EQ(jobs::all()[0].id, keep);
  EXPECT_EQ(jobs::all()[1].id, last);
  EXPECT_EQ(s.jobs[1].id, last);
  jobs::remove(424242);  // unknown: nothing
  EXPECT_EQ(s.jobs.size(), 2u);
}

TEST(Jobs, ShutdownStopsEveryScanTogether) {
  SLOWED_BY(40);
  ts::TempDir tmp;
  wide_tree(tmp.path(), 500);  // 20 s of walking per scan
  Settings s;
  jobs::init(&s);
  std::vector<std::shared_ptr<scan::Job>> scans;
  for (int i = 0; i < 3; ++i) {
    int64_t id = jobs::add(search("j" + std::to_string(i), i == 1 ? 0 : 3, tmp.path()));
    ASSERT_TRUE(jobs::start(id));
    scans.push_back(jobs::find(id)->job);
  }
  // A job without a scan must not disturb the shutdown.
  jobs::add(search("nie gestartet", 3, tmp.path()));
  // A paused scan has to be woken to notice the cancel; otherwise the shutdown would wait for it
  // without end.
  jobs::set_paused(jobs::all()[0].id, true);
  auto t0 = Clock::now();
  jobs::shutdown();
  // Each scan notices the cancel within one 40 ms listing; waiting for the
  // walks would take 20 s each.
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(10));
  for (const auto& j : scans) EXPECT_FALSE(j->running());
  EXPECT_EQ(jobs::running_count(), 0u);
}

// A run started before its setup was edited belongs to the old setup: it is
// cancelled and thrown away, whether it still walks or has ended unseen. A
// new name alone keeps the run.
TEST(Jobs, EditingTheSetupOfAStartedJobDropsTheRunOfTheOldSetup) {
  SLOWED_BY(20);
  ts::TempDir tmp;
  wide_tree(tmp.path(), 60);
  small_tree(tmp.path() + "/klein");
  Settings s;
  jobs::init(&s);
  int64_t walking = jobs::add(search("läuft", 3, tmp.path()));
  ASSERT_TRUE(jobs::start(walking));
  // A copy of the setup with nothing but the name changed.
  SavedSearch renamed = jobs::find(walking)->cfg;
  renamed.name = "läuft weiter";
  jobs::update_cfg(walking, renamed);
  EXPECT_EQ(jobs::find(walking)->live, jobs::running);
  EXPECT_TRUE(jobs::find(walking)->job->running());

  // The edit meets a paused scan, which must still be brought to an end before update_cfg returns.
  jobs::set_paused(walking, true);
  jobs::update_cfg(walking, search("läuft weiter", 3, tmp.path() + "/klein"));
  const jobs::Entry* e = jobs::find(walking);
  EXPECT_FALSE(e->job->running());
  EXPECT_EQ(e->live, jobs::cancelled);
  EXPECT_EQ(record(s, walking)->state, jobs::cancelled);
  // The stopped run is not handed over later, so no figures of the old folder turn up under the
  // new setup.
  EXPECT_FALSE(jobs::frame());
  EXPECT_EQ(jobs::find(walking)->result, nullptr);
  EXPECT_EQ(jobs::running_count(), 0u);
  expect_mirrored(s, *jobs::find(walking));

  // Full speed from here on, so that the small scan ends quickly.
  scan::set_slow_ms(0);
  int64_t ended = jobs::add(search("fertig", 3, tmp.path() + "/klein"));
  ASSERT_TRUE(jobs::start(ended));
  // Waits on the scan itself and calls no frame, so the run has ended but nobody has collected it
  // when the edit comes.
  const auto t0 = Clock::now();
  while (jobs::find(ended)->job->running() && Clock::now() - t0 < std::chrono::seconds(10)) nap(2);
  jobs::update_cfg(ended, search("fertig", 3, tmp.path() + "/klein/a"));
  EXPECT_FALSE(jobs::frame());  // the ended run is not collected
  EXPECT_EQ(jobs::find(ended)->live, jobs::cancelled);
  EXPECT_EQ(jobs::find(ended)->result, nullptr);
  EXPECT_EQ(jobs::find(ended)->res_a, 0u);
  ASSERT_TRUE(jobs::start(ended));
  ASSERT_TRUE(frames_until([&] { return jobs::find(ended)->live == jobs::done; }));
  EXPECT_EQ(jobs::find(ended)->res_a, 1u);  // the new setup's one file
}

// The settings file drops a job whose name is empty or longer than 200
// bytes: names are cut, and an edit that empties one keeps the old.
TEST(Jobs, AJobNameStaysOneTo200BytesAndSurvivesTheSettingsFile) {
  Settings s;
  jobs::init(&s);
  // 125 times two bytes make 250.
  std::string long_name;
  while (long_name.size() < 250) long_name += "ä";  // two bytes each
  // After the one-byte "x" each "ä" starts at an even byte, counted from 1, so one lies on bytes
  // 200 and 201. Cutting at 200 would split it, so the name ends at 199.
  long_name = "x" + long_name;                            // so byte 200 falls inside one
  int64_t id = jobs::add(search(long_name, 3, "/x"));
  ASSERT_NE(id, 0);
  const std::string cut = jobs::find(id)->cfg.name;
  EXPECT_EQ(cut.size(), 199u);
  EXPECT_EQ(long_name.rfind(cut, 0), 0u);

  // Only the empty name is refused; the new folder in the same edit is taken over.
  jobs::update_cfg(id, search("", 3, "/y"));
  EXPECT_EQ(jobs::find(id)->cfg.name, cut);
  EXPECT_EQ(jobs::find(id)->cfg.roots, std::vector<std::string>{"/y"});
  jobs::update_cfg(id, search(std::string(300, 'n'), 3, "/y"));
  EXPECT_EQ(jobs::find(id)->cfg.name, std::string(200, 'n'));
  expect_mirrored(s, *jobs::find(id));

  // Reads the settings back from their own text, where a name over the limit would have cost the
  // job.
  Settings back;
  settings::deserialize(settings::serialize(s), &back);
  ASSERT_EQ(back.jobs.size(), 1u);
  EXPECT_EQ(back.jobs[0].cfg.name, std::string(200, 'n'));
}

}  // namespace
