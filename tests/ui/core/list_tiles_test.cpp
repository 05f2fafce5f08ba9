// Row tiles: the key's fields and where a row's fill and tiles go, fixed or
// scrolled sideways.
#include "ui/core/list_tiles.h"

#include <gtest/gtest.h>

namespace {

using namespace ui::core;

TEST(ListTilesTest, AKeyIsThePrefixAndEachFieldAfterABar) {
  struct Case {
    std::string key, want;
  } cases[] = {
      // The third empty folder of result 7, marked, widths automatic at 80 and 200.
      {TileKey("e").add(7).add(2).flags({true}).add("80,200").text, "e|7|2|1|80,200"},
      {TileKey("f").add(18446744073709551615u).add(0).flags({false, true}).add("en").text,
       "f|18446744073709551615|0|01|en"},
      {TileKey("curpath").add("").text, "curpath|"},
      {TileKey("g").text, "g"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.want);
}

TEST(ListTilesTest, FixedRowsSpanTheListLessTheBarAndScrolledRowsTheContent) {
  List l;
  l.rect = {100, 200, 600, 300};
  l.hs = {40, 1000, 592};
  EXPECT_EQ(row_band(l, 250, 30).x, 100);
  EXPECT_EQ(row_band(l, 250, 30).w, 592);
  EXPECT_EQ(row_wide(l, 250, 30).x, 60);
  EXPECT_EQ(row_wide(l, 250, 30).w, 1000);
  l.hs = {0, 300, 592};  // narrower content: the tile still fills the band
  EXPECT_EQ(row_wide(l, 250, 30).w, 592);
  EXPECT_EQ(row_wide(l, 250, 30).y, 250);
  EXPECT_EQ(row_wide(l, 250, 30).h, 30);
}

}  // namespace
