// The row menu: labels and icons in entry order at the pointer, nothing
// selected, and a pick runs that entry's action once.
#include "ui/core/list_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "widget_probe.h"

namespace {

using namespace ui::core;

struct ListMenuTest : probe::ToolkitTest {};

TEST_F(ListMenuTest, EntriesOpenAtThePointerAndAPickRunsItsAction) {
  std::vector<std::string> ran;
  ctx.mx = 300;
  ctx.my = 400;
  open_row_menu({{"menu.open_folder", Icon::folder, [&] { ran.push_back("open"); }},
                 {"menu.copy_path", Icon::copy, [&] { ran.push_back("copy"); }}},
                280);
  ASSERT_EQ(ctx.ov, Overlay::popup);
  const Popup& pop = popup_state();
  ASSERT_EQ(pop.items.size(), 2u);
  EXPECT_EQ(pop.items[0], i18n::T("menu.open_folder"));
  EXPECT_EQ(pop.items[1], i18n::T("menu.copy_path"));
  EXPECT_EQ(pop.icons, (std::vector<int>{static_cast<int>(Icon::folder), static_cast<int>(Icon::copy)}));
  EXPECT_EQ(pop.selected, -1);
  EXPECT_EQ(pop.width, 280);
  EXPECT_EQ(pop.anchor.x, 300);
  EXPECT_EQ(pop.anchor.y, 400);
  ctx.dirty = false;
  pop.pick(1);
  EXPECT_EQ(ran, std::vector<std::string>{"copy"});
  EXPECT_TRUE(ctx.dirty);
  pop.pick(2);  // past the end: nothing
  pop.pick(-1);
  EXPECT_EQ(ran.size(), 1u);
}

}  // namespace
