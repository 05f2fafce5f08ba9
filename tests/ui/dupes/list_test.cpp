// The result list: press bands by exact x, folding, the keeper band under
// horizontal scroll, divider drags, wheel and keys, the row menu, the live
// rows and their tile keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dupes_probe.h"
#include "fakes/platform_fake.h"
#include "i18n/i18n.h"
#include "ui/core/keys.h"

namespace dupes_test {
namespace {

// The row of the three-copy group's member at rel, with its header's index.
struct BigGroup {
  size_t header;
  uint32_t group;
};

class ListTest : public DupesTest {
 protected:
  void SetUp() override {
    DupesTest::SetUp();
    make_tree();
    search();
  }
  BigGroup big() {
    const auto& g = dupesui::g_screen;
    for (size_t i = 0; i < g.list.rows.size(); ++i)
      if (g.list.rows[i].kind == dupesui::row_header && result().groups[g.list.rows[i].group].members.size() == 3)
        return {i, g.list.rows[i].group};
    ADD_FAILURE();
    return {};
  }
};

TEST_F(ListTest, FileRowBandsToggleAtFiftyOneKeepAtFiftyTwoAndToggleAgainAtSeventySix) {
  const auto& m = dupesui::g_screen.model;
  const uint32_t item = found_of("c/big.bin");
  const size_t row = row_of(dupesui::row_file, item);
  ASSERT_EQ(m.marked[item], 1);
  EXPECT_TRUE(press_row(row, 51));
  EXPECT_EQ(m.marked[item], 0);
  EXPECT_TRUE(press_row(row, 52));
  EXPECT_EQ(m.keeper[big().group], item);
  const uint32_t old_keeper = found_of("d/big.bin");
  EXPECT_EQ(m.marked[old_keeper], 1);
  const uint32_t other = found_of("d/sub/big copy.bin");
  const size_t other_row = row_of(dupesui::row_file, other);
  const uint8_t before = m.marked[other];
  EXPECT_TRUE(press_row(other_row, 76));
  EXPECT_NE(m.marked[other], before);
  // A right press on the keeper mark opens the row menu and keeps the keeper.
  EXPECT_TRUE(press_row(other_row, 60, 3));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  EXPECT_EQ(m.keeper[big().group], item);
}

TEST_F(ListTest, HeaderCheckBoxBandMarksOrUnmarksTheGroupAndElsewhereFolds) {
  auto& g = dupesui::g_screen;
  const BigGroup b = big();
  // Two of two non-kept members marked: a press unmarks all, the next marks all.
  EXPECT_TRUE(press_row(b.header, 22));
  EXPECT_EQ(g.model.group_marked(b.group), 0u);
  EXPECT_TRUE(press_row(b.header, 49));
  EXPECT_EQ(g.model.group_marked(b.group), 2u);
  // Just outside the band: folding, rebuilt at once, no gap after the group.
  const size_t rows = g.list.rows.size();
  EXPECT_TRUE(press_row(b.header, 50));
  EXPECT_EQ(g.collapsed[b.group], 1);
  EXPECT_EQ(g.list.rows.size(), rows - 3);
  EXPECT_TRUE(press_row(b.header, 21));
  EXPECT_EQ(g.list.rows.size(), rows);
  // A right press on a header is taken and does nothing.
  EXPECT_TRUE(press_row(b.header, 30, 3));
  EXPECT_EQ(g.model.group_marked(b.group), 2u);
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::none);
}

TEST_F(ListTest, WithTheListScrolledSidewaysFileBandsMoveAndHeaderBandsStay) {
  auto& g = dupesui::g_screen;
  s.dup_col_a = 900;  // wide enough to scroll sideways
  paint();
  ASSERT_GT(g.list.hs.content, g.list.hs.view + 100);
  g.list.hs.x = 100;
  const uint32_t item = found_of("c/big.bin");
  const size_t row = row_of(dupesui::row_file, item);
  // The keeper band now lies at -48..-24: a press at 52 toggles the mark.
  EXPECT_TRUE(press_row(row, 52));
  EXPECT_EQ(g.model.marked[item], 0);
  EXPECT_NE(g.model.keeper[big().group], item);
  EXPECT_EQ(g.list.hs.x, 100);
  // The header's check box band stays at 22..50.
  EXPECT_TRUE(press_row(big().header, 30));
  EXPECT_EQ(g.model.group_marked(big().group), 0u);
}

TEST_F(ListTest, PressesOnTheGapOrBelowTheRowsAreNotTaken) {
  const auto& g = dupesui::g_screen;
  const dupesui::Row& last = g.list.rows[big().header + 3];
  live();
  // The last member's bottom line is its own; 3 below it, in the gap, nothing is.
  const float bottom = g.list.rect.y + last.y + last.h;
  EXPECT_TRUE(dupesui::mouse_down(g.list.rect.x + 100, bottom - 1, 1, 1));
  EXPECT_FALSE(dupesui::mouse_down(g.list.rect.x + 100, bottom + 3, 1, 1));
  EXPECT_FALSE(dupesui::mouse_down(g.list.rect.x + 100, g.list.rect.y + g.list.rows_h + 20, 1, 1));
  EXPECT_FALSE(dupesui::mouse_down(g.list.rect.x - 3, row_y(1), 1, 1));
}

TEST_F(ListTest, WhereARowWasDrawnNothingIsTakenOnceTheScanningPanelReplacesTheList) {
  const auto& g = dupesui::g_screen;
  const uint32_t item = found_of("a/note.txt");
  const size_t row = row_of(dupesui::row_file, item);
  live();
  const float x = g.list.rect.x + 200, y = row_y(row);
  const uint8_t before = g.model.marked[item];
  dupesui::start_search(false);
  paint();
  ASSERT_EQ(g.state, dupesui::st_scanning);
  EXPECT_FALSE(dupesui::mouse_down(x, y, 1, 1));
  EXPECT_EQ(g.model.marked[item], before);
}

TEST_F(ListTest, ADoubleClickTogglesOnceAndOpensTheFolderPercentEncoded) {
  const uint32_t item = found_of("d/sub/big copy.bin");
  const size_t row = row_of(dupesui::row_file, item);
  const uint8_t before = dupesui::g_screen.model.marked[item];
  press_row(row, 200, 1, 1);
  press_row(row, 200, 1, 2);
  EXPECT_NE(dupesui::g_screen.model.marked[item], before);
  ASSERT_EQ(fake_platform::opened.size(), 1u);
  EXPECT_EQ(fake_platform::opened[0], "file://" + tree.path() + "/d/sub");
}

TEST_F(ListTest, TheRowMenuOpensTheFolderAsAFileAddressAndCopiesThePath) {
  // A folder name that would change what an unescaped address names.
  testing_support::write_file(tree.at("x #1?/note.txt"), "hello");
  search();
  const uint32_t item = found_of("x #1?/note.txt");
  const size_t row = row_of(dupesui::row_file, item);
  EXPECT_TRUE(press_row(row, 200, 3));
  ASSERT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  EXPECT_EQ(ui::core::popup_state().items.size(), 6u);
  click("popup#3");  // open folder
  ASSERT_EQ(fake_platform::opened.size(), 1u);
  EXPECT_EQ(fake_platform::opened[0], "file://" + tree.path() + "/x%20%231%3F");
  press_row(row, 200, 3);
  click("popup#4");  // copy path
  EXPECT_EQ(fake_platform::clipboard, tree.at("x #1?/note.txt"));
  press_row(row, 200, 3);
  click("popup#0");  // keep this
  EXPECT_EQ(dupesui::g_screen.model.keeper[dupesui::g_screen.list.rows[row].group], item);
}

TEST_F(ListTest, TheEmptyFolderMenuHasThreeEntriesAndOpensTheFolderItself) {
  click(ids::tab(1));
  const auto& g = dupesui::g_screen;
  ASSERT_EQ(g.list.rows.size(), 2u);
  EXPECT_TRUE(press_row(0, 200, 3));
  EXPECT_EQ(ui::core::popup_state().items.size(), 3u);
  click("popup#0");
  ASSERT_EQ(fake_platform::opened.size(), 1u);
  EXPECT_EQ(fake_platform::opened[0], "file://" + tree.path() + "/e1");
  // A double click on an empty folder toggles it twice.
  const uint8_t before = g.model.empty_marked[0];
  press_row(0, 200, 1, 1);
  press_row(0, 200, 1, 2);
  EXPECT_EQ(g.model.empty_marked[0], before);
}

TEST_F(ListTest, DraggingADividerStoresBothWidthsClampsAndADoubleClickClearsThem) {
  const auto& g = dupesui::g_screen;
  const ui::core::Columns c = dupesui::columns(dupesui::tab_dupes);
  const float dx = g.list.rect.x + c.x[dupesui::col_folder] - 9, hy = g.list.rect.y - 12;
  EXPECT_EQ(dupesui::divider_at(dx, hy), 1);
  EXPECT_EQ(dupesui::divider_at(dx + 6, hy), 0);
  EXPECT_EQ(dupesui::divider_at(g.list.rect.x + c.x[dupesui::col_modified] - 9, hy), 2);
  EXPECT_TRUE(dupesui::mouse_down(dx, hy, 1, 1));
  EXPECT_TRUE(dupesui::over_divider(0, 0));
  EXPECT_TRUE(dupesui::mouse_move(dx + 40, hy));
  EXPECT_FLOAT_EQ(s.dup_col_a, c.w[dupesui::col_name] + 40);
  EXPECT_FLOAT_EQ(s.dup_col_b, c.w[dupesui::col_folder]);
  dupesui::mouse_move(-5000, hy);
  EXPECT_FLOAT_EQ(s.dup_col_a, 60);
  dupesui::mouse_move(9000, hy);
  EXPECT_FLOAT_EQ(s.dup_col_a, 3000);
  dupesui::mouse_up();
  EXPECT_FALSE(dupesui::mouse_move(dx, hy));
  paint();
  const ui::core::Columns now = dupesui::columns(dupesui::tab_dupes);
  EXPECT_TRUE(dupesui::mouse_down(g.list.rect.x + now.x[dupesui::col_folder] - 9, hy, 1, 2));
  EXPECT_EQ(s.dup_col_a, 0);
  EXPECT_EQ(s.dup_col_b, 0);
  EXPECT_EQ(g.list.drag, 0);
}

TEST_F(ListTest, AutomaticNameWidthsAreClampedIntoTheNameEnd) {
  auto& g = dupesui::g_screen;
  // A list 0 wide (before its first paint) fits nothing; one 1000 wide
  // makes a long name give way until Folder, Modified and Size are in view:
  // 1000 less the bar 8, trailing 12, Size 84, Modified 128, Folder 100 + 18.
  g.wdir = 100;
  struct Case {
    float wname;
    int tab;
    float list_w;
    float end;
  } cases[] = {{50, 0, 0, 180},     {50, 1, 0, 166},     {5000, 0, 0, 1000},
               {5000, 2, 0, 986},   {5000, 0, 1000, 650}};
  for (const Case& c : cases) {
    g.wname = c.wname;
    g.list.rect.w = c.list_w;
    EXPECT_FLOAT_EQ(dupesui::columns(c.tab).x[dupesui::col_folder], c.end) << c.wname << " tab " << c.tab;
  }
}

TEST_F(ListTest, FoldingEveryGroupKeepsTheAutomaticWidths) {
  auto& g = dupesui::g_screen;
  const float name = g.wname, folder = g.wdir;
  ASSERT_GT(name, 80);
  click(ids::kFold);
  paint();
  for (const dupesui::Row& row : g.list.rows) ASSERT_EQ(row.kind, dupesui::row_header);
  EXPECT_FLOAT_EQ(g.wname, name);
  EXPECT_FLOAT_EQ(g.wdir, folder);
}

TEST_F(ListTest, WheelAndKeysMoveTheScrollTarget) {
  auto& g = dupesui::g_screen;
  const float x = g.list.rect.x + 50, y = g.list.rect.y + 50;
  EXPECT_FALSE(dupesui::wheel(g.list.rect.x - 10, y, 0, -1));
  EXPECT_TRUE(dupesui::wheel(x, y, 0, -1));
  EXPECT_FLOAT_EQ(g.list.scroll.target, 90);
  s.dup_col_a = 900;
  paint();
  EXPECT_TRUE(dupesui::wheel(x, y, 1, -1));  // sideways only
  EXPECT_FLOAT_EQ(g.list.hs.x, 60);
  EXPECT_FLOAT_EQ(g.list.scroll.target, 90);
  struct Case {
    int key, mods;
    bool handled;
    float target;
  } cases[] = {{ui::key_down, 0, true, 150},    {ui::key_up, 0, true, 90},
               {ui::key_home, ui::mod_shift, false, 90}, {ui::key_home, 0, true, 0},
               {ui::key_end, 0, true, g.list.rows_h}, {ui::key_page_up, 0, true, g.list.rows_h - 0.9f * g.list.rect.h},
               {'a', 0, false, g.list.rows_h - 0.9f * g.list.rect.h}};
  for (const Case& c : cases) {
    EXPECT_EQ(dupesui::key(c.key, c.mods), c.handled) << c.key;
    EXPECT_FLOAT_EQ(g.list.scroll.target, c.target) << c.key;
  }
}

TEST_F(ListTest, LiveRowsAreTilesKeyedByResultIndexAndFlagsNeverByHoverOrScroll) {
  auto& g = dupesui::g_screen;
  ui::LiveView v = live();
  ASSERT_EQ(v.clipped.size(), 1u);
  const auto& tiles = v.clipped[0].tiles;
  ASSERT_EQ(tiles.size(), g.list.rows.size());
  const std::string res = std::to_string(g.res_id);
  EXPECT_EQ(tiles[0].key.rfind("g|" + res + "|", 0), 0u) << tiles[0].key;
  EXPECT_EQ(tiles[1].key.rfind("f|" + res + "|", 0), 0u) << tiles[1].key;
  // Hovering changes a fill, never a key.
  ui::core::ctx.mx = g.list.rect.x + 100;
  ui::core::ctx.my = row_y(1);
  ui::LiveView hovered = live();
  for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(hovered.clipped[0].tiles[i].key, tiles[i].key);
  // A new result never reuses a key of the old one.
  search();
  ui::LiveView again = live();
  for (const auto& t : again.clipped[0].tiles)
    for (const auto& old : tiles) EXPECT_NE(t.key, old.key);
  // A language change gives headers and files new keys; empty folders keep theirs.
  click(ids::tab(1));
  const std::string empty_key = live().clipped[0].tiles[0].key;
  i18n::set_language("de");
  EXPECT_EQ(live().clipped[0].tiles[0].key, empty_key);
  i18n::set_language("en");
}

TEST_F(ListTest, TheDividerDragRekeysFileTilesButNotHeaders) {
  const ui::LiveView before = live();
  s.dup_col_a = 333;
  const ui::LiveView after = live();
  EXPECT_EQ(after.clipped[0].tiles[0].key, before.clipped[0].tiles[0].key);
  EXPECT_NE(after.clipped[0].tiles[1].key, before.clipped[0].tiles[1].key);
  EXPECT_NE(after.clipped[0].tiles[1].key.find("|333,"), std::string::npos);
}

TEST_F(ListTest, TheScanningViewSpinsWhileWalkingAndShowsPercentOnceBytesAreRead) {
  auto& g = dupesui::g_screen;
  g.state = dupesui::st_scanning;
  g.area = kArea;
  g.prog = {};
  g.prog.phase = scan::walk;
  g.prog.hits = 1234;
  ui::LiveView v = live();
  EXPECT_EQ(v.sprites.size(), 72u + 60u);
  ASSERT_GE(v.texts.size(), 2u);
  std::string big;
  for (const auto& c : v.texts[0].glyphs) big += c;
  EXPECT_EQ(big, "1234");
  g.prog.phase = scan::full;
  g.prog.bytes_total = 1000;
  g.prog.bytes_done = 500;
  g.prog.rate = 100;  // 5 s left
  v = live();
  big.clear();
  for (const auto& c : v.texts[0].glyphs) big += c;
  EXPECT_EQ(big, "50 %");
  std::string small;
  for (const auto& c : v.texts[1].glyphs) small += c;
  EXPECT_NE(small.find("5"), std::string::npos) << small;
  EXPECT_EQ(v.tiles.size(), 1u);
  EXPECT_EQ(v.tiles[0].key.rfind("curpath|", 0), 0u);
}

}  // namespace
}  // namespace dupes_test

namespace dupes_test {
namespace {

// The live fills under the rows painted over the base as the compositor
// blends them; the pixel read near the right end of row i, clear of text.
uint32_t row_fill_px(DupesTest& t, size_t i, bool hovered) {
  auto& g = dupesui::g_screen;
  ui::core::ctx.mx = hovered ? g.list.rect.x + 40 : -100;
  ui::core::ctx.my = hovered ? t.row_y(i) : -100;
  const ui::LiveView v = t.live();
  t.p.base([&] {
    dupesui::draw_base(kArea);
    for (const ui::Fill& f : v.clipped[0].under) gfx::fill_rect(f.rect, f.color);
  });
  return t.p.px(g.list.rect.x + g.list.rect.w - 40, t.row_y(i));
}

int channel_gap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift : {0, 8, 16}) gap = std::max(gap, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
  return gap;
}

// Straight-alpha colour c laid over the opaque pixel under.
uint32_t over(uint32_t under, uint32_t c) {
  const float a = float(c >> 24) / 255.f;
  uint32_t out = 0xff000000u;
  for (int shift : {0, 8, 16}) {
    const float v = float((c >> shift) & 255) * a + float((under >> shift) & 255) * (1 - a);
    out |= uint32_t(std::lround(v)) << shift;
  }
  return out;
}

uint32_t alpha(uint32_t c, float a) { return (c & 0xffffffu) | (uint32_t(std::lround(a * 255)) << 24); }

// Headers and empty folders show the hover colour alone; a kept or marked
// file mixes its own tint 80 % towards it.
TEST_F(ListTest, AHoveredRowIsFilledWithTheHoverColourInBothThemes) {
  auto& g = dupesui::g_screen;
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    theme::set_dark(dark);
    click(ids::tab(0));
    const uint32_t hover = theme::colors()[23];
    EXPECT_EQ(row_fill_px(*this, 0, true), hover | 0xff000000u);
    for (size_t row = 1; row < g.list.rows.size() && g.list.rows[row].kind == dupesui::row_file; ++row) {
      SCOPED_TRACE(row);
      const uint32_t it = g.list.rows[row].item;
      const bool keeper = g.model.keeper[g.list.rows[row].group] == it;
      ASSERT_TRUE(keeper || g.model.marked[it]);
      const uint32_t tint = keeper ? alpha(ui::core::keep_color(), dark ? 0.10f : 0.08f)
                                   : alpha(ui::core::mark_color(), dark ? 0.08f : 0.06f);
      // The bare list under the row: the base alone.
      p.base([] { dupesui::draw_base(kArea); });
      const uint32_t bare = p.px(g.list.rect.x + g.list.rect.w - 40, row_y(row));
      EXPECT_LE(channel_gap(row_fill_px(*this, row, false), over(bare, tint)), 2);
      EXPECT_LE(channel_gap(row_fill_px(*this, row, true), over(bare, theme::mix(tint, hover, 0.8f))), 2);
    }
    click(ids::tab(1));
    EXPECT_EQ(row_fill_px(*this, 0, true), hover | 0xff000000u);
  }
  theme::set_dark(false);
}

}  // namespace
}  // namespace dupes_test
