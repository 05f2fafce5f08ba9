// The rows of the current tab, their positions, the result search, the
// automatic column widths and the column geometry.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "search/pattern.h"
#include "store/settings_record.h"
#include "ui/core/hit.h"
#include "ui/core/text_format.h"
#include "ui/screens/dupes/layout.h"
#include "ui/screens/dupes/rows.h"
#include "ui/screens/dupes/state.h"

namespace ui::core::dupesui {

namespace {

// Rows measured for the automatic widths; later ones do not widen them.
constexpr size_t kMeasuredRows = 4000;

float p95_width(std::vector<float>& sample) {
  if (sample.empty()) return 80;
  const size_t i = std::min(sample.size() * 95 / 100, sample.size() - 1);
  std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(i), sample.end());
  return std::max(80.0f, 4 + sample[i]);
}

const scan::Found* entry_of(const Row& row) {
  const Screen& g = g_screen;
  switch (row.kind) {
    case row_file: return &g.model.result->found[row.item];
    case row_empty: return &g.model.result->empty_dirs[row.item];
    case row_match: return &g.hits->found[row.item];
    default: return nullptr;
  }
}

void measure_widths() {
  Screen& g = g_screen;
  g.hs.x = 0;
  if (g.rows.empty()) {
    g.wname = g.wdir = 80;
    return;
  }
  std::vector<float> names, dirs;
  std::string last_parent;
  size_t measured = 0;
  for (const Row& row : g.rows) {
    if (row.kind == row_header) continue;
    if (measured++ == kMeasuredRows) break;
    const scan::Found* e = entry_of(row);
    names.push_back(gfx::text_width(safe(e->entry.name), 12, true) + (row.kind == row_file ? 70 : 10));
    std::string parent = fsops::parent(e->path);
    if (parent != last_parent) {
      dirs.push_back(gfx::text_width(rel_dir(parent), 12, false));
      last_parent = std::move(parent);
    }
  }
  g.wname = p95_width(names);
  g.wdir = p95_width(dirs);
}

}  // namespace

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
  g.rows.clear();
  float y = 0;
  const scan::Result* dup = g.model.result.get();
  if (g.tab == tab_dupes && dup) {
    g.collapsed.resize(dup->groups.size(), 0);
    for (uint32_t i = 0; i < dup->groups.size(); ++i) {
      const scan::Group& grp = dup->groups[i];
      if (!g.search_text.empty() &&
          std::none_of(grp.members.begin(), grp.members.end(),
                       [&](uint32_t m) { return matches_search(dup->found[m].path); }))
        continue;
      g.rows.push_back({row_header, i, 0, y, kHeaderH});
      y += kHeaderH;
      if (g.collapsed[i]) continue;
      for (uint32_t m : grp.members) {
        g.rows.push_back({row_file, i, m, y, kFileH});
        y += kFileH;
      }
      y += kGroupGap;
    }
  } else if (g.tab == tab_empty && dup) {
    for (uint32_t i = 0; i < dup->empty_dirs.size(); ++i) {
      if (!matches_search(dup->empty_dirs[i].path)) continue;
      g.rows.push_back({row_empty, 0, i, y, kPlainH});
      y += kPlainH;
    }
  } else if (g.tab == tab_hits && g.hits) {
    for (uint32_t i = 0; i < g.hits->found.size(); ++i) {
      if (!matches_search(g.hits->found[i].path)) continue;
      g.rows.push_back({row_match, 0, i, y, kPlainH});
      y += kPlainH;
    }
  }
  g.rows_dirty = false;
  g.rows_h = y;
  measure_widths();
}

Columns columns(int tab) {
  const Screen& g = g_screen;
  Columns c;
  c.indent = tab == tab_dupes ? 82 : 68;
  c.name_end = S->dup_col_a > 0 ? c.indent + S->dup_col_a + 18 : c.indent + std::clamp(g.wname, 80.0f, 900.0f) + 18;
  c.dir_w = S->dup_col_b > 0 ? S->dup_col_b : std::clamp(g.wdir, 80.0f, 2000.0f);
  c.modified = c.name_end + c.dir_w + 18;
  c.content = c.modified + 224;
  return c;
}

int row_at(float x, float y) {
  const Screen& g = g_screen;
  if (!inside(g.list, x, y)) return -1;
  const float ly = y - g.list.y + g.scroll.pos;
  const int i = first_row_at(ly);
  if (i < 0) return -1;
  const Row& r = g.rows[static_cast<size_t>(i)];
  return ly < r.y + r.h ? i : -1;
}

int first_row_at(float ly) {
  const std::vector<Row>& rows = g_screen.rows;
  auto it = std::upper_bound(rows.begin(), rows.end(), ly, [](float v, const Row& r) { return v < r.y; });
  if (it == rows.begin()) return -1;
  return static_cast<int>(it - rows.begin()) - 1;
}

}  // namespace ui::core::dupesui
