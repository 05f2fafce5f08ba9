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

// Laying out thousands of names on every recomputation would cost more
// than the preview itself, so each column's texts are first ranked by an
// estimate (the advances of their ASCII characters measured once, any
// other code point as wide as "n"), and only the widest few are laid out.
constexpr size_t kLaidOut = 32;

class Estimate {
 public:
  explicit Estimate(bool bold) {
    for (int c = 32; c < 127; ++c) ascii_[c] = gfx::text_width(std::string(1, static_cast<char>(c)), theme::font::body, bold);
    other_ = gfx::text_width("n", theme::font::body, bold);
  }
  float operator()(const std::string& s) const {
    float w = 0;
    for (unsigned char c : s) {
      if (c < 0x80) w += c >= 32 && c < 127 ? ascii_[c] : other_;
      else if ((c & 0xc0) != 0x80) w += other_;  // one per code point
    }
    return w;
  }

 private:
  float ascii_[128] = {};
  float other_ = 0;
};

// A text of a column: its estimate ranks it; extra is added to its width.
struct Candidate {
  float rank;
  const std::string* text;
  float extra;
};

// The widest exact width among the kLaidOut candidates ranked widest.
float widest(std::vector<Candidate>& c, bool bold, float start) {
  const size_t k = std::min(c.size(), kLaidOut);
  std::partial_sort(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(k), c.end(),
                    [](const Candidate& a, const Candidate& b) { return a.rank > b.rank; });
  float w = start;
  for (size_t i = 0; i < k; ++i) w = std::max(w, c[i].extra + gfx::text_width(*c[i].text, theme::font::body, bold));
  return w;
}

void measure_widths(Screen& g) {
  static const Estimate bold(true), regular(false);
  g.any_badge = false;
  const float n = gfx::text_width("n", theme::font::body, true);
  const size_t rows = std::min(g.visible.size(), kMeasuredRows);
  std::vector<std::string> texts;  // safe names, then folders; stable while the candidates point at them
  texts.reserve(3 * rows);
  std::vector<Candidate> olds, news, dirs;
  const std::string* last_dir = nullptr;
  for (size_t k = 0; k < rows; ++k) {
    const renamer::Item& it = g.items[g.visible[k]];
    const float spans = static_cast<float>(rule_spans(it).size()) * n;
    texts.push_back(safe(it.name));
    olds.push_back({spans + bold(texts.back()), &texts.back(), spans});
    texts.push_back(safe(it.new_name));
    news.push_back({bold(texts.back()), &texts.back(), n});
    if (it.status > renamer::rename) g.any_badge = true;
    if (!last_dir || *last_dir != it.dir) {
      texts.push_back(rel_to_roots(it.dir, S->ren_root));
      dirs.push_back({regular(texts.back()), &texts.back(), 0});
      last_dir = &it.dir;
    }
  }
  g.auto_old = widest(olds, true, 80);
  g.auto_new = widest(news, true, 80);
  g.auto_dir = widest(dirs, false, 80);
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
                         8, g.table.rect.w - kListBarW);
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
