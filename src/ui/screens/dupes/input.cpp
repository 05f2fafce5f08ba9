// Pointer and keyboard input of the result list: press bands per row kind,
// the row menu, the column dividers, the wheel and the scroll keys.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "base/uri.h"
#include "i18n/i18n.h"
#include "shell/platform.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/keys.h"
#include "ui/core/toast.h"
#include "ui/screens/dupes/dupes.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/state.h"
#include "ui/screens/regex/regex.h"

namespace ui::core::dupesui {

namespace {

// Opening goes through the percent-encoding file address, so a "#", "?" or
// "%" in a folder name opens that folder and nothing else.
void open_folder(const std::string& folder) {
  // An empty address means the path could not be turned into one, and nothing is opened.
  const std::string address = uri::from_path(folder);
  if (!address.empty()) platform::open_uri(address);
}

// The row's kind decides which list its item number belongs to. Group headers have no path and
// would fall into the hits branch; press_row deals with them before calling this.
std::string row_path(const Row& row) {
  const Screen& g = g_screen;
  switch (row.kind) {
    case row_file: return g.model.result->found[row.item].path;
    case row_empty: return g.model.result->empty_dirs[row.item].path;
    default: return g.hits->found[row.item].path;
  }
}

void row_menu(const Row& row) {
  struct Entry {
    const char* key;
    Icon icon;
    std::function<void()> fn;
  };
  // The menu's closures run later, when the rows may have been rebuilt, so they capture copies of
  // the path, folder and numbers instead of the row.
  const std::string path = row_path(row);
  // An empty-folder row is itself the folder to open; for files it is the parent.
  const std::string folder = row.kind == row_empty ? path : fsops::parent(path);
  std::vector<Entry> entries;
  if (row.kind == row_file) {
    const uint32_t group = row.group, item = row.item;
    entries.push_back({"menu.keep_this", Icon::star, [group, item] { g_screen.model.set_keeper(group, item); }});
    entries.push_back({"menu.mark_folder", Icon::check, [folder] { g_screen.model.mark_folder(folder, true); }});
    entries.push_back({"menu.unmark_folder", Icon::cross, [folder] { g_screen.model.mark_folder(folder, false); }});
  }
  entries.push_back({"menu.open_folder", Icon::folder, [folder] { open_folder(folder); }});
  entries.push_back({"menu.copy_path", Icon::copy, [path] { platform::set_clipboard(path); }});
  entries.push_back({"menu.try_regex", Icon::filter, [path] { regexui::try_name(fsops::base(path), nullptr); }});
  std::vector<std::string> labels;
  std::vector<int> icons;
  std::vector<std::function<void()>> actions;
  // Split into parallel lists in the same order, so the index the popup returns selects the
  // matching action.
  for (Entry& e : entries) {
    labels.emplace_back(i18n::T(e.key));
    icons.push_back(static_cast<int>(e.icon));
    actions.push_back(std::move(e.fn));
  }
  open_popup({ctx.mx, ctx.my, 1, 1}, labels, -1,
             [actions](int k) {
               if (k < 0 || k >= static_cast<int>(actions.size())) return;
               actions[static_cast<size_t>(k)]();
               ctx.dirty = true;
             },
             260, icons);
}

void press_row(int i, int button, int clicks) {
  Screen& g = g_screen;
  // A copy, because rebuild_rows below replaces the contents of g.rows.
  const Row row = g.rows[static_cast<size_t>(i)];
  const float lx = ctx.mx - g.list.x;
  if (row.kind == row_header) {
    if (button == button_right) return;
    // The header's check band is tested without the horizontal offset, while the keeper band of a
    // file row is tested with it. With hs.x at 40, a press 50 px into the list is 50 for a header
    // but 90 for a file row.
    if (lx >= kGroupCheckX0 && lx < kGroupCheckX1) {
      // A group with any mark is cleared; only one without marks gets marked.
      g.model.set_group(row.group, g.model.group_marked(row.group) == 0);
    } else {
      g.collapsed[row.group] = g.collapsed[row.group] ? 0 : 1;
      g.rows_dirty = true;
      rebuild_rows();
    }
    return;
  }
  if (button == button_right) {
    row_menu(row);
    return;
  }
  const float cx = lx + g.hs.x;
  switch (row.kind) {
    case row_file:
      if (cx >= kKeeperX0 && cx < kKeeperX1) g.model.set_keeper(row.group, row.item);
      else if (clicks >= 2) open_folder(fsops::parent(row_path(row)));
      else g.model.toggle(row.item);
      break;
    case row_empty: g.model.toggle_empty(row.item); break;
    default:
      if (clicks >= 2) open_folder(fsops::parent(row_path(row)));
      break;
  }
}

}  // namespace

// The horizontal scroll bar is asked first, then the column dividers, then the rows; the first to
// accept the press ends the call. The pointer position is stored up front because press_row and
// the row menu read it from ctx.
bool mouse_down(float x, float y, int button, int clicks) {
  Screen& g = g_screen;
  ctx.mx = x;
  ctx.my = y;
  if (button == button_left && g.hs.press(x, y, g.list)) {
    ctx.dirty = true;
    return true;
  }
  if (button == button_left) {
    if (const int d = divider_at(x, y); d != 0) {
      if (clicks > 1) {
        // A double click on either divider drops both custom widths; mouse_move treats 0 as not
        // set.
        S->dup_col_a = S->dup_col_b = 0;
        changed();
        ctx.dirty = true;
      } else {
        g.drag = d;
      }
      return true;
    }
  }
  const int i = row_at(x, y);
  if (i < 0) return false;
  blur_field();
  press_row(i, button, clicks);
  ctx.dirty = true;
  return true;
}

// Returns 1 for the divider after the name column, 2 for the one after the folder column and 0 for
// none, the numbering g.drag uses. The strip lies 24 to 2 px above the list.
int divider_at(float x, float y) {
  const Screen& g = g_screen;
  if (g.list.w <= 0 || g.rows.empty()) return 0;
  if (y < g.list.y - 24 || y > g.list.y - 2) return 0;
  const Columns c = columns(g.tab);
  const float base = g.list.x - g.hs.x;
  if (std::abs(x - (base + c.name_end - 9)) < 6) return 1;
  if (std::abs(x - (base + c.modified - 9)) < 6) return 2;
  return 0;
}

// During a drag this holds wherever the pointer is.
bool over_divider(float x, float y) { return g_screen.drag != 0 || divider_at(x, y) != 0; }

bool mouse_move(float x, float) {
  Screen& g = g_screen;
  if (g.hs.move(x, g.list)) return true;
  if (g.drag == 0) return false;
  const Columns c = columns(g.tab);
  // Pointer position in unscrolled column coordinates. The divider sits at name_end - 9, so
  // holding it exactly there gives a name width of name_end - 18 - indent, the same formula as the
  // fallback below, and the column does not jump when grabbed.
  const float xr = x - (g.list.x - g.hs.x) - 9;
  if (g.drag == 1) {
    S->dup_col_a = std::clamp(xr - c.indent, kColMin, kColMax);
    // The first drag also fixes the other column at its current width, so that both widths are set
    // from then on.
    if (S->dup_col_b <= 0) S->dup_col_b = c.dir_w;
  } else {
    S->dup_col_b = std::clamp(xr - c.name_end, kColMin, kColMax);
    if (S->dup_col_a <= 0) S->dup_col_a = c.name_end - 18 - c.indent;
  }
  changed();
  ctx.dirty = true;
  return true;
}

void mouse_up() {
  g_screen.drag = 0;
  g_screen.hs.drag = 0;
}

bool wheel(float x, float y, float dx, float dy) {
  Screen& g = g_screen;
  if (!inside(g.list, x, y)) return false;
  // Sideways movement takes precedence and moves the list at once; vertical movement only changes
  // the target of the scroll.
  if (dx != 0) {
    g.hs.x += 60 * dx;
    g.hs.clamp();
    ctx.dirty = true;
    return true;
  }
  g.scroll.target -= 90 * dy;
  return true;
}

bool key(int k, int mods) {
  Screen& g = g_screen;
  if (g.list.w <= 0) return false;
  float& t = g.scroll.target;
  switch (k) {
    // A page is 90 % of the list height, so some rows stay in view: a 400 px list moves by 360.
    case ui::key_page_up: t -= 0.9f * g.list.h; return true;
    case ui::key_page_down: t += 0.9f * g.list.h; return true;
    case ui::key_home:
      // Shift+Home is reported as not handled, leaving it to the caller.
      if (mods & ui::mod_shift) return false;
      t = 0;
      return true;
    case ui::key_end: t = g.rows_h; return true;
    case ui::key_up: t -= 60; return true;
    case ui::key_down: t += 60; return true;
    default: return false;
  }
}

}  // namespace ui::core::dupesui
