// The job list without running scans: the empty note, the names of added
// jobs, the start-all button's rule, scrolling, and jobs that come back
// after a restart of the program.
#include <ctime>
#include <regex>

#include "jobs_probe.h"
#include "store/settings_file.h"
#include "ui/core/text_format.h"
#include "ui/screens/search/search.h"

namespace jobs_test {
namespace {

namespace jobsui = ui::core::jobsui;
namespace ids = ui::core::jobsui::ids;

using JobList = JobsTest;

TEST_F(JobList, NoJobsShowsTheNoteAloneWithStartAllDisabled) {
  const auto m = hits();
  for (const auto& [id, r] : m) EXPECT_NE(id.rfind("job1", 0), 0u) << id;
  EXPECT_FALSE(has(ids::kStartAll));  // disabled: a blocker without its id
  EXPECT_TRUE(has(ids::kAddRename));
  // The note's icon sits in the middle of the list, 60 px or more below its
  // top; the band above it stays the panel's colour.
  const gfx::Rect list_top = box(ids::kAddFind);
  const uint32_t plain = px(640, list_top.y + 32 + 30);
  for (float y = list_top.y + 50; y < list_top.y + 46 + 60; y += 4) EXPECT_EQ(px(640, y), plain) << y;
  bool icon_drawn = false;
  for (float y = list_top.y + 100; y < 500 && !icon_drawn; y += 2) icon_drawn = px(640, y) != plain;
  EXPECT_TRUE(icon_drawn);
}

TEST_F(JobList, AddedJobsTakeTheActiveNameOrTheTimeAndTheSmallestFreeNumber) {
  // The minute may turn between two presses: then the round is taken again.
  std::vector<std::string> names;
  for (int round = 0; round < 3; ++round) {
    for (const jobs::Entry& e : std::vector<jobs::Entry>(jobs::all().begin(), jobs::all().end())) jobs::remove(e.id);
    paint();
    for (int i = 0; i < 3; ++i) click(ids::kAddFind);
    names.clear();
    for (const jobs::Entry& e : jobs::all()) names.push_back(e.cfg.name);
    if (names.size() == 3 && names[1] == names[0] + " (2)") break;
  }
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("File search [0-2][0-9]:[0-5][0-9]"))) << names[0];
  EXPECT_EQ(names[1], names[0] + " (2)");
  EXPECT_EQ(names[2], names[0] + " (3)");
  for (const jobs::Entry& e : jobs::all()) {
    EXPECT_EQ(e.live, jobs::ready);  // added, not started
    EXPECT_EQ(e.cfg.mode, 3);
    EXPECT_EQ(e.cfg.roots, std::vector<std::string>{tree.path()});
  }
  EXPECT_EQ(s.jobs.size(), 3u);
  EXPECT_GT(ui::core::ctx.save_at, 0u);

  click(card(job(1).id, ".del"));
  ASSERT_EQ(jobs::all().size(), 2u);
  EXPECT_EQ(s.jobs.size(), 2u);
  click(ids::kAddFind);
  EXPECT_EQ(jobs::all().back().cfg.name, names[0] + " (2)");

  // Any mode's job counts; an active saved search names the job.
  s.dup_active = jobs::all().front().cfg.name;
  s.ren_active = "Fotos";
  click(ids::kAddDupes);
  click(ids::kAddRename);
  click(ids::kAddRename);
  ASSERT_EQ(jobs::all().size(), 6u);
  EXPECT_EQ(job(3).cfg.name, names[0] + " (4)");  // (2) and (3) are taken again
  EXPECT_EQ(job(3).cfg.mode, 0);
  EXPECT_EQ(job(4).cfg.name, "Fotos");
  EXPECT_EQ(job(5).cfg.name, "Fotos (2)");
  EXPECT_EQ(job(5).cfg.mode, 1);
}

TEST_F(JobList, UniqueNamesNeverPassTheStoredLength) {
  auto list_of = [](std::vector<std::string> names) {
    std::vector<jobs::Entry> out;
    for (std::string& n : names) {
      jobs::Entry e;
      e.cfg.name = std::move(n);
      out.push_back(std::move(e));
    }
    return out;
  };
  const std::string a200(200, 'a');
  // 196 bytes, then a two-byte letter across the cut for " (2)".
  const std::string wide = std::string(195, 'w') + "\u00e9" + "xyz";
  struct Case {
    std::string base;
    std::vector<std::string> taken;
    std::string want;
  } cases[] = {
      {"Nacht", {}, "Nacht"},
      {"Nacht", {"Nacht"}, "Nacht (2)"},
      {"Nacht", {"Nacht", "Nacht (2)", "Nacht (3)"}, "Nacht (4)"},
      {"Nacht", {"Nacht", "Nacht (3)"}, "Nacht (2)"},
      {"Nacht", {"Nacht (2)"}, "Nacht"},
      {a200 + "b", {}, a200},
      {a200, {a200}, std::string(196, 'a') + " (2)"},
      {wide, {settings::cut_utf8(wide, 200)}, std::string(195, 'w') + " (2)"},
  };
  for (const Case& c : cases) {
    const std::string got = jobsui::unique_name(c.base, list_of(c.taken));
    EXPECT_EQ(got, c.want) << c.base;
    EXPECT_LE(got.size(), settings::kMaxName);
  }
}

TEST_F(JobList, StartAllSkipsRunningAndPausedJobsAndIsOffWhenNoneIsLeft) {
  SLOWED_BY(kSlowMs);
  widen();
  const int64_t a = add(ids::kAddFind), b = add(ids::kAddFind), c = add(ids::kAddDupes);
  click(card(a, ".start"));
  ASSERT_TRUE(live_is(a, jobs::running));
  click(card(a, ".pause"));
  ASSERT_TRUE(live_is(a, jobs::paused));
  const uint64_t started_at = jobs::find(a)->started;
  click(ids::kStartAll);
  EXPECT_TRUE(live_is(a, jobs::paused));  // left alone
  EXPECT_EQ(jobs::find(a)->started, started_at);
  EXPECT_TRUE(live_is(b, jobs::running));
  EXPECT_TRUE(live_is(c, jobs::running));
  EXPECT_EQ(jobs::running_count(), 3u);
  EXPECT_FALSE(has(ids::kStartAll));  // every job runs or is paused
  for (int64_t id : {a, b, c}) click(card(id, ".cancel"));
  ASSERT_TRUE(frames_until(
      [&] { return live_is(a, jobs::cancelled) && live_is(b, jobs::cancelled) && live_is(c, jobs::cancelled); }));
  EXPECT_TRUE(has(card(a, ".start")));
}

TEST_F(JobList, TheWheelScrollsTheListByStepsBetweenItsEnds) {
  for (int i = 0; i < 20; ++i) jobs::add(ui::core::search::capture_for(ui::Mode::find, "J" + std::to_string(i)));
  paint();
  // A card below the list's top edge, whose region the clip leaves whole.
  const int64_t first = job(0).id, third = job(2).id, last = job(19).id;
  const float top = box(card(third, ".del")).y;
  const gfx::Rect head = box(ids::kAddFind);
  EXPECT_FALSE(jobsui::wheel(head.x + 4, head.y + 4, -1));
  ui::on_wheel(640, top, 0, -1, 0);
  paint();
  EXPECT_FLOAT_EQ(box(card(third, ".del")).y, top - 48);
  ui::on_wheel(640, top, 0, 2, 0);  // past the top: clamped
  paint();
  EXPECT_FLOAT_EQ(box(card(third, ".del")).y, top);
  for (int i = 0; i < 60; ++i) ui::on_wheel(640, top, 0, -1, 0);
  paint();
  EXPECT_FALSE(has(card(first, ".del")));
  const gfx::Rect end = box(card(last, ".del"));
  ui::on_wheel(640, top, 0, -1, 0);
  paint();
  EXPECT_FLOAT_EQ(box(card(last, ".del")).y, end.y);  // at the end already
  // Only the cards in sight are registered.
  size_t cards = 0;
  for (const auto& [id, r] : hits()) cards += id.size() > 4 && id.compare(id.size() - 4, 4, ".del") == 0;
  EXPECT_LE(cards, 8u);
}

TEST_F(JobList, AJobStoredRunningComesBackCancelledWithoutItsResult) {
  ui::shutdown();
  JobRecord r;
  r.id = 1700000000000;
  r.cfg = ui::core::search::capture_for(ui::Mode::find, "Nachtlauf");
  r.state = jobs::running;
  r.started = 1700000000;
  r.res_a = 7;
  s.jobs = {r};
  Settings back;
  settings::deserialize(settings::serialize(s), &back);
  s = back;
  ui::init(&s);
  s.mode = 2;
  paint();
  ASSERT_EQ(jobs::all().size(), 1u);
  EXPECT_EQ(job(0).live, jobs::cancelled);
  EXPECT_EQ(job(0).result, nullptr);
  EXPECT_TRUE(has(card(r.id, ".start")));
  EXPECT_TRUE(has(card(r.id, ".edit")));
  EXPECT_FALSE(has(card(r.id, ".open")));
  EXPECT_FALSE(has(card(r.id, ".cancel")));
}

}  // namespace
}  // namespace jobs_test
