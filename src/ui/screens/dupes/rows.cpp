// The rows of the current tab, the result search, the automatic column
// widths and the column geometry.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "i18n/theme.h"
#include "search/pattern.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/list.h"
#include "ui/core/list_columns.h"
#include "ui/core/text_format.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/rows.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

namespace {

// Rows measured for the automatic widths; later ones do not widen them.
constexpr size_t kMeasuredRows = 4000;

void measure_widths() {
  Screen& g = g_screen;
  g.list.hs.x = 0;
  if (g.list.rows.empty()) {
    g.wname = g.wdir = 80;
    return;
  }
  std::vector<float> names, dirs;
  std::string last_parent;
  size_t measured = 0;
  auto measure = [&](const scan::Found& e, float extra) {
    names.push_back(gfx::text_width(safe(e.entry.name), theme::font::body, true) + extra);
    std::string parent = fsops::parent(e.path);
    if (parent != last_parent) {
      dirs.push_back(gfx::text_width(rel_dir(parent), theme::font::body, false));
      last_parent = std::move(parent);
    }
  };
  // A group's members count whether it is folded or not, so folding every
  // group keeps the columns as they are.
  for (const Row& row : g.list.rows) {
    if (measured >= kMeasuredRows) break;
    if (row.kind == row_header) {
      for (uint32_t m : g.model.result->groups[row.group].members) {
        if (measured++ == kMeasuredRows) break;
        measure(g.model.result->found[m], 70);
      }
    } else if (row.kind != row_file) {
      ++measured;
      measure(*entry_of(row), 10);
    }
  }
  g.wname = auto_width(names);
  g.wdir = auto_width(dirs);
}

}  // namespace

const scan::Found* entry_of(const Row& row) {
  const Screen& g = g_screen;
  switch (row.kind) {
    case row_file: return &g.model.result->found[row.item];
    case row_empty: return &g.model.result->empty_dirs[row.item];
    case row_match: return &g.hits->found[row.item];
    default: return nullptr;
  }
}

bool matches_search(const std::string& path) {
  const std::string& q = g_screen.search_text;
  if (q.empty()) return true;
  return pattern::fold(path).find(pattern::fold(q)) != std::string::npos;
}

std::string rel_dir(const std::string& folder) {
  const Screen& g = g_screen;
  std::vector<std::string> roots;
  if (g.model.result) roots = g.model.result->options.roots;
  if (g.hits) roots.insert(roots.end(), g.hits->options.roots.begin(), g.hits->options.roots.end());
  return rel_to_roots(folder, roots);
}

void rebuild_rows() {
  Screen& g = g_screen;
  List& l = g.list;
  clear_rows(l);
  const scan::Result* dup = g.model.result.get();
  if (g.tab == tab_dupes && dup) {
    g.collapsed.resize(dup->groups.size(), 0);
    for (uint32_t i = 0; i < dup->groups.size(); ++i) {
      const scan::Group& grp = dup->groups[i];
      if (!g.search_text.empty() &&
          std::none_of(grp.members.begin(), grp.members.end(),
                       [&](uint32_t m) { return matches_search(dup->found[m].path); }))
        continue;
      add_row(l, row_header, i, 0, kHeaderH);
      if (g.collapsed[i]) continue;
      for (uint32_t m : grp.members) add_row(l, row_file, i, m, kFileH);
      add_gap(l, kGroupGap);
    }
  } else if (g.tab == tab_empty && dup) {
    for (uint32_t i = 0; i < dup->empty_dirs.size(); ++i)
      if (matches_search(dup->empty_dirs[i].path)) add_row(l, row_empty, 0, i, kPlainH);
  } else if (g.tab == tab_hits && g.hits) {
    for (uint32_t i = 0; i < g.hits->found.size(); ++i)
      if (matches_search(g.hits->found[i].path)) add_row(l, row_match, 0, i, kPlainH);
  }
  g.rows_dirty = false;
  measure_widths();
}

Columns columns(int tab) {
  const Screen& g = g_screen;
  return lay_out_columns(tab == tab_dupes ? 82 : 68,
                         {{std::clamp(g.wname, 80.0f, 900.0f), &S->dup_col_a, 18, 9},
                          {std::clamp(g.wdir, 80.0f, 2000.0f), &S->dup_col_b, 18, 9},
                          {128},
                          {84, nullptr, 0, 0, gfx::right}},
                         12, g.list.rect.w - kListBarW);
}

}  // namespace ui::core::dupesui
