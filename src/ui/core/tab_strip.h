// A row of tabs, each an icon and a label, one of them active. One call
// while a layer is painted: every tab registers its region (hand cursor)
// under its own id, and a click on tab i calls pick(i). The caller keeps
// which tab is active and passes it every time. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/icons.h"

namespace ui::core {

enum class TabLook {
  folder,     // tabs share the strip's width; the active one opens into the body below
  underline,  // tabs at their natural widths from the left; the active one underlined
};

struct TabItem {
  std::string id;  // the tab's hit id
  std::string label;
  Icon icon;
  bool dot = false;  // a green dot at the top right: work running behind the tab
};

// folder: the tabs fill r, a 2-unit gap after each; underline: they run from
// r.x, 6 units apart, whatever r.w. Both are r.h high. An active index
// outside tabs marks none. Returns the x after the last tab and its gap.
float tab_strip(const gfx::Rect& r, const std::vector<TabItem>& tabs, int active,
                const std::function<void(int)>& pick, TabLook look);

}  // namespace ui::core
