// The history overlay over real batches: a move and a rename made through
// the file operations on a temp tree, undone through the overlay's buttons
// and checked on disk, the history cleared, and the summary taken only when
// the overlay opens, is cleared or a file action ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "frame_probe.h"
#include "ops/journal.h"
#include "ops/ops_fixture.h"
#include "ops/plan.h"
#include "ops/state.h"
#include "ui/core/action_card.h"
#include "ui/core/dialogs.h"
#include "ui/core/keys.h"
#include "ui/core/text_format.h"
#include "ui/frame/frame_state.h"

namespace {

using frame_probe::FrameProbe;
using testing_support::exists;

struct FrameHistory : FrameProbe {
  testing_support::TempDir tree;

  void SetUp() override {
    FrameProbe::SetUp();
    ops::reload_journal();
  }
  // Opens the history and waits for the journal it reads again on opening.
  void open_history() {
    click("hdr.journal");
    while (!ops::journal_ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ui::on_frame();
    paint();
  }
  void wait_for_action() {
    while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    fake_platform::now_ms += 16;
    ui::on_frame();  // takes the report
    paint();
  }
  ops::Plan move_ab() {
    testing_support::write_file(tree.at("a.txt"), "alpha");
    testing_support::write_file(tree.at("b.txt"), "beta");
    testing_support::make_dirs(tree.at("moved"));
    ops::Plan p;
    p.kind = ops::Kind::move;
    p.dest = tree.at("moved");
    p.items = {ops_fixture::file_item(tree.at("a.txt")), ops_fixture::file_item(tree.at("b.txt"))};
    return p;
  }
  ops::Plan rename(const std::string& from, const std::string& to) {
    ops::Plan p;
    p.kind = ops::Kind::rename;
    p.items = {ops_fixture::rename_item(tree.at(from), tree.at(to))};
    return p;
  }
  // Ink other than the list background inside r: some text was drawn there.
  bool has_ink(const gfx::Rect& r, uint32_t background) {
    for (float y = r.y; y < r.y + r.h; y += 1)
      for (float x = r.x; x < r.x + r.w; x += 1)
        if (px(x, y) != background) return true;
    return false;
  }
};

TEST_F(FrameHistory, AnEmptyHistoryShowsItsTextAndHintWithoutClearing) {
  open_history();
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
  const auto m = hits();
  EXPECT_TRUE(m.count("jr.close"));
  EXPECT_TRUE(m.count("dlg.close"));
  EXPECT_FALSE(m.count("jr.clear"));
  EXPECT_FALSE(m.count("jr#0"));
  EXPECT_TRUE(ui::journal_rows().empty());
  // The dialog is 860 x 560 centred: the list {232, 142, 816, 428}.
  const uint32_t list = theme::colors()[24];
  EXPECT_EQ(px(240, 150), list);
  EXPECT_TRUE(has_ink({262, 182, 756, 30}, list));            // the centred empty text
  EXPECT_TRUE(has_ink({232, 584, 300, 20}, theme::colors()[2]));  // the trash hint
  click("jr.close");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
}

TEST_F(FrameHistory, RealBatchesAreListedNewestFirstUndoneOnDiskAndCleared) {
  ASSERT_EQ(ops::run_blocking(move_ab()).ok, 2u);
  ASSERT_EQ(ops::run_blocking(rename("moved/a.txt", "moved/c.txt")).ok, 1u);
  open_history();
  const auto& rows = ui::journal_rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title, "1 entries renamed");
  EXPECT_EQ(rows[1].title, "2 files moved");
  EXPECT_NE(rows[1].detail.find("  \u00b7  " + ui::core::disp_path(tree.at("a.txt"))), std::string::npos);
  EXPECT_EQ(rows[1].detail.substr(0, 2), "20");  // the date leads
  EXPECT_TRUE(hits().count("jr#0"));
  EXPECT_TRUE(hits().count("jr#1"));
  EXPECT_TRUE(hits().count("jr.clear"));

  // A follow-up a screen had queued does not run after the undo.
  bool follow_up_ran = false;
  ui::core::after_action([&] { follow_up_ran = true; });
  click("jr#0");
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);  // the history closes first
  wait_for_action();
  EXPECT_FALSE(follow_up_ran);
  EXPECT_TRUE(exists(tree.at("moved/a.txt")));
  EXPECT_FALSE(exists(tree.at("moved/c.txt")));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::message);  // the report
  ui::on_key(ui::key_enter, 0);

  paint();
  open_history();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].undone);
  EXPECT_FALSE(rows[1].undone);
  EXPECT_FALSE(hits().count("jr#0"));  // "undone" instead of the button
  click("jr#1");
  wait_for_action();
  EXPECT_TRUE(exists(tree.at("a.txt")));
  EXPECT_TRUE(exists(tree.at("b.txt")));
  EXPECT_FALSE(exists(tree.at("moved/b.txt")));
  ui::core::close_overlay();
  paint();

  open_history();
  EXPECT_TRUE(rows[1].undone);
  EXPECT_FALSE(hits().count("jr#1"));
  click("jr.clear");
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(ops::journal().empty());
  EXPECT_FALSE(hits().count("jr.clear"));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
}

TEST_F(FrameHistory, TheSummaryIsTakenOnOpeningAndWhenAnActionEndsNotAtEveryPaint) {
  ASSERT_EQ(ops::run_blocking(move_ab()).ok, 2u);
  open_history();
  EXPECT_EQ(ui::journal_rows().size(), 1u);
  // A batch written behind the open overlay's back waits for the next refresh.
  ASSERT_EQ(ops::run_blocking(rename("moved/b.txt", "moved/d.txt")).ok, 1u);
  paint();
  paint();
  EXPECT_EQ(ui::journal_rows().size(), 1u);
  // A file action that ends while the history is open refreshes it.
  std::atomic<bool> go{false};
  const ops::Plan plan = rename("moved/a.txt", "moved/c.txt");
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx& ctx, ops::Report& report) {
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ops::run_plan(plan, ctx, report);
  }));
  ui::on_frame();
  ASSERT_EQ(ui::journal_rows().size(), 2u);  // taken again as the action started
  go = true;
  wait_for_action();
  ASSERT_EQ(ui::journal_rows().size(), 3u);
  EXPECT_EQ(ui::journal_rows()[0].title, "1 entries renamed");
  // The buttons are off while an action runs.
  ui::core::ctx.ov = ui::core::Overlay::none;
  paint();
  std::atomic<bool> stop{false};
  ASSERT_TRUE(ops::launch(1, [&](ops::Ctx&, ops::Report&) {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }));
  open_history();
  EXPECT_FALSE(hits().count("jr#0"));
  EXPECT_TRUE(hits().count("jr.clear"));
  stop = true;
  wait_for_action();
}

TEST_F(FrameHistory, OpeningTheHistoryNeverWaitsForTheJournalAndShowsItOnceRead) {
  ASSERT_EQ(ops::run_blocking(move_ab()).ok, 2u);
  // A settle that takes its time holds the journal's lock, as a killed run's
  // large copy being compared does; it lets go when told, or after 10 s so
  // that a window waiting for it fails instead of hanging.
  std::mutex m;
  std::condition_variable cv;
  bool go = false, holding = false;
  std::atomic<bool> released{false};
  std::thread settle([&] {
    std::unique_lock<std::mutex> journal(ops::g_jm);
    std::unique_lock<std::mutex> lock(m);
    holding = true;
    cv.notify_all();
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return go; });
    released = true;
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return holding; });
  }
  click("hdr.journal");
  for (int i = 0; i < 3; ++i) {
    fake_platform::now_ms += 16;
    ui::on_frame();
    paint();
  }
  EXPECT_FALSE(released) << "the window waited for the journal";
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::journal);
  EXPECT_FALSE(ops::journal_ready());
  EXPECT_TRUE(ui::journal_rows().empty());
  EXPECT_FALSE(hits().count("jr.clear"));
  EXPECT_TRUE(has_ink({262, 182, 756, 30}, theme::colors()[24]));  // "Working …" where the rows go
  {
    std::lock_guard<std::mutex> lock(m);
    go = true;
  }
  cv.notify_all();
  settle.join();
  while (!ops::journal_ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fake_platform::now_ms += 16;
  ui::on_frame();
  paint();
  ASSERT_EQ(ui::journal_rows().size(), 1u);
  EXPECT_EQ(ui::journal_rows()[0].title, "2 files moved");
  EXPECT_TRUE(hits().count("jr#0"));
}

TEST_F(FrameHistory, ThirtyBatchesScrollToTheirEnd) {
  testing_support::write_file(tree.at("n0"), "x");
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(ops::run_blocking(rename("n" + std::to_string(i), "n" + std::to_string(i + 1))).ok, 1u);
  open_history();
  ASSERT_EQ(ui::journal_rows().size(), 30u);
  for (int i = 0; i < 50; ++i) ui::on_wheel(640, 300, 0, -1, 0);
  paint();
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 58 * 30 - 428 + 8);
  EXPECT_TRUE(hits().count("jr#29"));
  EXPECT_FALSE(hits().count("jr#0"));  // scrolled out: not clickable
  ui::on_wheel(640, 300, 0, 100, 0);
  paint();
  EXPECT_FLOAT_EQ(ui::core::ctx.list_scroll, 0);
  EXPECT_TRUE(hits().count("jr#0"));
}

}  // namespace
