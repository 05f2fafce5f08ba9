// Composition on SDL's software renderer, read back pixel by pixel: the two
// cairo layers, the live view's fills, sprites and glyph cells, and the
// texture cache's bounds.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gfx/gfx.h"
#include "i18n/theme.h"
#include "shell/compositor.h"
#include "shell/soft_canvas.h"
#include "shell/state.h"
#include "ui/core/hit.h"

namespace {

constexpr int kW = 64, kH = 48;

// A software renderer drawing into a memory surface, made the shell's.
class Canvas : public ::testing::Test {
 protected:
  void SetUp() override { canvas_.open(kW, kH); }
  // The ui::core context outlives the fixture object, so it is reset and its overlay set to none
  // before another test runs in the same process.
  void TearDown() override {
    canvas_.close();
    ui::core::reset();
    ui::core::ctx.ov = ui::core::Overlay::none;
  }
  // The composed pixel at (x, y) as 0xAARRGGBB.
  uint32_t pixel(int x, int y) {
    uint32_t p = 0;
    SDL_Rect r{x, y, 1, 1};
    // The pitch of 4 bytes is one ARGB8888 pixel, which matches the 1 x 1 rectangle and the single
    // uint32_t it fills.
    SDL_RenderReadPixels(shell::g_ren, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
    return p;
  }
  // Only repaints the two layers; a test still has to call compose() before it reads a pixel.
  void layers(const shell::Painter& base, const shell::Painter& over) {
    shell::repaint_layers(kW, kH, base, over);
  }
  shell_test::SoftCanvas canvas_;
};

// An opaque black base makes blended results easy to predict: each channel is then just the drawn
// colour times its alpha.
bool black(int, int) {
  gfx::fill_rect({0, 0, kW, kH}, 0xff000000);
  return true;
}
// Returning false reports the layer as empty, so compose() leaves it out.
bool nothing(int, int) { return false; }
// The window background of the active palette, as the base layer's body shows it.
bool background(int w, int h) {
  gfx::fill_rect({0, 0, static_cast<float>(w), static_cast<float>(h)}, theme::colors()[0]);
  return true;
}

// Shifts red down from bits 16 to 23, so 0xff1e1e1e gives 0x1e.
int red(uint32_t p) { return (p >> 16) & 0xff; }

TEST_F(Canvas, AHalfWhiteOverlayPixelOverBlackReadsHalfBright) {
  layers(black, [](int, int) {
    gfx::fill_rect({0, 0, kW, kH}, 0x80ffffff);
    return true;
  });
  shell::compose({});
  // Premultiplied 50 % white over black is 0x80; blended twice it would be 0x40.
  EXPECT_NEAR(red(pixel(10, 10)), 0x80, 2);
}

TEST_F(Canvas, ModalShadeOverTheBaseGivesThePaletteValues) {
  // Light: 0xec is 236 and 0x8d is 141, a factor near 0.6, so the shade's alpha is about 0.4.
  // Dark: 0x1e is 30 and 0x0c is 12, a factor of 0.4, so alpha is about 0.6.
  struct Case {
    bool dark;
    int expect;  // background channel x (1 - shade alpha)
  } cases[] = {{false, 0x8d}, {true, 0x0c}};
  for (const Case& c : cases) {
    theme::set_dark(c.dark);
    layers(
        background,
        [](int w, int h) {
          // shade() takes no size, so the layer's size goes into the context first.
          ui::core::ctx.W = static_cast<float>(w);
          ui::core::ctx.H = static_cast<float>(h);
          ui::core::shade();
          return true;
        });
    shell::compose({});
    EXPECT_NEAR(red(pixel(30, 30)), c.expect, 2) << c.dark;
  }
}

TEST_F(Canvas, TheWindowBackgroundComposesUnchangedInEachTheme) {
  for (bool dark : {false, true}) {
    theme::set_dark(dark);
    layers(background, nothing);
    shell::compose({});
    EXPECT_EQ(pixel(5, 5), dark ? 0xff1e1e1eu : 0xffecececu);
    // The far corner, (63, 47), shows that the background reaches the last row and column.
    EXPECT_EQ(pixel(kW - 1, kH - 1), dark ? 0xff1e1e1eu : 0xffecececu);
  }
}

TEST_F(Canvas, AnOverlayWhosePainterReturnsFalseIsNotComposited) {
  layers(black, [](int, int) {
    gfx::fill_rect({0, 0, kW, kH}, 0xffffffff);  // painted, but reported empty
    return false;
  });
  shell::compose({});
  EXPECT_FALSE(shell::g_over.valid);
  // Had the overlay been composited, this pixel would be white.
  EXPECT_EQ(pixel(10, 10), 0xff000000u);
}

TEST_F(Canvas, SpriteAlphaIsClampedToZeroAndOne) {
  struct Case {
    float alpha;
    uint32_t expect;
  } cases[] = {{2.0f, 0xffffffffu}, {-0.5f, 0xff000000u}};
  for (const Case& c : cases) {
    layers(black, nothing);
    ui::LiveView v;
    // The sprite is centred on (32, 24), so the pixel read lies well inside its 20 x 20 area.
    // Alpha 2.0 must act as 1 and give pure white; -0.5 must act as 0 and leave the black base.
    v.sprites.push_back(ui::Sprite{3, 32, 24, 20, 20, 0, 0xffffffff, c.alpha});
    shell::compose(v);
    EXPECT_EQ(pixel(32, 24), c.expect) << c.alpha;
  }
}

TEST_F(Canvas, TheSpaceGlyphCellIsSkipped) {
  layers(black, nothing);
  ui::LiveView v;
  ui::TextRun run;
  run.x = 2;
  run.y = 10;
  run.h = 20;
  run.size = 14;
  run.color = 0xffffffff;
  // glyphs, xs and ws run in parallel, one entry per cell, with xs counted from run.x.
  run.glyphs = {"a", " ", "b"};
  run.xs = {0, 10, 20};
  run.ws = {8, 4, 8};
  v.texts.push_back(run);
  // Starting from an empty cache, the count of 2 can only come from "a" and "b".
  shell::clear_cache();
  shell::compose(v);
  EXPECT_EQ(shell::cache_count(), 2u);
}

TEST_F(Canvas, FillsBlendWithTheirAlpha) {
  layers(black, nothing);
  ui::LiveView v;
  v.fills.push_back(ui::Fill{{0, 0, 20, 20}, 0x80ffffff});
  shell::compose(v);
  EXPECT_NEAR(red(pixel(5, 5)), 0x80, 2);
  // (30, 30) lies outside the 20 x 20 fill and must stay black.
  EXPECT_EQ(pixel(30, 30), 0xff000000u);
}

// The number makes the key unique, so each tile takes its own cache entry; the painter can be
// empty because only entries are counted.
ui::Tile tile(int i, float w = 4, float h = 4) {
  return ui::Tile{"t|" + std::to_string(i), {0, 0, w, h}, [](float, float) {}};
}

TEST_F(Canvas, TheCacheNeverHoldsMoreThanItsBound) {
  ui::LiveView v;
  for (size_t i = 0; i < shell::kCacheMaxTextures; ++i) v.tiles.push_back(tile(static_cast<int>(i)));
  shell::compose(v);
  EXPECT_EQ(shell::cache_count(), shell::kCacheMaxTextures);
  ui::LiveView one;
  // The key must be new for this to test a full cache, so kCacheMaxTextures may not exceed 99999.
  // A count of 1 afterwards means the full cache was emptied, not trimmed by one entry.
  one.tiles.push_back(tile(99999));
  shell::compose(one);
  EXPECT_EQ(shell::cache_count(), 1u);
}

TEST_F(Canvas, ATinyTileBecomesOnePixel) {
  ui::LiveView v;
  bool painted = false;
  // At 0.2 x 0.2 the size would round to zero pixels, yet the painter must run and a texture be
  // kept.
  v.tiles.push_back(ui::Tile{"tiny", {0, 0, 0.2f, 0.2f}, [&](float, float) { painted = true; }});
  shell::compose(v);
  EXPECT_TRUE(painted);
  EXPECT_EQ(shell::cache_count(), 1u);
}

TEST_F(Canvas, TheCacheIsClearedOnAScaleChangeButNotOnAResizeAtTheSameScale) {
  ui::LiveView v;
  v.tiles.push_back(tile(1));
  shell::compose(v);
  ASSERT_EQ(shell::cache_count(), 1u);
  EXPECT_FALSE(shell::apply_device_scale(shell::device_scale(1280, 720, 1280)));
  // 1400 x 720 is wider but no taller, and the scale stays the same, so the cached texture is
  // still usable.
  EXPECT_FALSE(shell::apply_device_scale(shell::device_scale(1400, 720, 1400)));
  EXPECT_EQ(shell::cache_count(), 1u);
  // Twice 1280 x 720 in both directions doubles the scale, and textures made for the old one are
  // dropped.
  EXPECT_TRUE(shell::apply_device_scale(shell::device_scale(2560, 1440, 2560)));
  EXPECT_EQ(shell::cache_count(), 0u);
  EXPECT_DOUBLE_EQ(ui::core::ctx.k, 2.0);
  // A high-density output: twice the pixels per window unit.
  EXPECT_DOUBLE_EQ(shell::device_scale(1280, 720, 2560), 2.0);
}

TEST_F(Canvas, SwitchingTheThemePaintsNewTexturesAndKeepsTheOld) {
  ui::LiveView v;
  v.tiles.push_back(tile(1));
  shell::compose(v);
  theme::set_dark(true);
  shell::compose(v);
  // The dark flag is part of the tile key, so the same tile gets a second entry beside the first.
  EXPECT_EQ(shell::cache_count(), 2u);
}

TEST(CacheKeys, WorkedExamples) {
  // The width 7.5 becomes 13.5 because a glyph cell is 6 units wider than measured; the last
  // argument, 12.5, is written in tenths as 125.
  EXPECT_EQ(shell::glyph_key("7", false, 7.5f, 18, true, 1.25, 12.5f), "g-7-0-13.5x18.0-1-1.2500-125");
  EXPECT_EQ(shell::sprite_key(2, 6, 6, true, 1.0), "sprite-2-6.0x6.0-1-1.0000-0");
  EXPECT_EQ(shell::tile_key("row|4", false, 2.0, 300, 20), "row|4|0|2.0000|300.0x20.0");
  // Never cut, however long the cell.
  const std::string cell(300, 'x');
  // 302 is the two characters of "g-" plus the 300 of the cell.
  EXPECT_EQ(shell::glyph_key(cell, true, 1, 2, false, 1, 10).substr(0, 302), "g-" + cell);
}

}  // namespace
