/*
 * Splits menu entries into the parallel lists a popup takes and runs the action at the picked
 * index. One loop fills all three lists, so an index means the same entry in each.
 */
#include "ui/core/list_menu.h"

#include <string>

#include "i18n/i18n.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"

namespace ui::core {

void open_row_menu(std::vector<MenuEntry> entries, float min_w) {
  std::vector<std::string> labels;
  std::vector<int> icons;
  std::vector<std::function<void()>> actions;
  for (MenuEntry& e : entries) {
    labels.emplace_back(i18n::T(e.key));
    icons.push_back(static_cast<int>(e.icon));
    actions.push_back(std::move(e.action));
  }
  open_popup({ctx.mx, ctx.my, 1, 1}, labels, -1,
             [actions](int k) {
               // An index outside the entries runs nothing and requests no repaint.
               if (k < 0 || k >= static_cast<int>(actions.size())) return;
               actions[static_cast<size_t>(k)]();
               ctx.dirty = true;
             },
             min_w, icons);
}

}  // namespace ui::core
