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

// The rank of each key in natural order, equal keys sharing one. Sorted by
// their first 16 bytes held in place, so most comparisons touch no string.
std::vector<uint32_t> ranks_of(const std::vector<std::string>& keys) {
  struct Item {
    uint64_t p0, p1;
    uint32_t index;
  };
  auto prefix = [](const std::string& k, size_t at) {
    uint64_t v = 0;
    for (size_t i = at; i < at + 8; ++i) v = (v << 8) | (i < k.size() ? static_cast<unsigned char>(k[i]) : 0);
    return v;
  };
  std::vector<Item> items(keys.size());
  for (uint32_t i = 0; i < keys.size(); ++i) items[i] = {prefix(keys[i], 0), prefix(keys[i], 8), i};
  auto cmp3 = [&](const Item& a, const Item& b) {
    if (a.p0 != b.p0) return a.p0 < b.p0 ? -1 : 1;
    if (a.p1 != b.p1) return a.p1 < b.p1 ? -1 : 1;
    return keys[a.index].compare(keys[b.index]);
  };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return cmp3(a, b) < 0; });
  std::vector<uint32_t> rank(keys.size());
  uint32_t r = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && cmp3(items[i - 1], items[i]) != 0) ++r;
    rank[items[i].index] = r;
  }
  return rank;
}

void sort_rows(std::vector<uint32_t>& rows, const std::vector<scan::Found>& found) {
  Screen& g = g_screen;
  const int key = std::clamp(S->find_sort, 0, 3);
  const bool desc = S->find_desc;
  if (g.name_rank.size() != found.size()) {
    std::vector<std::string> keys;
    keys.reserve(found.size());
    for (const scan::Found& e : found) keys.push_back(natural_key(e.entry.name));
    g.name_rank = ranks_of(keys);
  }
  if (key == sort_folder && g.folder_rank.size() != found.size()) {
    std::vector<std::string> keys;
    keys.reserve(found.size());
    for (const scan::Found& e : found) keys.push_back(natural_key(fsops::parent(e.rel)));
    g.folder_rank = ranks_of(keys);
  }
  // The keys of the rows side by side, so the sort stays in the cache.
  struct Item {
    uint64_t primary;
    uint32_t name, index;
  };
  std::vector<Item> items(rows.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    const uint32_t i = rows[k];
    const fsops::Entry& e = found[i].entry;
    uint64_t p = 0;
    switch (key) {
      case sort_date: p = static_cast<uint64_t>(e.mtime) ^ (uint64_t{1} << 63); break;  // signed order
      case sort_size: p = e.size; break;
      case sort_folder: p = g.folder_rank[i]; break;
      default: break;
    }
    items[k] = {p, g.name_rank[i], i};
  }
  std::stable_sort(items.begin(), items.end(), [desc](const Item& a, const Item& b) {
    if (a.primary != b.primary) return desc ? a.primary > b.primary : a.primary < b.primary;
    return desc ? a.name > b.name : a.name < b.name;
  });
  for (size_t k = 0; k < rows.size(); ++k) rows[k] = items[k].index;
}

// A text's width as the sum of its code points' widths: kerning and shaping
// left out, but without laying the text out. ASCII widths come from a table
// made once per rebuild.
struct Estimate {
  float size;
  bool bold;
  float ascii[128];

  Estimate(float s, bool b) : size(s), bold(b) {
    for (int c = 0; c < 128; ++c) ascii[c] = c < 0x20 ? 0 : gfx::text_width(std::string(1, static_cast<char>(c)), s, b);
  }
  float operator()(const std::string& text) const {
    float w = 0;
    for (size_t i = 0; i < text.size();) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        w += ascii[c];
        ++i;
        continue;
      }
      size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) ++n;
      w += gfx::text_width(text.substr(i, n), size, bold);
      i += n;
    }
    return w;
  }
};

// The automatic width of a column from its texts: the text at the 95th
// percentile by estimate, measured exactly, so thousands of rows cost one
// layout instead of thousands.
float column_width(std::vector<std::pair<float, std::string>>& texts, float size, bool bold, float extra) {
  std::vector<float> sample;
  if (!texts.empty()) {
    const size_t k = std::min(texts.size() - 1, texts.size() * 95 / 100);
    std::nth_element(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(k), texts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sample.push_back(gfx::text_width(texts[k].second, size, bold) + extra);
  }
  return auto_width(sample);
}

void measure_widths() {
  Screen& g = g_screen;
  if (g.list.rows.empty()) {
    g.wname = g.wdir = 80;
    return;
  }
  const std::vector<scan::Found>& found = g.res->found;
  const std::vector<std::string>& roots = g.res->options.roots;
  const Estimate bold(theme::font::body, true), normal(theme::font::body, false);
  std::vector<std::pair<float, std::string>> names, dirs;
  std::string_view last_parent;
  bool first = true;
  const size_t n = std::min(g.list.rows.size(), kMeasuredRows);
  for (size_t k = 0; k < n; ++k) {
    const scan::Found& e = found[g.list.rows[k].item];
    std::string name = safe(e.entry.name) + (e.entry.is_dir ? "/" : "");
    const float w = bold(name);
    names.emplace_back(w, std::move(name));
    const std::string_view p = parent_view(e.path);
    if (first || p != last_parent) {
      std::string dir = rel_to_roots(std::string(p), roots);
      const float dw = normal(dir);
      dirs.emplace_back(dw, std::move(dir));
      last_parent = p;
      first = false;
    }
  }
  g.wname = column_width(names, theme::font::body, true, 10);
  g.wdir = column_width(dirs, theme::font::body, false, 0);
}

}  // namespace

std::string natural_key(const std::string& text) {
  std::string key;
  key.reserve(text.size() + 3);
  const size_t n = text.size();
  auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  for (size_t i = 0; i < n;) {
    if (!digit(i)) {
      const char c = text[i++];
      key += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
      continue;
    }
    // A run of digits by value: '0' (which only starts a run here), the
    // count of its digits without leading zeros in two bytes, the digits.
    size_t start = i;
    while (start < n && text[start] == '0') ++start;
    size_t end = start;
    while (end < n && digit(end)) ++end;
    const size_t count = std::min<size_t>(end - start, 0xffff);
    key += '0';
    key += static_cast<char>(count >> 8);
    key += static_cast<char>(count & 0xff);
    key.append(text, start, end - start);
    i = end;
  }
  return key;
}

void refresh_known() {
  Screen& g = g_screen;
  if (g.known == g.res) return;
  g.known = g.res;
  g.res_id = ++g.next_id;
  g.folded.clear();
  g.name_rank.clear();
  g.folder_rank.clear();
  g.total_bytes = g.folders = 0;
  if (!g.res) return;
  // Walk order keeps a folder's entries together: most lookups are skipped.
  std::unordered_set<std::string_view> folders;
  std::string_view last;
  for (const scan::Found& e : g.res->found) {
    if (!e.entry.is_dir) g.total_bytes += e.entry.size;
    const std::string_view p = parent_view(e.path);
    if (folders.empty() || p != last) folders.insert(p);
    last = p;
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

void fresh_rows() {
  if (g_screen.rows_dirty) rebuild_rows();
}

Columns cols() {
  const Screen& g = g_screen;
  return lay_out_columns(68,
                         {{std::clamp(g.wname, 80.0f, 900.0f), &S->find_col_a, 18, 9},
                          {std::clamp(g.wdir, 80.0f, 2000.0f), &S->find_col_b, 18, 9},
                          {128},
                          {84, nullptr, 0, 0, gfx::right}},
                         12, g.list.rect.w - kListBarW);
}

}  // namespace ui::core::findui
