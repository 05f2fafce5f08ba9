// Pointer and keyboard input of the result list: sorting by a column title,
// the column dividers, marking and opening rows, the row menu, the wheel
// and the scroll keys.
#include <string>
#include <vector>

#include "base/fsops.h"
#include "base/uri.h"
#include "shell/platform.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/list_columns.h"
#include "ui/core/list_menu.h"
#include "ui/core/toast.h"
#include "ui/screens/find/find.h"
#include "ui/screens/find/layout.h"
#include "ui/screens/find/state.h"
#include "ui/screens/regex/regex.h"

namespace ui::core::findui {

namespace {

bool showing() { return g_screen.state == st_result && g_screen.res; }

// Opening goes through the percent-encoding file address, so a "#", "?" or
// "%" in a folder name opens that folder and nothing else.
void open_folder(const std::string& folder) {
  const std::string address = uri::from_path(folder);
  if (!address.empty()) platform::open_uri(address);
}

std::string folder_of(const scan::Found& e) { return e.entry.is_dir ? e.path : fsops::parent(e.path); }

void row_menu(uint32_t index) {
  const scan::Found& e = g_screen.res->found[index];
  const std::string path = e.path, folder = folder_of(e), name = e.entry.name;
  open_row_menu({{"menu.open_folder", Icon::folder, [folder] { open_folder(folder); }},
                 {"menu.copy_path", Icon::copy, [path] { platform::set_clipboard(path); }},
                 {"menu.try_regex", Icon::filter, [name] { regexui::try_name(name, nullptr); }}},
                280);
}

// A press on a column title sorts by it: again on the sorted one flips the
// direction; dates and sizes start with the largest.
void sort_by(float x) {
  const Columns c = cols();
  const float k = x - (g_screen.list.rect.x - g_screen.list.hs.x);
  const int col = k < c.x[col_folder] - 9 ? sort_name : k < c.x[col_date] - 9 ? sort_folder : k < c.x[col_size] ? sort_date : sort_size;
  if (S->find_sort == col) {
    S->find_desc = !S->find_desc;
  } else {
    S->find_sort = col;
    S->find_desc = col == sort_date || col == sort_size;
  }
  g_screen.rows_dirty = true;
  changed();
  ctx.dirty = true;
}

}  // namespace

bool mouse_down(float x, float y, int button, int clicks) {
  Screen& g = g_screen;
  if (!showing()) return false;
  List& l = g.list;
  if (button == button_left) {
    if (list_press_controls(l, cols(), x, y, clicks)) return true;
    if (l.rect.w > 0 && inside(l.head, x, y)) {
      sort_by(x);
      return true;
    }
  }
  fresh_rows();
  const int r = row_at(l, x, y);
  if (r < 0) return false;
  blur_field();
  const uint32_t item = l.rows[static_cast<size_t>(r)].item;
  if (button == button_right) row_menu(item);
  else if (clicks > 1) open_folder(folder_of(g.res->found[item]));
  else g.mark[item] = !g.mark[item];
  ctx.dirty = true;
  return true;
}

bool mouse_move(float x, float) { return list_move(g_screen.list, cols(), x); }

void mouse_up() { list_release(g_screen.list); }

bool over_divider(float x, float y) { return list_over_divider(g_screen.list, cols(), x, y); }

void wheel(float x, float y, float dx, float dy) { list_wheel(g_screen.list, x, y, dx, dy); }

bool key(int k, int mods) { return list_key(g_screen.list, k, mods, {.line = 64, .home_end = true}); }

}  // namespace ui::core::findui
