// The areas a frame composes again: what counts as unchanged, where changed
// records reach, how areas are joined and kept inside the target.
#include <gtest/gtest.h>

#include <string>

#include "shell/damage.h"

namespace {

constexpr int kW = 400, kH = 300;

ui::Sprite disc(float x, float y, float size = 4) { return ui::Sprite{2, x, y, size, size, 0, 0xffffff, 1}; }

// True when outer holds every pixel of inner.
bool holds(const SDL_Rect& outer, const SDL_Rect& inner) {
  SDL_Rect both;
  return SDL_IntersectRect(&outer, &inner, &both) && SDL_RectEquals(&both, &inner);
}

ui::LiveView with_sprites(std::vector<ui::Sprite> sprites) {
  ui::LiveView v;
  v.sprites = std::move(sprites);
  return v;
}

TEST(ViewDamage, EqualRecordsGiveNoAreaAndAnyFieldChangeGivesOne) {
  ui::LiveView a;
  a.fills.push_back({{10, 10, 20, 20}, 0x80ff0000});
  a.tiles.push_back({"row|1", {0, 40, 100, 20}, [](float, float) {}});
  a.sprites.push_back(disc(50, 50));
  ui::TextRun run;
  run.x = 5, run.y = 100, run.h = 20, run.glyphs = {"4", "2"}, run.xs = {0, 8}, run.ws = {8, 8};
  a.texts.push_back(run);
  ui::Clipped list;
  list.clip = {0, 150, 200, 100};
  list.tiles.push_back({"row|2", {0, 150, 200, 20}, [](float, float) {}});
  a.clipped.push_back(list);

  // A copy paints differently only through its painter, which the key stands for.
  ui::LiveView same = a;
  same.tiles[0].paint = [](float, float) {};
  EXPECT_TRUE(shell::same_view(a, same));
  EXPECT_TRUE(shell::view_damage(a, same, 1, kW, kH).empty());

  struct Case {
    const char* what;
    void (*change)(ui::LiveView&);
  } cases[] = {
      {"fill colour", [](ui::LiveView& v) { v.fills[0].color = 0x8000ff00; }},
      {"tile key", [](ui::LiveView& v) { v.tiles[0].key = "row|1b"; }},
      {"tile moved", [](ui::LiveView& v) { v.tiles[0].rect.y += 1; }},
      {"sprite alpha", [](ui::LiveView& v) { v.sprites[0].alpha = 0.5f; }},
      {"sprite angle", [](ui::LiveView& v) { v.sprites[0].angle = 30; }},
      {"text glyph", [](ui::LiveView& v) { v.texts[0].glyphs[1] = "3"; }},
      {"text colour", [](ui::LiveView& v) { v.texts[0].color = 0xff0000; }},
      {"clipped row scrolled", [](ui::LiveView& v) { v.clipped[0].tiles[0].rect.y -= 4; }},
      {"clipped fill added", [](ui::LiveView& v) { v.clipped[0].over.push_back({{190, 150, 8, 30}, 0xff000000}); }},
      {"sprite added", [](ui::LiveView& v) { v.sprites.push_back(disc(300, 200)); }},
      {"text removed", [](ui::LiveView& v) { v.texts.clear(); }},
  };
  for (const Case& c : cases) {
    ui::LiveView b = a;
    c.change(b);
    EXPECT_FALSE(shell::same_view(a, b)) << c.what;
    EXPECT_FALSE(shell::view_damage(a, b, 1, kW, kH).empty()) << c.what;
  }
}

TEST(ViewDamage, AMovedRecordDamagesWhereItWasAndWhereItIs) {
  const auto d = shell::view_damage(with_sprites({disc(50, 50)}), with_sprites({disc(56, 50)}), 1, kW, kH);
  ASSERT_EQ(d.size(), 1u);  // the two places overlap: one area
  EXPECT_TRUE(holds(d[0], {48, 48, 4, 4}));
  EXPECT_TRUE(holds(d[0], {54, 48, 4, 4}));
  // A change far away stays an area of its own.
  const auto apart =
      shell::view_damage(with_sprites({disc(20, 20)}), with_sprites({disc(20, 20, 6)}), 1, kW, kH);
  const auto two = shell::view_damage(with_sprites({disc(20, 20), disc(380, 280)}),
                                      with_sprites({disc(20, 20, 6), disc(380, 280, 6)}), 1, kW, kH);
  ASSERT_EQ(apart.size(), 1u);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_LT(two[0].w * two[0].h + two[1].w * two[1].h, 40 * 40);
}

TEST(ViewDamage, ManyScatteredChangesBecomeOneAreaHoldingThemAll) {
  std::vector<ui::Sprite> before, after;
  for (int i = 0; i < 9; ++i) {
    before.push_back(disc(20.0f + 40 * i, 20.0f + 30 * i));
    after.push_back(disc(20.0f + 40 * i, 21.0f + 30 * i));
  }
  const auto d = shell::view_damage(with_sprites(before), with_sprites(after), 1, kW, kH);
  static_assert(shell::kMaxDamageRects < 9);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(holds(d[0], {18, 18, 4, 4}));
  EXPECT_TRUE(holds(d[0], {338, 259, 4, 4}));
}

TEST(ViewDamage, AreasStayInsideTheTargetAndAChangeOutsideItIsNone) {
  const auto edge = shell::view_damage(with_sprites({disc(1, 1)}), with_sprites({disc(2, 1)}), 1, kW, kH);
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_GE(edge[0].x, 0);
  EXPECT_GE(edge[0].y, 0);
  EXPECT_TRUE(shell::view_damage(with_sprites({disc(900, 50)}), with_sprites({disc(910, 50)}), 1, kW, kH).empty());
}

TEST(RecordBounds, CoverThePixelsTheCompositorDraws) {
  // At scale 2 a 4-unit disc at (50, 50) covers device pixels 96..104.
  EXPECT_TRUE(holds(shell::bounds(disc(50, 50), 2), {96, 96, 8, 8}));
  // Turned by 45 degrees a 40 x 4 pill reaches about 15.6 units from its
  // centre on both axes.
  const SDL_Rect pill = shell::bounds(ui::Sprite{0, 100, 100, 40, 4, 45, 0xffffff, 1}, 1);
  EXPECT_TRUE(holds(pill, {84, 84, 32, 32}));
  // The compositor draws a fill narrower than a pixel one pixel wide.
  const SDL_Rect thin = shell::bounds(ui::Fill{{10.2f, 5, 0, 10}, 0xff000000}, 1);
  EXPECT_TRUE(holds(thin, {10, 5, 1, 10}));
  // Glyph cells are 6 units wider than measured; a space cell draws nothing.
  ui::TextRun run;
  run.x = 10, run.y = 0, run.h = 20, run.glyphs = {"a", " "}, run.xs = {0, 8}, run.ws = {8, 30};
  const SDL_Rect text = shell::bounds(run, 1);
  EXPECT_TRUE(holds(text, {10, 0, 14, 20}));
  EXPECT_LT(text.x + text.w, 10 + 38);
  run.glyphs = {" ", " "};
  EXPECT_EQ(shell::bounds(run, 1).w, 0);
}

}  // namespace
