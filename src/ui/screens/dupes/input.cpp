// Pointer and keyboard input of the result list: what a press on each row
// part does, the row menu, the column dividers, the wheel and the scroll
// keys.
#include <string>
#include <vector>

#include "base/fsops.h"
#include "base/uri.h"
#include "shell/platform.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/list_menu.h"
#include "ui/core/toast.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/rows.h"
#include "ui/screens/dupes/state.h"
#include "ui/screens/regex/regex.h"

namespace ui::core::dupesui {

namespace {

// Opening goes through the percent-encoding file address, so a "#", "?" or
// "%" in a folder name opens that folder and nothing else.
void open_folder(const std::string& folder) {
  const std::string address = uri::from_path(folder);
  if (!address.empty()) platform::open_uri(address);
}

void row_menu(const Row& row) {
  const std::string path = entry_of(row)->path;
  const std::string folder = row.kind == row_empty ? path : fsops::parent(path);
  std::vector<MenuEntry> entries;
  if (row.kind == row_file) {
    const uint32_t group = row.group, item = row.item;
    entries.push_back({"menu.keep_this", Icon::star, [group, item] { g_screen.model.set_keeper(group, item); }});
    entries.push_back({"menu.mark_folder", Icon::check, [folder] { g_screen.model.mark_folder(folder, true); }});
    entries.push_back({"menu.unmark_folder", Icon::cross, [folder] { g_screen.model.mark_folder(folder, false); }});
  }
  entries.push_back({"menu.open_folder", Icon::folder, [folder] { open_folder(folder); }});
  entries.push_back({"menu.copy_path", Icon::copy, [path] { platform::set_clipboard(path); }});
  entries.push_back({"menu.try_regex", Icon::filter, [path] { regexui::try_name(fsops::base(path), nullptr); }});
  open_row_menu(std::move(entries), 260);
}

// hit is a copy: a fold rebuilds the rows and with them the parts.
void press_part(const ListPart hit, int button, int clicks) {
  Screen& g = g_screen;
  const Row row = g.list.rows[hit.row];
  switch (hit.part) {
    case part_check:
      if (button != button_right) g.model.set_group(row.group, g.model.group_marked(row.group) == 0);
      return;
    case part_fold:
      if (button == button_right) return;
      g.collapsed[row.group] = g.collapsed[row.group] ? 0 : 1;
      g.rows_dirty = true;
      rebuild_rows();
      return;
    default: break;
  }
  if (button == button_right) {
    row_menu(row);
    return;
  }
  if (hit.part == part_keeper) {
    g.model.set_keeper(row.group, row.item);
    return;
  }
  switch (row.kind) {
    case row_file:
      if (clicks >= 2) open_folder(fsops::parent(entry_of(row)->path));
      else g.model.toggle(row.item);
      break;
    case row_empty: g.model.toggle_empty(row.item); break;
    default:
      if (clicks >= 2) open_folder(fsops::parent(entry_of(row)->path));
      break;
  }
}

}  // namespace

bool mouse_down(float x, float y, int button, int clicks) {
  Screen& g = g_screen;
  ctx.mx = x;
  ctx.my = y;
  if (button == button_left && list_press_controls(g.list, columns(g.tab), x, y, clicks)) return true;
  const ListPart* hit = part_at(g.list, x, y);
  if (!hit) return false;
  blur_field();
  press_part(*hit, button, clicks);
  ctx.dirty = true;
  return true;
}

int divider_at(float x, float y) { return list_divider_at(g_screen.list, columns(g_screen.tab), x, y); }

bool over_divider(float x, float y) { return list_over_divider(g_screen.list, columns(g_screen.tab), x, y); }

bool mouse_move(float x, float) { return list_move(g_screen.list, columns(g_screen.tab), x); }

void mouse_up() { list_release(g_screen.list); }

bool wheel(float x, float y, float dx, float dy) { return list_wheel(g_screen.list, x, y, dx, dy); }

bool key(int k, int mods) { return list_key(g_screen.list, k, mods, {}); }

}  // namespace ui::core::dupesui
