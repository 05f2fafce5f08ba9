// The result list: the sort and its tie-breaks, sorting by a title press,
// the filter with marks kept, the mark buttons, the cards, the dividers and
// automatic widths, presses on rows, the row menu, wheel and keys, and the
// row tiles' keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakes/platform_fake.h"
#include "find_probe.h"
#include "ui/core/keys.h"
#include "ui/core/list_columns.h"

namespace find_test {
namespace {

// Folder entries and files with equal and distinct keys, in walk order.
std::vector<scan::Found> mixed() {
  return {entry("x/a10", 5, 300), entry("x/a2", 5, 100), entry("y/A2", 9, 100), entry("b", 1, 200),
          entry("x/dir/"), entry("y/a1", 5, 300)};
}

TEST_F(FindTest, EachSortKeyFallsBackToNaturalNamesAndDescendingReversesBoth) {
  struct Case {
    int key;
    bool desc;
    std::vector<std::string> order;
  } cases[] = {
      // a2 and A2 are equal by name: walk order keeps x/a2 first.
      {findui::sort_name, false, {"a1", "a2", "A2", "a10", "b", "dir"}},
      {findui::sort_name, true, {"dir", "b", "a10", "a2", "A2", "a1"}},
      {findui::sort_size, false, {"dir", "b", "a1", "a2", "a10", "A2"}},
      {findui::sort_size, true, {"A2", "a10", "a2", "a1", "b", "dir"}},
      {findui::sort_date, false, {"dir", "a2", "A2", "b", "a1", "a10"}},
      {findui::sort_date, true, {"a10", "a1", "b", "a2", "A2", "dir"}},
      // folders: "" (b), "x", "y"
      {findui::sort_folder, false, {"b", "a2", "a10", "dir", "a1", "A2"}},
  };
  for (const Case& c : cases) {
    s.find_sort = c.key;
    s.find_desc = c.desc;
    show(mixed());
    EXPECT_EQ(names(), c.order) << c.key << " " << c.desc;
  }
}

TEST_F(FindTest, ATitlePressSortsDatesAndSizesLargestFirstAndAgainFlips) {
  show(mixed());
  const ui::core::Columns c = findui::cols();
  struct Step {
    float x;
    int key;
    bool desc;
  } steps[] = {
      {c.x[findui::col_size] + 10, findui::sort_size, true},
      {c.x[findui::col_size] + 10, findui::sort_size, false},
      {c.x[findui::col_date] + 10, findui::sort_date, true},
      {c.x[findui::col_folder] + 10, findui::sort_folder, false},
      {c.x[findui::col_folder] + 10, findui::sort_folder, true},
      {c.x[findui::col_name] + 10, findui::sort_name, false},
      {c.x[findui::col_date] - 2, findui::sort_date, true},  // right of the divider's grab: the date's title
  };
  for (const Step& st : steps) {
    ui::core::ctx.save_at = 0;
    press_title(st.x);
    EXPECT_EQ(s.find_sort, st.key) << st.x;
    EXPECT_EQ(s.find_desc, st.desc) << st.x;
    EXPECT_NE(ui::core::ctx.save_at, 0u);
  }
  EXPECT_EQ(names().front(), "a10");  // rebuilt for the last: newest first
}

TEST_F(FindTest, TheFilterIgnoresCaseAndFolderNamesCountAndKeepsMarks) {
  show({entry("Foto/a.jpg", 10), entry("FOTO.png", 20), entry("x/fotos/b.jpg", 30), entry("other.txt", 40),
        entry("deep/Fotoalbum/"), entry("z.txt", 50)});
  ASSERT_TRUE(press_row(5));  // z.txt, last by name
  EXPECT_EQ(mark_of("z.txt"), 1);
  auto& g = findui::g_screen;
  g.list.scroll = {32, 32};
  type_filter("foto");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.jpg", "b.jpg", "FOTO.png", "Fotoalbum"}));
  EXPECT_EQ(g.list.scroll.target, 0);
  EXPECT_EQ(mark_of("z.txt"), 1);  // hidden, still marked
  // The cards count every found entry.
  EXPECT_EQ(g.folders, 4u);  // /r, /r/Foto, /r/x/fotos and /r/deep, the folder's parent
  EXPECT_EQ(g.total_bytes, 150u);
  click(ids::kMarkAll);
  click(ids::kInvert);
  EXPECT_EQ(std::count(g.mark.begin(), g.mark.end(), 1), 1);  // only z.txt, untouched by both
  click(ids::kInvert);
  EXPECT_EQ(std::count(g.mark.begin(), g.mark.end(), 1), 5);
  EXPECT_EQ(mark_of("other.txt"), 0);
  click(ids::kMarkNone);
  EXPECT_EQ(std::count(g.mark.begin(), g.mark.end(), 1), 0);  // hidden z.txt as well
  type_filter("zzz");
  EXPECT_TRUE(list().rows.empty());
}

TEST_F(FindTest, DividersResizeWithinLimitsAndADoubleClickMakesBothAutomatic) {
  show({entry("a.txt"), entry("b/c.txt")});
  live();
  const auto divider = [&](size_t col) {
    return list().rect.x - list().hs.x + findui::cols().x[col] - 9;
  };
  const float y = list().head.y + list().head.h + 1.5f;  // below the band, within its reach
  const float folder_w = findui::cols().w[findui::col_folder];
  EXPECT_TRUE(findui::over_divider(divider(findui::col_folder), y));
  ASSERT_TRUE(ui::on_mouse_down(divider(findui::col_folder), y, 1, 0, 1));
  ASSERT_TRUE(findui::mouse_move(divider(findui::col_folder) + 100, y));
  EXPECT_FLOAT_EQ(s.find_col_a, findui::cols().x[findui::col_folder] - 18 - 68);
  EXPECT_FLOAT_EQ(s.find_col_b, folder_w);  // frozen at its width in use
  findui::mouse_move(-5000, y);
  EXPECT_FLOAT_EQ(s.find_col_a, 60);
  findui::mouse_move(9000, y);
  EXPECT_FLOAT_EQ(s.find_col_a, 3000);
  findui::mouse_up();
  EXPECT_FALSE(findui::mouse_move(100, y));
  paint();
  ASSERT_TRUE(ui::on_mouse_down(divider(findui::col_date), y, 1, 0, 2));
  EXPECT_EQ(s.find_col_a, 0);
  EXPECT_EQ(s.find_col_b, 0);
}

TEST_F(FindTest, AutomaticWidthsStayWithinTheirLimitsInUse) {
  show({entry("a")});
  EXPECT_FLOAT_EQ(findui::cols().w[findui::col_name], 80);
  EXPECT_FLOAT_EQ(findui::cols().w[findui::col_folder], 80);
  const std::string long_name(400, 'W');
  std::string long_dir;
  for (int i = 0; i < 80; ++i) long_dir += "folder" + std::to_string(i) + "/";
  show({entry(long_dir + long_name)});
  // On screen both give way until Modified and Size are in view.
  const ui::core::Columns fitted = findui::cols();
  EXPECT_FLOAT_EQ(fitted.w[findui::col_name], fitted.w[findui::col_folder]);
  EXPECT_LE(fitted.content, list().rect.w - ui::core::kListBarW);
  // Unpainted, the limits alone hold.
  findui::g_screen.list.rect.w = 0;
  EXPECT_FLOAT_EQ(findui::cols().w[findui::col_name], 900);
  EXPECT_FLOAT_EQ(findui::cols().w[findui::col_folder], 2000);
  show({});
  EXPECT_FLOAT_EQ(findui::cols().w[findui::col_name], 80);
}

TEST_F(FindTest, PressesMarkOpenAndOfferTheMenuOnRowsOnly) {
  show({entry("Alt #1/a b.txt", 3), entry("dir/")});
  // rows: "a b.txt", "dir"
  EXPECT_TRUE(press_row(0));
  EXPECT_EQ(mark_of("a b.txt"), 1);
  // A double click flips on its first press only, then opens the folder.
  EXPECT_TRUE(press_row(0, 1, 2));
  EXPECT_EQ(mark_of("a b.txt"), 1);
  EXPECT_TRUE(press_row(1, 1, 2));
  ASSERT_EQ(fake_platform::opened.size(), 2u);
  EXPECT_EQ(fake_platform::opened[0], "file:///r/Alt%20%231");
  EXPECT_EQ(fake_platform::opened[1], "file:///r/dir");  // a folder opens itself
  // A right press opens the menu and leaves the mark.
  EXPECT_TRUE(press_row(0, 3));
  EXPECT_EQ(ui::core::ctx.ov, ui::core::Overlay::popup);
  EXPECT_EQ(mark_of("a b.txt"), 1);
  click("popup#1");
  EXPECT_EQ(fake_platform::clipboard, "/r/Alt #1/a b.txt");
  EXPECT_TRUE(press_row(1, 3));
  click("popup#0");
  EXPECT_EQ(fake_platform::opened.back(), "file:///r/dir");
  // Below the last row nothing is taken.
  EXPECT_FALSE(press_row(2));
  EXPECT_EQ(mark_of("dir"), 0);
}

TEST_F(FindTest, ScrollKeysMoveTheTargetAndHomeWithShiftIsLeftAlone) {
  std::vector<scan::Found> many;
  for (int i = 0; i < 100; ++i) many.push_back(entry("f" + std::to_string(i)));
  show(many);
  auto& sc = findui::g_screen.list.scroll;
  const float h = list().rect.h;
  struct Case {
    int key, mods;
    bool used;
    float target;
  } cases[] = {
      {ui::key_end, 0, true, 3200},       {ui::key_up, 0, true, 3136},   {ui::key_page_up, 0, true, 3136 - 0.9f * h},
      {ui::key_home, ui::mod_shift, false, 3136 - 0.9f * h}, {ui::key_home, 0, true, 0}, {ui::key_down, 0, true, 64},
      {ui::key_page_down, 0, true, 64 + 0.9f * h},         {'a', 0, false, 64 + 0.9f * h},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findui::key(c.key, c.mods), c.used) << c.key;
    EXPECT_FLOAT_EQ(sc.target, c.target) << c.key;
  }
  // The wheel: 90 per step down the list, sideways 60 per step.
  sc = {0, 0};
  findui::wheel(list().rect.x + 10, list().rect.y + 10, 0, -2);
  EXPECT_FLOAT_EQ(sc.target, 180);
  findui::wheel(0, 0, 0, -2);  // outside
  EXPECT_FLOAT_EQ(sc.target, 180);
  // Without a list on screen no key is used.
  findui::g_screen.state = findui::st_intro;
  paint();
  EXPECT_FALSE(findui::key(ui::key_end, 0));
}

TEST_F(FindTest, RowTilesAreKeyedByResultObjectIndexMarkLanguageAndWidths) {
  show({entry("a.txt"), entry("b.txt")});
  auto& g = findui::g_screen;
  const ui::core::Columns c = findui::cols();
  const std::string widths = ui::core::widths_key(c);
  ui::LiveView v = live();
  ASSERT_EQ(v.clipped.size(), 1u);
  ASSERT_EQ(v.clipped[0].tiles.size(), 2u);
  const std::string id = std::to_string(g.res_id);
  EXPECT_EQ(v.clipped[0].tiles[0].key, "fd|" + id + "|0|0|en|" + widths);
  g.mark[1] = 1;
  v = live();
  EXPECT_EQ(v.clipped[0].tiles[1].key, "fd|" + id + "|1|1|en|" + widths);
  // A copy of the same result (as a pruned one is) gets keys of its own.
  g.res = std::make_shared<scan::Result>(*g.res);
  g.mark.assign(2, 0);
  g.rows_dirty = true;
  paint();
  v = live();
  EXPECT_NE(std::to_string(g.res_id), id);
  EXPECT_EQ(v.clipped[0].tiles[0].key.rfind("fd|" + std::to_string(g.res_id) + "|0|0|", 0), 0u);
}

TEST_F(FindTest, APrunedResultIsNeverReadThroughTheOldRows) {
  show({entry("a.txt"), entry("b.txt"), entry("c.txt")});
  live();
  auto& g = findui::g_screen;
  // As the file actions leave it: a smaller copy, fresh marks, rows dirty,
  // and no paint before the next live frame or press.
  auto pruned = std::make_shared<scan::Result>(*g.res);
  pruned->found.erase(pruned->found.begin());
  g.res = pruned;
  g.mark.assign(2, 0);
  g.rows_dirty = true;
  const ui::LiveView v = live();
  ASSERT_EQ(v.clipped.size(), 1u);
  EXPECT_EQ(v.clipped[0].tiles.size(), 2u);
  g.rows_dirty = true;
  EXPECT_TRUE(ui::on_mouse_down(list().rect.x + 300, row_y(1), 1, 0, 1));
  EXPECT_EQ(g.mark, (std::vector<uint8_t>{0, 1}));
  g.rows_dirty = true;
  click(ids::kMarkAll);
  EXPECT_EQ(g.mark, (std::vector<uint8_t>{1, 1}));
}

TEST_F(FindTest, EmptyResultsAndFilteredOutRowsSayWhy) {
  show({});
  EXPECT_TRUE(list().rows.empty());
  EXPECT_FALSE(findui::over_divider(list().rect.x + 100, list().head.y + 5));
  show({entry("a.txt")});
  type_filter("q");
  EXPECT_TRUE(list().rows.empty());
  EXPECT_TRUE(live().clipped.empty());
}

}  // namespace
}  // namespace find_test
