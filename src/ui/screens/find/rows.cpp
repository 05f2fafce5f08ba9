// The list's rows: the filter over the paths below the roots, the sort by
// the chosen column, the automatic column widths, the column geometry, and
// the figures worked out once per result object.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/fsops.h"
#include "i18n/theme.h"
#include "search/pattern.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/list.h"
#include "ui/core/list_columns.h"
#include "ui/core/text_format.h"
#include "ui/screens/find/layout.h"
#include "ui/screens/find/state.h"

namespace ui::core::findui {

namespace {

// Rows measured for the automatic widths; later ones do not widen them.
constexpr size_t kMeasuredRows = 4000;

// The folder part of a path as fsops::parent gives it, without a copy.
std::string_view parent_view(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// -1, 0 or +1 by natural order; ties of natural_less both ways are 0.
int natural_cmp(const std::string& a, const std::string& b) {
  if (pattern::natural_less(a, b)) return -1;
  return pattern::natural_less(b, a) ? 1 : 0;
}

template <typename T>
int cmp(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

void sort_rows(std::vector<uint32_t>& rows, const std::vector<scan::Found>& found) {
  const int key = std::clamp(S->find_sort, 0, 3);
  const bool desc = S->find_desc;
  // Folder keys are made once, not twice per comparison.
  std::vector<std::string> dirs;
  if (key == sort_folder) {
    dirs.resize(found.size());
    for (uint32_t i : rows) dirs[i] = fsops::parent(found[i].rel);
  }
  std::stable_sort(rows.begin(), rows.end(), [&](uint32_t ia, uint32_t ib) {
    const scan::Found& a = found[ia];
    const scan::Found& b = found[ib];
    int c = 0;
    switch (key) {
      case sort_date: c = cmp(a.entry.mtime, b.entry.mtime); break;
      case sort_size: c = cmp(a.entry.size, b.entry.size); break;
      case sort_folder: c = natural_cmp(dirs[ia], dirs[ib]); break;
      default: break;
    }
    if (c == 0) c = natural_cmp(a.entry.name, b.entry.name);
    return desc ? c > 0 : c < 0;
  });
}

void measure_widths() {
  Screen& g = g_screen;
  if (g.list.rows.empty()) {
    g.wname = g.wdir = 80;
    return;
  }
  const std::vector<scan::Found>& found = g.res->found;
  const std::vector<std::string>& roots = g.res->options.roots;
  std::vector<float> names, dirs;
  std::string_view last_parent;
  bool first = true;
  const size_t n = std::min(g.list.rows.size(), kMeasuredRows);
  for (size_t k = 0; k < n; ++k) {
    const scan::Found& e = found[g.list.rows[k].item];
    names.push_back(gfx::text_width(safe(e.entry.name) + (e.entry.is_dir ? "/" : ""), theme::font::body, true) + 10);
    const std::string_view p = parent_view(e.path);
    if (first || p != last_parent) {
      dirs.push_back(gfx::text_width(rel_to_roots(std::string(p), roots), theme::font::body, false));
      last_parent = p;
      first = false;
    }
  }
  g.wname = auto_width(names);
  g.wdir = auto_width(dirs);
}

}  // namespace

void refresh_known() {
  Screen& g = g_screen;
  if (g.known == g.res) return;
  g.known = g.res;
  g.res_id = ++g.next_id;
  g.folded.clear();
  g.total_bytes = g.folders = 0;
  if (!g.res) return;
  std::unordered_set<std::string_view> folders;
  for (const scan::Found& e : g.res->found) {
    if (!e.entry.is_dir) g.total_bytes += e.entry.size;
    folders.insert(parent_view(e.path));
  }
  g.folders = folders.size();
}

void rebuild_rows() {
  Screen& g = g_screen;
  List& l = g.list;
  clear_rows(l);
  g.rows_dirty = false;
  refresh_known();
  if (!g.res) {
    g.wname = g.wdir = 80;
    return;
  }
  const std::vector<scan::Found>& found = g.res->found;
  const std::string f = pattern::fold(g.filter);
  if (!f.empty() && g.folded.size() != found.size()) {
    g.folded.reserve(found.size());
    for (const scan::Found& e : found) g.folded.push_back(pattern::fold(e.rel));
  }
  std::vector<uint32_t> rows;
  rows.reserve(found.size());
  for (uint32_t i = 0; i < found.size(); ++i)
    if (f.empty() || g.folded[i].find(f) != std::string::npos) rows.push_back(i);
  sort_rows(rows, found);
  l.rows.reserve(rows.size());
  for (uint32_t i : rows) add_row(l, 0, 0, i, kRowH);
  measure_widths();
}

Columns cols() {
  const Screen& g = g_screen;
  return lay_out_columns(68,
                         {{std::clamp(g.wname, 80.0f, 900.0f), &S->find_col_a, 18, 9},
                          {std::clamp(g.wdir, 80.0f, 2000.0f), &S->find_col_b, 18, 9},
                          {128},
                          {84, nullptr, 0, 0, gfx::right}},
                         12);
}

}  // namespace ui::core::findui
