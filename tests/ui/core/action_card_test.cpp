// The file-action card and report handling with real operations runs on a
// temp folder: the summary message, only the problems overlay when there are
// problems, the follow-up run once before the outcome, the card's records.
#include "ui/core/action_card.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/fsops.h"
#include "base/logger.h"
#include "ops/plan.h"
#include "support/temp_dir.h"
#include "ui/core/dialogs.h"
#include "ui/core/toast.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;
using testing_support::TempDir;

// The running operation, its report, the follow-up g_after and ctx are global, so whatever one
// test leaves behind would reach the next.
struct ActionCardTest : probe::ToolkitTest {
  void TearDown() override {
    while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Discards a report that no frame has handled, otherwise the next test's first action_frame
    // could open a dialog for it. This must follow the wait, since a run still going has yet to
    // deliver its report.
    ops::take_report();
    // A follow-up may hold references to locals of the finished test body.
    g_after = nullptr;
    probe::ToolkitTest::TearDown();
  }
  // Frames until the report has been handled (a dialog opened).
  void finish() {
    // Expects ctx.ov to be none on entry, since an overlay that is already open ends the loop
    // early; tests with several runs reset it before each. The 5000 rounds of 1 ms only bound the
    // wait, and a timeout shows up in the caller's expectations.
    for (int i = 0; i < 5000 && (ops::running() || ctx.ov == Overlay::none); ++i) {
      action_frame();
      if (ctx.ov != Overlay::none) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  std::string last_log() {
    auto lines = logger::tail(1);
    return lines.empty() ? "" : lines.back();
  }
};

// Comparing the end ignores whatever the log puts before the message. The size check comes first
// because the subtraction would wrap around for a shorter s.
bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

TEST_F(ActionCardTest, RunOfNothingSaysZeroDone) {
  ops::Plan plan;
  plan.kind = ops::Kind::remove;
  ASSERT_TRUE(ops::start(plan));
  finish();
  EXPECT_EQ(ctx.ov, Overlay::message);
  EXPECT_TRUE(ends_with(last_log(), "Delete permanently: 0 done")) << last_log();
  EXPECT_EQ(g_ops_prog.total, 0u);
  // The report is taken once: later frames change nothing.
  ctx.ov = Overlay::none;
  // Setting ctx.ov to none stands in for the user closing the message. If the report were still
  // pending, this frame would open it again.
  action_frame();
  EXPECT_EQ(ctx.ov, Overlay::none);
}

TEST_F(ActionCardTest, ProblemsOpenOnlyTheProblemsOverlayAndTheFollowUpRunsFirst) {
  TempDir dir;
  testing_support::write_file(dir.at("a.txt"), "12345");
  ops::Plan plan;
  plan.kind = ops::Kind::remove;
  ops::Item a;
  a.path = dir.at("a.txt");
  fsops::Entry e;
  ASSERT_TRUE(fsops::file_identity(a.path, &e));
  // The item carries the size, time and identity of the file as it is now, so the removal finds it
  // unchanged.
  a.size = e.size;
  a.mtime = e.mtime;
  a.seen = fsops::identity_of(e);
  // Has the same recorded values but a path that was never created, which produces the one skipped
  // item.
  ops::Item gone = a;
  gone.path = dir.at("gone.txt");
  plan.items = {a, gone};
  int runs = 0;
  // Starts at a value the follow-up should not see, so none can only come from the callback having
  // run.
  Overlay seen = Overlay::journal;
  after_action([&] {
    ++runs;
    seen = ctx.ov;
  });
  ASSERT_TRUE(ops::start(plan));
  finish();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen, Overlay::none) << "the follow-up runs before any dialog opens";
  EXPECT_FALSE(g_after);
  EXPECT_EQ(ctx.ov, Overlay::problems);
  EXPECT_FALSE(testing_support::exists(a.path));
  const std::string log = last_log();
  // "12345" is five bytes, hence 5 B. The escaped bytes are the UTF-8 middle dot, and find is used
  // because more text may follow the skipped count.
  EXPECT_NE(log.find("Delete permanently: 1 done \xc2\xb7 5 B freed\n1 skipped"), std::string::npos)
      << log;

  // A second run without a follow-up opens its message alone.
  ctx.ov = Overlay::none;
  plan.items = {};
  ASSERT_TRUE(ops::start(plan));
  finish();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ctx.ov, Overlay::message);
}

TEST_F(ActionCardTest, SummaryLinesByKind) {
  // A zero skipped or failed count adds no line, and a nonzero batch adds the undo hint. Bytes
  // appear for trash and move but not for rename or undo. Sizes use decimal steps: 1200000 is 1.2
  // MB.
  struct Case {
    ops::Kind kind;
    uint64_t ok, bytes, skipped, failed;
    uint8_t cancelled;
    int64_t batch;
    std::string log;
  } cases[] = {
      {ops::Kind::trash, 3, 1200000, 0, 0, 0, 0, "Move to trash: 3 done \xc2\xb7 1.2 MB freed"},
      {ops::Kind::hardlink, 12345, 0, 0, 0, 0, 0, "Link: 12,345 done"},
      // A move frees nothing where the copies stay: it says what it moved.
      {ops::Kind::move, 3, 1200000, 0, 0, 0, 7, "Move: 3 done \xc2\xb7 1.2 MB moved\n\nYou can undo this in the history."},
      {ops::Kind::rename, 2, 5000, 0, 0, 0, 9, "Rename: 2 done\n\nYou can undo this in the history."},
      {ops::Kind::undo, 3, 1000, 1, 2, 1, 0,
       "Undo: 3 done\n1 skipped \xe2\x80\x94 they changed after the search.\n2 not possible.\nCancelled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    ctx.ov = Overlay::none;
    ASSERT_TRUE(ops::launch(0, [&c](ops::Ctx&, ops::Report& r) {
      r.kind = c.kind, r.ok = c.ok, r.bytes = c.bytes, r.skipped = c.skipped, r.failed = c.failed;
      r.cancelled = c.cancelled, r.batch = c.batch;
    }));
    finish();
    // Holds for the undo case too, with 1 skipped and 2 failed: these counts alone do not bring up
    // the problems overlay.
    EXPECT_EQ(ctx.ov, Overlay::message);
    EXPECT_TRUE(ends_with(last_log(), c.log)) << last_log();
  }
}

TEST_F(ActionCardTest, CardRecordsWhileRunningAndPaused) {
  // Keeps the run open until the card has been checked. It is atomic because the run reads it
  // while the test writes it.
  std::atomic<bool> release{false};
  // Inside this body the parameter ctx hides the global ctx.
  ASSERT_TRUE(ops::launch(5, [&](ops::Ctx& ctx, ops::Report&) {
    ctx.done->fetch_add(7);  // more than announced: the bar stays full
    ctx.status("/data/now.txt");
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  // The count and the path are published one after the other.
  for (int i = 0; i < 20000 && (g_ops_prog.done != 7 || g_ops_prog.current.empty()); ++i) {
    action_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const gfx::Rect card{100, 500, 600, 62};
  ui::LiveView view;
  draw_action_progress(view, card);
  ASSERT_EQ(view.fills.size(), 5u);
  // 7 of 5 would be 1.4 times the full width of 564, so this shows that the bar is clamped.
  EXPECT_FLOAT_EQ(view.fills[4].rect.w, 600 - 36);
  EXPECT_EQ(view.fills[4].color, accent());
  ASSERT_EQ(view.texts.size(), 1u);
  std::string shown;
  for (const auto& g : view.texts[0].glyphs) shown += g;
  EXPECT_EQ(shown, "7 / 5");
  ASSERT_EQ(view.tiles.size(), 2u);
  EXPECT_EQ(view.tiles[0].key, "oppause|0");
  EXPECT_EQ(view.tiles[1].key, "opcur|/data/now.txt");

  ops::set_paused(true);
  view = {};
  draw_action_progress(view, card);
  // The pause state is part of both keys, so pausing changes them although the path stays the
  // same.
  EXPECT_EQ(view.tiles[0].key, "oppause|1");
  EXPECT_EQ(view.tiles[1].key, "opcur|/data/now.txt|p");
  // Paused: "Paused" in the warning colour instead of the path.
  probe::Probe p(400, 40);
  view.tiles[1].paint(view.tiles[1].rect.w, view.tiles[1].rect.h);
  // The most opaque text pixel, unpremultiplied, has the warning colour.
  uint32_t best = 0;
  for (float x = 0; x < 100; x += 1)
    for (float y = 0; y < 22; y += 1)
      if ((p.px(x, y) >> 24) > (best >> 24)) best = p.px(x, y);
  const uint32_t want = theme::colors()[25];
  const int a = static_cast<int>(best >> 24);
  ASSERT_GT(a, 128);
  for (int shift : {16, 8, 0}) {
    // Colour channels are stored multiplied by alpha, so a channel of 100 at alpha 200 stands for
    // 127. The alpha check above keeps this division from magnifying rounding errors beyond the
    // tolerance of 12.
    const int got = static_cast<int>((best >> shift) & 0xff) * 255 / a;
    EXPECT_NEAR(got, static_cast<int>((want >> shift) & 0xff), 12) << shift;
  }
  ops::set_paused(false);
  release = true;
  finish();
  EXPECT_EQ(g_ops_prog.running, 0);
  view = {};
  draw_action_progress(view, card);
  EXPECT_TRUE(view.fills.empty()) << "nothing once the run is over";
}

TEST_F(ActionCardTest, EmptyTotalDrawsAFourUnitBar) {
  std::atomic<bool> release{false};
  ASSERT_TRUE(ops::launch(0, [&](ops::Ctx&, ops::Report&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  action_frame();
  ui::LiveView view;
  draw_action_progress(view, {0, 0, 400, 62});
  ASSERT_EQ(view.fills.size(), 5u);
  // A total of 0 gives no share to compute, yet the bar keeps a width of 4.
  EXPECT_FLOAT_EQ(view.fills[4].rect.w, 4);
  std::string shown;
  for (const auto& g : view.texts[0].glyphs) shown += g;
  EXPECT_EQ(shown, "0 / 0");
  release = true;
  finish();
}

TEST_F(ActionCardTest, ASecondFollowUpReplacesTheFirst) {
  int first = 0, second = 0;
  after_action([&] { ++first; });
  after_action([&] { ++second; });
  ASSERT_TRUE(g_after);
  // Calls the stored follow-up directly, without starting an operation, so only the replacement is
  // tested.
  g_after();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(action_running());
}

}  // namespace
