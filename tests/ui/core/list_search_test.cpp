// The search-in-results field: its width from the room left of it, centred
// in its row, and an edit that reaches the bound text and the callback.
#include "ui/core/list_search.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/core/field.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;

struct ListSearchTest : probe::ToolkitTest {};

TEST_F(ListSearchTest, TheFieldTakesTheRoomUpTo240AndNeedsMoreThan120) {
  probe::Probe p;
  std::string text;
  int edits = 0;
  const gfx::Rect row{100, 50, 600, 34};
  struct Case {
    float x;  // where the row's other content ends
    float w;  // 0: no field
  } cases[] = {{100, 240}, {690 - 240, 240}, {690 - 200, 200}, {690 - 120.5f, 120.5f}, {690 - 120, 0}, {690, 0}};
  for (const Case& c : cases) {
    p.base([&] { list_search_field(row, c.x, "res.search", &text, [&] { ++edits; }); });
    if (c.w == 0) {
      EXPECT_FALSE(p.has("res.search")) << c.x;
      continue;
    }
    ASSERT_TRUE(p.has("res.search")) << c.x;
    const gfx::Rect r = p.box("res.search");
    EXPECT_NEAR(r.w, c.w, 2) << c.x;  // the hit map's grid is 2 units
    EXPECT_NEAR(r.x + r.w, 700, 2) << c.x;
    EXPECT_NEAR(r.y, 52, 2) << c.x;
  }
  p.base([&] { list_search_field(row, 100, "res.search", &text, [&] { ++edits; }); });
  focus_field("res.search");
  field_text("foto");
  EXPECT_EQ(text, "foto");
  EXPECT_EQ(edits, 1);
}

}  // namespace
