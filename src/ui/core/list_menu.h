// The menu a right press opens on a list row: labelled entries with icons,
// each running its action when picked. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "ui/core/icons.h"

namespace ui::core {

struct MenuEntry {
  const char* key;  // translation key of the label
  Icon icon;
  std::function<void()> action;  // holds copies of what it needs: the rows may change meanwhile
};

// Opens the entries as a popup at the pointer, at least min_w wide, with
// nothing selected; a pick runs its entry's action and marks dirty.
void open_row_menu(std::vector<MenuEntry> entries, float min_w);

}  // namespace ui::core
