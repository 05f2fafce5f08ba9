// The frame's live view over a running file action: the progress card with
// its count, the path being worked on and the pause button, which lies where
// the frame takes the pause click.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "frame_probe.h"
#include "ops/plan.h"
#include "ui/core/action_card.h"
#include "ui/frame/frame_state.h"

namespace frame_probe {
namespace {

struct LiveCard : FrameProbe {
  // The run waits for release, or for a cancel when a check ends the test
  // early; it has ended before the probe goes.
  void TearDown() override {
    release = true;
    while (ops::running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ops::take_report();
    FrameProbe::TearDown();
  }
  std::atomic<bool> release{false};
};

std::string text_of(const ui::TextRun& r) {
  std::string s;
  for (const std::string& g : r.glyphs) s += g;
  return s;
}

const ui::Tile* tile_with(const ui::LiveView& v, const std::string& prefix) {
  for (const ui::Tile& t : v.tiles)
    if (t.key.rfind(prefix, 0) == 0) return &t;
  return nullptr;
}

TEST_F(LiveCard, ARunningActionShowsItsCountPathAndPauseButtonSideBySideInTheCard) {
  // A path far wider than the card: its end is what tells files apart.
  const std::string path = home.path() + "/home/" + std::string(200, '.') + "/WWWWWWWWWWWW.txt";
  ASSERT_TRUE(ops::launch(8, [this, path](ops::Ctx& ctx, ops::Report&) {
    ctx.done->fetch_add(3);
    ctx.status(path);
    while (!release && !ctx.cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }));
  for (int i = 0; i < 2000 && ui::core::g_ops_prog.current.empty(); ++i) {
    ui::on_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  paint();
  const ui::LiveView v = ui::live_view();
  const gfx::Rect card = ui::action_card_rect();

  const ui::TextRun* count = nullptr;
  for (const ui::TextRun& r : v.texts)
    if (text_of(r) == "3 / 8") count = &r;
  ASSERT_NE(count, nullptr) << "no count text";
  const ui::Tile* pause = tile_with(v, "oppause|0");
  const ui::Tile* now = tile_with(v, "opcur|~/");
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(now, nullptr) << "the path is shown from the home folder as ~";
  // The button is painted where the click is taken.
  const gfx::Rect click = box("op.pause");
  EXPECT_FLOAT_EQ(pause->rect.x, click.x);
  EXPECT_FLOAT_EQ(pause->rect.y, click.y);
  EXPECT_FLOAT_EQ(pause->rect.w, click.w);
  EXPECT_FLOAT_EQ(pause->rect.h, click.h);
  // Path, button and count from left to right, all inside the card.
  float count_w = 0;
  for (float w : count->ws) count_w += w;
  EXPECT_GE(now->rect.x, card.x);
  EXPECT_LE(now->rect.x + now->rect.w, pause->rect.x);
  EXPECT_LE(pause->rect.x + pause->rect.w, count->x);
  EXPECT_LE(count->x + count_w, card.x + card.w);
  EXPECT_GE(count->y, card.y);
  EXPECT_LE(count->y + count->h, card.y + card.h);

  // Shortened at its start: the wide letters of the end fill the tile's
  // right part, the dots of the middle its left part.
  {
    gfx_test::Canvas tile(static_cast<int>(now->rect.w), static_cast<int>(now->rect.h));
    now->paint(now->rect.w, now->rect.h);
    const int third = tile.w / 3;
    const double left = tile.coverage(0, 0, third, tile.h), right = tile.coverage(tile.w - third, 0, tile.w, tile.h);
    EXPECT_GT(right, 2 * left) << "left " << left << ", right " << right;
  }
  gfx::set_context(canvas->cr);

  release = true;
  for (int i = 0; i < 2000 && (ops::running() || ui::core::ctx.ov == ui::core::Overlay::none); ++i) {
    ui::on_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(tile_with(ui::live_view(), "oppause|"), nullptr) << "the card goes with the run";
}

}  // namespace
}  // namespace frame_probe
