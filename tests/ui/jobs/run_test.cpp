// Jobs that scan: start as job from the search panel, the live bars, two
// jobs over one tree paused and cancelled each on its own, the figures of a
// done job, opening its result in its screen, and editing a job's name.
#include <string>

#include "jobs_probe.h"
#include "ui/core/live_view.h"
#include "ui/core/text_format.h"
#include "ui/screens/dupes/state.h"
#include "ui/screens/search/ids.h"

namespace jobs_test {
namespace {

namespace jobsui = ui::core::jobsui;
namespace ids = ui::core::jobsui::ids;

using JobRuns = JobsTest;

std::string joined(const ui::TextRun& t) {
  std::string s;
  for (const std::string& g : t.glyphs) s += g;
  return s;
}

TEST_F(JobRuns, StartAsJobStartsItInTheBackgroundAndLinksToTheJobs) {
  s.mode = 3;
  paint();
  click(ui::core::search::ids::kAsJob);
  ASSERT_EQ(jobs::all().size(), 1u);
  const jobs::Entry& e = job(0);
  EXPECT_EQ(e.cfg.mode, 3);
  EXPECT_NE(e.live, jobs::ready);  // started: running, or collected already
  EXPECT_EQ(s.mode, 3);            // the find screen stays
  EXPECT_EQ(ui::core::ctx.toast.text, "Job \u201c" + e.cfg.name + "\u201d started");
  EXPECT_EQ(ui::core::ctx.toast.link, "Show jobs");
  click("toast.link");
  EXPECT_EQ(s.mode, 2);

  const int64_t id = e.id;
  ASSERT_TRUE(frames_until([&] { return live_is(id, jobs::done); }));
  EXPECT_EQ(job(0).res_a, 3u);
  EXPECT_EQ(job(0).res_b, 60u);
  EXPECT_EQ(ui::core::fmt("jobs.res_find", ui::core::count(3), ui::core::bytes_text(60)), "3 matches \u00b7 60 B");
  EXPECT_TRUE(has(card(id, ".open")));
  EXPECT_TRUE(has(card(id, ".start")));
  EXPECT_FALSE(has(card(id, ".pause")));
  EXPECT_EQ(s.jobs.at(0).state, jobs::done);  // mirrored for the save that frame scheduled
  EXPECT_GT(ui::core::ctx.save_at, 0u);
}

TEST_F(JobRuns, TwoJobsOverOneTreeArePausedAndCancelledEachOnItsOwn) {
  SLOWED_BY(kSlowMs);
  widen();
  const int64_t a = add(ids::kAddFind), b = add(ids::kAddDupes);
  click(ids::kStartAll);
  ASSERT_EQ(jobs::running_count(), 2u);
  EXPECT_TRUE(has(card(a, ".pause")));
  EXPECT_FALSE(has(card(a, ".open")));
  EXPECT_FALSE(has(card(a, ".edit")));

  click(card(a, ".pause"));
  EXPECT_TRUE(live_is(a, jobs::paused));
  EXPECT_TRUE(live_is(b, jobs::running));
  // A listing under way when the pause came still ends; then nothing moves
  // in the paused walk while the other one goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kSlowMs));
  const uint64_t dirs = jobs::find(a)->job->progress().dirs;
  const uint64_t other = jobs::find(b)->job->progress().dirs;
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kSlowMs));
  EXPECT_EQ(jobs::find(a)->job->progress().dirs, dirs);
  EXPECT_GT(jobs::find(b)->job->progress().dirs, other);

  click(card(b, ".cancel"));
  ASSERT_TRUE(frames_until([&] { return live_is(b, jobs::cancelled); }));
  EXPECT_TRUE(live_is(a, jobs::paused));
  EXPECT_TRUE(has(card(b, ".start")));
  click(card(a, ".pause"));  // now reads "Resume"
  EXPECT_TRUE(live_is(a, jobs::running));
  EXPECT_GE(jobs::find(a)->job->progress().dirs, dirs);
  click(card(a, ".cancel"));
  ASSERT_TRUE(frames_until([&] { return live_is(a, jobs::cancelled); }));
  EXPECT_TRUE(live_is(b, jobs::cancelled));
  EXPECT_EQ(s.jobs.at(0).state, jobs::cancelled);
}

TEST_F(JobRuns, AWalkingJobShowsASweepAndItsCountsInTheLiveLayer) {
  SLOWED_BY(kSlowMs);
  widen();
  const int64_t id = add(ids::kAddFind);
  click(card(id, ".start"));
  ASSERT_TRUE(frames_until([&] { return jobs::find(id)->job->progress().entries > 0; }));
  ASSERT_TRUE(live_is(id, jobs::running));
  const gfx::Rect start_box = box(card(id, ".pause"));
  ui::LiveView v;
  jobsui::live(v);
  ASSERT_EQ(v.clipped.size(), 1u);
  ASSERT_EQ(v.clipped[0].under.size(), 1u);
  const gfx::Rect sweep = v.clipped[0].under[0].rect;
  EXPECT_FLOAT_EQ(sweep.w, 55);  // a quarter of the 220 bar
  EXPECT_FLOAT_EQ(sweep.h, 8);
  EXPECT_LT(sweep.x + sweep.w, start_box.x);
  ASSERT_EQ(v.texts.size(), 1u);
  EXPECT_NE(joined(v.texts[0]).find(" / "), std::string::npos) << joined(v.texts[0]);
  EXPECT_FLOAT_EQ(v.texts[0].y, sweep.y - 30);

  // Moves with the clock.
  ui::core::ctx.now += 400;
  ui::LiveView later;
  jobsui::live(later);
  EXPECT_NE(later.clipped.at(0).under.at(0).rect.x, sweep.x);
  click(card(id, ".cancel"));
  ASSERT_TRUE(frames_until([&] { return live_is(id, jobs::cancelled); }));
  ui::LiveView idle;
  jobsui::live(idle);
  EXPECT_TRUE(idle.clipped.empty());
  EXPECT_TRUE(idle.texts.empty());
}

TEST_F(JobRuns, OpeningADoneJobPutsItsSetupAndResultIntoItsScreen) {
  const int64_t dupes = add(ids::kAddDupes), find = add(ids::kAddFind);
  click(ids::kStartAll);
  ASSERT_TRUE(frames_until([&] { return live_is(dupes, jobs::done) && live_is(find, jobs::done); }));
  EXPECT_EQ(job(0).res_a, 0u);  // no two files are equal

  s.dup_root = {"/elsewhere"};
  click(card(dupes, ".open"));
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.dup_root, std::vector<std::string>{tree.path()});
  EXPECT_EQ(ui::core::dupesui::g_screen.model.result, jobs::find(dupes)->result);
  EXPECT_NE(jobs::find(dupes)->result, nullptr);  // kept for another opening

  s.mode = 2;
  s.find_root = {"/elsewhere"};
  paint();
  click(card(find, ".open"));
  EXPECT_EQ(s.mode, 3);
  EXPECT_EQ(s.find_root, std::vector<std::string>{tree.path()});
  EXPECT_EQ(s.find_active, job(1).cfg.name);
  EXPECT_NE(jobs::find(find)->result, nullptr);

  // A result lost meanwhile opens nothing.
  s.mode = 2;
  paint();
  jobs::find(find)->result.reset();
  const gfx::Rect open = box(card(find, ".open"));
  ui::on_mouse_down(open.x + 4, open.y + 4, 1, 0, 1);
  EXPECT_EQ(s.mode, 2);
  paint();
  EXPECT_FALSE(has(card(find, ".open")));
}

TEST_F(JobRuns, ANameEditMakesADoneJobReadyAndNeverLeavesTheNameEmptyOrLong) {
  const int64_t id = add(ids::kAddFind);
  const std::string first = job(0).cfg.name;
  click(card(id, ".start"));
  ASSERT_TRUE(frames_until([&] { return live_is(id, jobs::done); }));

  // Erased: the job keeps its name; once the field is left it shows it again.
  type(card(id, ".name"), "", true);
  EXPECT_EQ(job(0).cfg.name, first);
  EXPECT_TRUE(live_is(id, jobs::done));
  EXPECT_NE(job(0).result, nullptr);

  type(card(id, ".name"), "Abends", true);
  EXPECT_EQ(job(0).cfg.name, "Abends");
  EXPECT_EQ(s.jobs.at(0).cfg.name, "Abends");
  EXPECT_TRUE(live_is(id, jobs::ready));
  EXPECT_EQ(job(0).result, nullptr);
  EXPECT_FALSE(has(card(id, ".open")));
  EXPECT_TRUE(has(card(id, ".start")));

  type(card(id, ".name"), std::string(150, 'x'), true);
  ui::on_text(std::string(50, 'y') + "\u00fc");
  EXPECT_EQ(job(0).cfg.name, std::string(150, 'x') + std::string(50, 'y'));
  ui::core::blur_field();
  paint();
  EXPECT_EQ(job(0).cfg.name.size(), 200u);
}

// The setup taken into the panel by ".edit" and applied after the job was
// started meanwhile: the run of the old setup is dropped, never shown as the
// new setup's result.
TEST_F(JobRuns, ApplyingAnEditedSetupToAStartedJobDropsTheOldRun) {
  SLOWED_BY(kSlowMs);
  widen();
  const int64_t id = add(ids::kAddFind);
  click(card(id, ".edit"));
  EXPECT_EQ(s.mode, 3);
  ASSERT_TRUE(has(ui::core::search::ids::kJobApply));
  ASSERT_TRUE(jobs::start(id));  // "Start all" on the jobs screen meanwhile
  s.find_root = {tree.at("b")};
  paint();
  click(ui::core::search::ids::kJobApply);
  EXPECT_EQ(s.mode, 2);
  EXPECT_FALSE(jobs::find(id)->job->running());
  EXPECT_TRUE(live_is(id, jobs::cancelled));
  EXPECT_EQ(job(0).cfg.roots, std::vector<std::string>{tree.at("b")});
  for (int i = 0; i < 5; ++i) ui::on_frame();
  paint();
  EXPECT_TRUE(live_is(id, jobs::cancelled));
  EXPECT_FALSE(has(card(id, ".open")));

  scan::set_slow_ms(0);
  click(card(id, ".start"));
  ASSERT_TRUE(frames_until([&] { return live_is(id, jobs::done); }));
  EXPECT_EQ(job(0).res_a, 2u);  // two.txt and c/one.txt below b
}

}  // namespace
}  // namespace jobs_test
