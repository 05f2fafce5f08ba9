// Pointer and keyboard input of the list: a click takes a row out of the
// renaming or back in, a double click opens its folder, the right button
// opens the row menu; the column dividers, the wheel and the scroll keys.
#include <string>
#include <vector>

#include "base/uri.h"
#include "shell/platform.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/list_columns.h"
#include "ui/core/list_menu.h"
#include "ui/screens/regex/regex.h"
#include "ui/screens/rename/layout.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/rules.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {

namespace {

// Through the percent-encoding file address, so a "#", "?" or "%" in a
// folder name opens that folder and nothing else.
void open_folder(const std::string& folder) {
  const std::string address = uri::from_path(folder);
  if (!address.empty()) platform::open_uri(address);
}

// The first enabled regular-expression find-and-replace rule with a find
// text, if there is one.
const renamer::Rule* regex_rule() {
  for (const renamer::Rule& r : S->rule)
    if (r.enabled && r.type == renamer::replace && r.regex && !r.text.empty()) return &r;
  return nullptr;
}

void row_menu(const renamer::Item& it) {
  const std::string path = it.path, folder = it.dir, name = it.name;
  const renamer::Rule* found = regex_rule();
  const bool with_rule = found != nullptr;
  const renamer::Rule rule = found ? *found : renamer::Rule{};
  std::vector<MenuEntry> entries;
  entries.push_back({"menu.open_folder", Icon::folder, [folder] { open_folder(folder); }});
  entries.push_back({"menu.copy_path", Icon::copy, [path] { platform::set_clipboard(path); }});
  entries.push_back({"menu.try_regex", Icon::filter,
                     [name, rule, with_rule] { regexui::try_name(name, with_rule ? &rule : nullptr); }});
  open_row_menu(std::move(entries), 280);
}

bool press_row(float x, float y, int button, int clicks) {
  Screen& g = g_screen;
  const int row = row_at(g.table, x, y);
  if (row < 0) return false;
  blur_field();
  renamer::Item& it = g.items[g.table.rows[static_cast<size_t>(row)].item];
  if (button == button_right) row_menu(it);
  else if (clicks > 1) open_folder(it.dir);
  else {
    it.excluded = it.excluded ? 0 : 1;
    recompute();
  }
  ctx.dirty = true;
  return true;
}

}  // namespace

bool mouse_down(float x, float y, int button, int clicks) {
  Screen& g = g_screen;
  ctx.mx = x;
  ctx.my = y;
  if (button == button_left && list_press_controls(g.table, columns(), x, y, clicks)) return true;
  return press_row(x, y, button, clicks);
}

bool mouse_move(float x, float) { return list_move(g_screen.table, columns(), x); }

void mouse_up() { list_release(g_screen.table); }

int divider_at(float x, float y) { return list_divider_at(g_screen.table, columns(), x, y); }

bool over_divider(float x, float y) { return list_over_divider(g_screen.table, columns(), x, y); }

void wheel(float x, float y, float dx, float dy) {
  if (rules_wheel(x, y, dy)) return;
  list_wheel(g_screen.table, x, y, dx, dy);
}

bool key(int k, int mods) { return list_key(g_screen.table, k, mods, {.line = 60, .home_end = false}); }

}  // namespace ui::core::renameui
