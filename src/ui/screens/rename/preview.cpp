// The preview over the loaded list: new names and statuses by the engine,
// the hit count of each find-and-replace rule, the shown rows under the
// filter and the display cap, and the automatic column widths measured over
// them.
#include <algorithm>
#include <cmath>

#include "gfx/gfx.h"
#include "i18n/theme.h"
#include "rename/preview.h"
#include "search/pattern.h"
#include "search/regexp.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/text_format.h"
#include "ui/screens/rename/layout.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {

namespace {

// Rows measured for the automatic widths; later ones do not widen them.
constexpr size_t kMeasuredRows = 3000;

bool any_enabled(const std::vector<renamer::Rule>& rules) {
  return std::any_of(rules.begin(), rules.end(), [](const renamer::Rule& r) { return r.enabled != 0; });
}

bool counts_hits(const renamer::Rule& r) { return r.type == renamer::replace && r.enabled && !r.text.empty(); }

// A rule whose search gives up once is not searched again: its card says
// so, and no budget is spent on each further name.
void count_hits(Screen& g) {
  const renamer::Prepared& p = *g.shown_rules;
  for (size_t i = 0; i < p.rules.size(); ++i) {
    if (!counts_hits(p.rules[i])) continue;
    int n = 0;
    bool gave_up = false;
    for (const renamer::Item& it : g.items) {
      if (it.excluded) continue;
      if (!renamer::match_spans(p, i, it, &gave_up).empty()) ++n;
      if (gave_up) break;
    }
    if (gave_up) {
      g.gave_up[i] = 1;
      n = 0;
      if (g.bad_rule < 0) {
        g.bad_rule = static_cast<int>(i);
        g.rule_error = regexp::gave_up_key();
      }
    }
    g.rule_hits[i] = n;
  }
}

void measure_widths(Screen& g) {
  g.any_badge = false;
  g.auto_old = g.auto_new = g.auto_dir = 80;
  const float n = gfx::text_width("n", theme::font::body, true);
  const std::string* last_dir = nullptr;
  const size_t rows = std::min(g.visible.size(), kMeasuredRows);
  for (size_t k = 0; k < rows; ++k) {
    const renamer::Item& it = g.items[g.visible[k]];
    const float spans = static_cast<float>(rule_spans(it).size());
    g.auto_old = std::max(g.auto_old, spans * n + gfx::text_width(safe(it.name), theme::font::body, true));
    g.auto_new = std::max(g.auto_new, gfx::text_width(safe(it.new_name), theme::font::body, true) + n);
    if (it.status > renamer::rename) g.any_badge = true;
    if (!last_dir || *last_dir != it.dir) {
      g.auto_dir = std::max(g.auto_dir, gfx::text_width(rel_to_roots(it.dir, S->ren_root), theme::font::body, false));
      last_dir = &it.dir;
    }
  }
}

}  // namespace

Areas areas(const gfx::Rect& r) {
  const float ph = 0.42f * r.h < 170 ? 170 : std::min(r.h - 260, 0.42f * r.h);
  Areas a;
  a.rules = {r.x, r.y, r.w, ph};
  a.preview = {r.x, r.y + ph + 12, r.w, r.h - ph - 12 - 66 - 12};
  a.bar = {r.x, r.y + r.h - 66, r.w, 66};
  return a;
}

Columns columns() {
  const Screen& g = g_screen;
  const float old_w = std::clamp(30 + g.auto_old, 90.0f, 1400.0f);
  const float new_w = std::clamp(30 + g.auto_new + (g.any_badge ? 90 : 0), 110.0f, 1500.0f);
  const float dir_w = std::clamp(16 + g.auto_dir, 120.0f, 2400.0f);
  // The 34 between the names hold the arrow; each divider sits a little
  // inside the gap after its column.
  return lay_out_columns(kNameX,
                         {{old_w, &S->ren_col_a, 34, 38}, {new_w, &S->ren_col_b, 24, 19}, {dir_w, nullptr, 0, 0}},
                         8);
}

std::vector<std::pair<size_t, size_t>> rule_spans(const renamer::Item& item) {
  std::vector<std::pair<size_t, size_t>> spans;
  const Screen& g = g_screen;
  if (!g.shown_rules) return spans;
  const renamer::Prepared& p = *g.shown_rules;
  for (size_t i = 0; i < p.rules.size(); ++i) {
    if (!counts_hits(p.rules[i]) || (i < g.gave_up.size() && g.gave_up[i])) continue;
    for (const renamer::Span& s : renamer::match_spans(p, i, item)) spans.push_back(s);
  }
  return spans;
}

void recompute() {
  Screen& g = g_screen;
  const std::vector<renamer::Rule>& rules = S->rule;
  g.changes = renamer::preview(g.items, rules, &g.rule_error, &g.bad_rule);
  g.shown_rules = std::make_shared<const renamer::Prepared>(renamer::prepare(rules));
  g.rule_hits.assign(rules.size(), -1);
  g.gave_up.assign(rules.size(), 0);
  count_hits(g);
  g.conflicts = 0;
  for (const renamer::Item& it : g.items)
    g.conflicts += it.status == renamer::conflict || it.status == renamer::exists || it.status == renamer::invalid;
  ++g.gen;
  rebuild_visible();
  ctx.dirty = true;
  g.preview_at = 0;
}

void rebuild_visible() {
  Screen& g = g_screen;
  g.visible.clear();
  g.limited = false;
  const std::string f = pattern::fold(g.filter);
  const bool active = any_enabled(S->rule);
  const uint64_t cap = active ? settings::kHitSteps[std::clamp(S->ren_hits, 0, 4)] : 0;
  for (size_t i = 0; i < g.items.size(); ++i) {
    const renamer::Item& it = g.items[i];
    // Excluded rows stay visible so that they can be taken back in.
    if (active && it.status == renamer::unchanged && !it.excluded) continue;
    if (!f.empty() && pattern::fold(it.name).find(f) == std::string::npos &&
        pattern::fold(it.new_name).find(f) == std::string::npos)
      continue;
    if (cap != 0 && g.visible.size() == cap) {
      g.limited = true;
      break;
    }
    g.visible.push_back(static_cast<uint32_t>(i));
  }
  clear_rows(g.table);
  g.table.rows.reserve(g.visible.size());
  for (uint32_t i : g.visible) add_row(g.table, 0, 0, i, kRowH);
  measure_widths(g);
}

std::vector<uint32_t> rows_to_rename() {
  const Screen& g = g_screen;
  std::vector<uint32_t> out;
  for (uint32_t i : g.visible) {
    const renamer::Item& it = g.items[i];
    if (!it.excluded && it.status == renamer::rename) out.push_back(i);
  }
  return out;
}

void reset() {
  release_fields();
  g_screen = Screen{};
}

}  // namespace ui::core::renameui
