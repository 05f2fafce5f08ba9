// Showing frames on SDL's software renderer into a memory surface: a frame
// like the last one is not composed at all, a frame where live content moved
// is composed only where it moved, and the pixels then equal those of the
// same frame composed whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "i18n/theme.h"
#include "shell/compositor.h"
#include "shell/present.h"
#include "shell/soft_canvas.h"
#include "shell/state.h"
#include "ui/core/ring.h"

namespace {

constexpr int kW = 160, kH = 100;

// Base: vertical stripes, so a part copied from the wrong place shows.
bool stripes(int, int) {
  const uint32_t colours[] = {0xff203040, 0xff405060, 0xff607080, 0xff8090a0};
  for (int x = 0; x < kW; x += 10) gfx::fill_rect({static_cast<float>(x), 0, 10, kH}, colours[(x / 10) % 4]);
  return true;
}
// Overlay: a half-transparent panel over the right part.
bool panel(int, int) {
  gfx::fill_rect({110, 0, 50, kH}, 0x80ffffff);
  return true;
}

class Present : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas_.open(kW, kH);
    shell::setup_present();
    shell::repaint_layers(kW, kH, stripes, panel);
  }
  void TearDown() override {
    shell::forget_shown();
    canvas_.close();
    theme::set_dark(false);
    ui::core::ctx.k = 1.0;
  }
  std::vector<uint32_t> pixels() {
    std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
    SDL_RenderReadPixels(shell::g_ren, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), kW * 4);
    return out;
  }
  // Writes straight into the target, past the renderer: only a compose that
  // reaches (x, y) paints over it.
  void mark(int x, int y) { canvas_.at(x, y) = 0xffff00ff; }
  uint32_t at(int x, int y) { return canvas_.at(x, y); }
  shell_test::SoftCanvas canvas_;
};

ui::Sprite disc(float x, float y, float alpha = 0.7f) { return ui::Sprite{2, x, y, 8, 8, 0, 0x30c080, alpha}; }

ui::Tile row(int i, float y) {
  const uint32_t colour = 0xff000000u | (0x3a1f5bu * static_cast<uint32_t>(i + 1) & 0xffffffu);
  return ui::Tile{"row|" + std::to_string(i), {10, y, 80, 12}, [colour](float w, float h) {
                    gfx::fill_rect({1, 1, w - 2, h - 2}, colour);
                  }};
}

// A frame with every kind of record: a list of rows under a clip, a fill, a
// tile, sparks, a turned pill and a counter.
ui::LiveView scene() {
  ui::LiveView v;
  ui::Clipped list;
  list.clip = {10, 10, 80, 50};
  list.under.push_back({{10, 22, 80, 12}, 0x40000000});
  for (int i = 0; i < 6; ++i) list.tiles.push_back(row(i, 8.0f + 12 * i));
  list.over.push_back({{86, 14, 4, 20}, 0xa0000000});
  v.clipped.push_back(list);
  v.fills.push_back({{95, 70, 30, 10}, 0x80ff0000});
  v.tiles.push_back({"badge", {130, 70, 20, 20}, [](float w, float h) { gfx::fill_rect({0, 0, w, h}, 0xff2050d0); }});
  v.sprites.push_back(disc(105, 40));
  v.sprites.push_back(ui::Sprite{0, 40, 80, 30, 5, 30, 0xe0e020, 1});
  v.texts.push_back(ui::core::make_run("12", 20, 62, 18, 12, 0xffffff, gfx::left, true));
  return v;
}

TEST_F(Present, AFrameLikeTheLastIsNeitherComposedNorPresented) {
  ASSERT_EQ(shell::output(), shell::Output::surface);
  const shell::FrameCounts before = shell::frame_counts();
  EXPECT_EQ(shell::show_frame(scene(), true), shell::Shown::whole);
  mark(50, 50);
  EXPECT_EQ(shell::show_frame(scene(), false), shell::Shown::skipped);
  EXPECT_EQ(shell::show_frame(scene(), false), shell::Shown::skipped);
  EXPECT_EQ(at(50, 50), 0xffff00ffu);
  const shell::FrameCounts after = shell::frame_counts();
  EXPECT_EQ(after.whole - before.whole, 1u);
  EXPECT_EQ(after.partial - before.partial, 0u);
  EXPECT_EQ(after.skipped - before.skipped, 2u);
}

TEST_F(Present, ARepaintAScaleOrAThemeChangeComposesTheFrameWhole) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool repainted;
  } cases[] = {
      {"layers repainted", [] {}, true},
      {"device scale", [] { ui::core::ctx.k = 1.25; }, false},
      {"theme", [] { theme::set_dark(true); }, false},
  };
  for (const Case& c : cases) {
    shell::show_frame(scene(), true);
    c.change();
    EXPECT_EQ(shell::show_frame(scene(), c.repainted), shell::Shown::whole) << c.what;
    // Afterwards the same frame is as shown again.
    EXPECT_EQ(shell::show_frame(scene(), false), shell::Shown::skipped) << c.what;
  }
}

TEST_F(Present, OnlyTheAreaWhereSomethingMovedIsComposedAgain) {
  shell::show_frame(scene(), true);
  mark(5, 95);    // far from the spark
  mark(107, 40);  // on its way
  ui::LiveView next = scene();
  next.sprites[0].x += 4;
  EXPECT_EQ(shell::show_frame(std::move(next), false), shell::Shown::partial);
  EXPECT_EQ(at(5, 95), 0xffff00ffu);
  EXPECT_NE(at(107, 40), 0xffff00ffu);
}

TEST_F(Present, PartlyComposedFramesHoldThePixelsOfWholeOnes) {
  struct Case {
    const char* what;
    void (*change)(ui::LiveView&);
  } cases[] = {
      {"spark moved under the overlay", [](ui::LiveView& v) { v.sprites[0].x += 9; }},
      {"spark faded", [](ui::LiveView& v) { v.sprites[0].alpha = 0.2f; }},
      {"pill turned", [](ui::LiveView& v) { v.sprites[1].angle = 75; }},
      {"fill recoloured", [](ui::LiveView& v) { v.fills[0].color = 0x4000ff00; }},
      {"list scrolled by 7",
       [](ui::LiveView& v) {
         for (ui::Tile& t : v.clipped[0].tiles) t.rect.y -= 7;
         v.clipped[0].over[0].rect.y += 3;
       }},
      {"list row hovered", [](ui::LiveView& v) { v.clipped[0].under[0].rect.y = 34; }},
      {"counter counted on", [](ui::LiveView& v) { v.texts[0] = ui::core::make_run("13", 20, 62, 18, 12, 0xffffff, gfx::left, true); }},
      {"spark gone", [](ui::LiveView& v) { v.sprites.erase(v.sprites.begin()); }},
      {"tile added",
       [](ui::LiveView& v) { v.tiles.push_back(ui::Tile{"late", {60, 5, 30, 8}, [](float w, float h) {
                                                         gfx::fill_rect({0, 0, w, h}, 0xc0102030);
                                                       }}); }},
  };
  for (const Case& c : cases) {
    ui::LiveView next = scene();
    c.change(next);
    const ui::LiveView again = next;
    shell::show_frame(scene(), true);
    ASSERT_EQ(shell::show_frame(std::move(next), false), shell::Shown::partial) << c.what;
    const std::vector<uint32_t> partly = pixels();
    ASSERT_EQ(shell::show_frame(again, true), shell::Shown::whole) << c.what;
    const std::vector<uint32_t> whole = pixels();
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      if (partly[i] == whole[i]) continue;
      if (differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << c.what << ": first at (" << first % kW << ", " << first / kW << ")";
  }
}

}  // namespace
