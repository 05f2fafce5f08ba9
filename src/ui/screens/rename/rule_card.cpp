// Rule cards. The editors of a card flow in rows of 28: an element that
// would pass the right edge starts a new row unless it already starts one.
// The same walk runs twice per card, first only to measure (nothing drawn or
// registered), so the card's background is known before its editors are
// painted. Actions hold the card's index and look the rule up when they run.
#include "ui/screens/rename/rule_card.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "rename/date_format.h"
#include "rename/rules.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/number_date.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/rule_ids.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {
namespace {

using i18n::T;
using renamer::Rule;

constexpr int kKinds = 8;
constexpr const char* kTypeHint[kKinds] = {"rule.replace_hint", "rule.insert_hint", "rule.remove_hint",
                                           "rule.case_hint",    "rule.number_hint", "rule.date_hint",
                                           "rule.clean_hint",   "rule.ext_hint"};
constexpr const char* kCleanKeys[5] = {"clean.spaces", "clean.translit", "clean.special", "clean.collapse",
                                       "clean.trim"};
constexpr const char* kDatePattern = "YYYY-MM-DD";
constexpr const char* kArrow = "\u2192";
constexpr float kRow = 28, kGap = 6;

// A stored kind outside the known ones is shown as find and replace, as the
// engine treats it.
int kind_of(const Rule& r) { return r.type >= 0 && r.type < kKinds ? r.type : 0; }

// The number fields' values by field id, for the whole run: the fields edit
// a double, the rules keep integers.
std::map<std::string, double>& numbers() {
  static std::map<std::string, double> values;
  return values;
}

// Runs fn on rule i, if it still exists, then schedules the preview.
template <typename Fn>
void edit(size_t i, Fn fn) {
  if (i >= S->rule.size()) return;
  fn(S->rule[i]);
  rules_changed();
}

// The structure of the list changes: no field may stay bound to a rule text.
void restructure(const std::function<void(std::vector<Rule>&)>& fn) {
  release_fields();
  fn(S->rule);
  rules_changed();
}

// One walk over a card's editors.
struct Flow {
  size_t i;      // the card's rule
  bool bad;      // the preview reported this rule's error
  bool paint;    // false while measuring
  float x0, w;   // the area's left edge and width
  float top;     // its top
  float x, y;    // where the next element goes

  // The place of the next element of width ew.
  gfx::Rect place(float ew) {
    if (x + ew > x0 + w && x > x0) {
      x = x0;
      y += kRow + kGap;
    }
    const gfx::Rect r{x, y, ew, kRow};
    x += ew + kGap;
    return r;
  }
  float height() const { return y + kRow - top; }
  std::string id(const char* part) const { return rule_ids::card(i, part); }
  Rule& rule() const { return S->rule[i]; }
};

void number(Flow& f, const char* label_key, int32_t Rule::*field, double min, double max, const char* part) {
  const std::string text = T(label_key);
  const float lw = gfx::text_width(text, theme::font::caption, false) + 6;
  const gfx::Rect r = f.place(lw + 92);
  if (!f.paint) return;
  label({r.x, r.y, lw, kRow}, text, theme::font::caption, theme::palette().text_dim, gfx::left, false);
  const std::string id = f.id(part);
  double* value = &numbers()[id];
  *value = f.rule().*field;
  const size_t i = f.i;
  number_field({r.x + lw, r.y, 92, kRow}, id, value, min, max, 1, 0, [i, field, value] {
    edit(i, [&](Rule& R) { R.*field = static_cast<int32_t>(std::lround(*value)); });
  });
}

void choice(Flow& f, float ew, const char* part, const std::vector<std::string>& items, int selected,
            std::function<void(Rule&, int)> set) {
  const gfx::Rect r = f.place(ew);
  if (!f.paint) return;
  const size_t i = f.i;
  dropdown(r, f.id(part), items, selected, [i, set](int p) { edit(i, [&](Rule& R) { set(R, p); }); },
           theme::font::body);
}

// A choice of the keys' texts that sets field to the picked index.
void choice_of(Flow& f, float ew, const char* part, std::initializer_list<const char*> keys, int selected,
               int32_t Rule::*field) {
  std::vector<std::string> items;
  for (const char* k : keys) items.push_back(T(k));
  choice(f, ew, part, items, selected, [field](Rule& R, int p) { R.*field = p; });
}

void text(Flow& f, float ew, const char* part, std::string Rule::*field, const std::string& placeholder, bool error) {
  const gfx::Rect r = f.place(ew);
  if (!f.paint) return;
  text_field(r, f.id(part), &(f.rule().*field), placeholder, [] { rules_changed(); }, error, theme::font::body,
             false);
}

void chip_el(Flow& f, const char* part, const std::string& text, bool on, std::function<void(Rule&)> flip) {
  const gfx::Rect r = f.place(chip_width(text, false));
  if (!f.paint) return;
  const size_t i = f.i;
  chip({r.x, r.y + 2, r.w, 24}, f.id(part), text, on, [i, flip] { edit(i, flip); }, -1, false);
}

// A chip that flips a yes/no field; on shows the field or its opposite.
void flag_chip(Flow& f, const char* part, const std::string& text, uint8_t Rule::*field, bool inverted) {
  const bool set = f.rule().*field != 0;
  chip_el(f, part, text, set != inverted, [field](Rule& R) { R.*field = R.*field ? 0 : 1; });
}

void where(Flow& f) {
  choice_of(f, 210, ".scope", {"scope.stem", "scope.ext", "scope.whole"}, f.rule().scope, &Rule::scope);
}

// Without "at position" the third item stands for 3, "instead of the name".
void position(Flow& f, bool with_at, bool with_replace) {
  std::vector<std::string> items = {T("pos.start"), T("pos.end")};
  if (with_at) items.push_back(T("pos.at"));
  if (with_replace) items.push_back(T("pos.replace"));
  const int32_t pos = f.rule().pos;
  choice(f, 150, ".pos", items, pos == 3 && !with_at ? 2 : pos,
         [with_at](Rule& R, int p) { R.pos = !with_at && p == 2 ? 3 : p; });
}

void arrow(Flow& f) {
  const gfx::Rect r = f.place(16);
  if (f.paint) label(r, kArrow, theme::font::dialog, theme::palette().text_dim, gfx::center, false);
}

void date_sample(Flow& f) {
  const Rule& R = f.rule();
  const std::string s = "= " + safe(renamer::format_date(std::time(nullptr), R.text.empty() ? kDatePattern : R.text));
  // A long pattern is cut at the card's edge rather than drawn past it.
  const float ew = std::min(gfx::text_width(s, theme::font::caption, false) + 8, f.w);
  const gfx::Rect r = f.place(ew);
  if (f.paint) label(r, s, theme::font::caption, theme::palette().text_dim, gfx::left, false);
}

void replace_editors(Flow& f) {
  const Rule& R = f.rule();
  const float ew = std::min(0.32f * f.w, 210.0f);
  text(f, ew, ".find", &Rule::text, T(R.regex ? "rule.find_regex" : "rule.find"), f.bad);
  arrow(f);
  text(f, ew, ".with", &Rule::with, T(R.regex ? "rule.with_regex" : "rule.with"), false);
  if (S->advanced) {
    flag_chip(f, ".re", ".*", &Rule::regex, false);
    flag_chip(f, ".case", "Aa", &Rule::icase, true);
  }
  flag_chip(f, ".all", T("rule.all"), &Rule::all, false);
  where(f);
}

void editors(Flow& f) {
  const Rule& R = f.rule();
  switch (kind_of(R)) {
    case renamer::replace:
      replace_editors(f);
      break;
    case renamer::insert:
      text(f, std::min(0.40f * f.w, 220.0f), ".text", &Rule::text, T("rule.insert_ph"), false);
      position(f, true, false);
      if (R.pos == 2) number(f, "rule.at_pos", &Rule::first, 1, 255, ".n1");
      break;
    case renamer::remove:
      number(f, "rule.count", &Rule::count, 0, 255, ".n2");
      choice_of(f, 150, ".mode", {"rule.from_start", "rule.from_end"}, R.mode, &Rule::mode);
      number(f, "rule.at_pos", &Rule::first, 1, 255, ".n1");
      where(f);
      break;
    case renamer::change_case:
      choice_of(f, 190, ".mode", {"case.lower", "case.upper", "case.title", "case.sentence"}, std::min(R.mode, 3),
                &Rule::mode);
      where(f);
      break;
    case renamer::number:
      position(f, false, true);
      if (R.pos == 3) text(f, 150, ".base", &Rule::text, T("rule.base_ph"), false);
      number(f, "rule.start", &Rule::first, -1000000, 1000000, ".n1");
      number(f, "rule.step", &Rule::count, -1000, 1000, ".n2");
      number(f, "rule.digits", &Rule::digits, 1, 12, ".n3");
      text(f, 60, ".sep", &Rule::with, T("rule.sep_ph"), false);
      flag_chip(f, ".pf", T("rule.per_folder"), &Rule::per_folder, false);
      break;
    case renamer::date:
      choice_of(f, 190, ".src", {"date.modified", "date.created", "date.photo", "date.today"}, std::min(R.mode, 3),
                &Rule::mode);
      text(f, 150, ".fmt", &Rule::text, kDatePattern, false);
      date_sample(f);
      position(f, false, true);
      text(f, 60, ".sep", &Rule::with, T("rule.sep_ph"), false);
      break;
    case renamer::clean:
      for (int b = 0; b < 5; ++b) {
        const std::string part = ".c" + std::to_string(b);
        const int32_t bit = 1 << b;
        chip_el(f, part.c_str(), T(kCleanKeys[b]), (R.mode & bit) != 0, [bit](Rule& r) { r.mode ^= bit; });
      }
      where(f);
      break;
    case renamer::extension:
      choice_of(f, 190, ".mode", {"ext.set", "ext.lower", "ext.upper"}, std::min(R.mode, 2), &Rule::mode);
      if (R.mode == 0) text(f, 120, ".ext", &Rule::text, T("ext.ph"), false);
      break;
  }
}

// The find-and-replace summary under the editors: "find" → "replacement".
// Returns the height it adds.
float summary(const Flow& f) {
  const Rule& R = f.rule();
  if (kind_of(R) != renamer::replace || R.text.empty()) return 0;
  if (f.paint) {
    const theme::Palette& pal = theme::palette();
    const float y = f.y + kRow + 4;
    const std::string q1 = "\"" + safe(R.text) + "\"", q2 = "\"" + safe(R.with) + "\"";
    const float tw = gfx::text_width(q1, theme::font::dialog, true);
    label({f.x0, y, tw + 4, 24}, q1, theme::font::dialog, mark_color(), gfx::left, true);
    label({f.x0 + tw + 6, y, 26, 24}, kArrow, theme::font::dialog, pal.text_dim, gfx::center, false);
    label_el({f.x0 + tw + 36, y, f.w - tw - 36, 24}, q2, theme::font::dialog, keep_color(), gfx::at_end, gfx::left,
             true);
  }
  return 28;
}

// The editors' height; with paint also draws them.
float walk(size_t i, bool bad, bool paint, float x, float y, float w) {
  Flow f{i, bad, paint, x + 36, w - 48, y + 38, x + 36, y + 38};
  editors(f);
  return f.height() + summary(f);
}

// "Matches (n)" or "finds nothing" at the card's top right, once the list is
// loaded; returns the width it takes from the hint, 0 without a badge.
float hit_badge(float x, float y, float w, size_t i) {
  const Screen& sc = g_screen;
  if (!sc.loaded || i >= sc.rule_hits.size() || sc.rule_hits[i] < 0) return 0;
  const int n = sc.rule_hits[i];
  const std::string text = n > 0 ? fmt("tab.hits", count(static_cast<uint64_t>(n))) : T("rule.no_match");
  const float bw = gfx::text_width(text, theme::font::caption, true) + 16;
  const gfx::Rect r{x + w - 100 - bw, y + 10, bw, 20};
  const uint32_t colour = n > 0 ? mark_color() : theme::palette().error;
  gfx::fill_round_rect(r, 10, theme::with_alpha(colour, n > 0 ? 0.18f : 0.22f));
  label(r, text, theme::font::caption, colour, gfx::center, true);
  return bw + 8;
}

void buttons(float x, float y, float w, size_t i) {
  const size_t n = S->rule.size();
  icon_button({x + w - 92, y + 6, 26, 26}, rule_ids::card(i, ".up"), Icon::up,
              [i] { restructure([i](std::vector<Rule>& v) { if (i > 0 && i < v.size()) std::swap(v[i], v[i - 1]); }); },
              i > 0, 0);
  icon_button({x + w - 64, y + 6, 26, 26}, rule_ids::card(i, ".down"), Icon::down,
              [i] { restructure([i](std::vector<Rule>& v) { if (i + 1 < v.size()) std::swap(v[i], v[i + 1]); }); },
              i + 1 < n, 0);
  icon_button({x + w - 34, y + 6, 26, 26}, rule_ids::card(i, ".del"), Icon::cross,
              [i] {
                restructure([i](std::vector<Rule>& v) {
                  if (i < v.size()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                });
              },
              true, 0);
}

}  // namespace

std::string rule_error_line(const std::string& key) { return std::string(T("crit.bad")) + " " + T(key.c_str()); }

float rule_card(float x, float y, float w, size_t i) {
  const theme::Palette& pal = theme::palette();
  const Rule& R = S->rule[i];
  const bool bad = g_screen.bad_rule >= 0 && static_cast<size_t>(g_screen.bad_rule) == i;
  const float h = walk(i, bad, false, x, y, w) + 48 + (bad ? 18 : 0);

  const gfx::Rect card{x, y, w, h};
  gfx::fill_round_rect(card, 10, R.enabled ? pal.field : theme::with_alpha(pal.field, 0.5f));
  gfx::stroke_round_rect(card, 10, bad ? pal.error : pal.border, 1);
  label({x + 6, y + 8, 24, 22}, std::to_string(i + 1) + ".", theme::font::body, R.enabled ? pal.text_strong : pal.text_dim,
        gfx::left, true);
  checkbox_paint({x + 38, y + 10, 18, 18}, R.enabled ? 1 : 0, accent());
  // The box leaves the text focus where it is.
  add_hit({x + 35, y + 7, 24, 24}, rule_ids::card(i, ".on"), [i] { edit(i, [](Rule& r) { r.enabled = !r.enabled; }); },
          ui::Cursor::hand);

  const int kind = kind_of(R);
  icon(kTypeIcon[kind], x + 64, y + 11, 16, pal.text_dim);
  const std::string title = T(renamer::type_key(static_cast<renamer::Type>(kind)));
  const float tw = gfx::text_width(title, theme::font::body, true);
  label({x + 88, y + 4, tw + 4, 30}, title, theme::font::body, pal.text_strong, gfx::left, true);
  const float room = w - 98 - tw - 100 - hit_badge(x, y, w, i);
  if (room > 0)
    label_el({x + 98 + tw, y + 4, room, 30}, T(kTypeHint[kind]), theme::font::caption, pal.text_dim, gfx::at_end,
             gfx::left, false);
  buttons(x, y, w, i);

  walk(i, bad, true, x, y, w);
  if (bad)
    label_el({x + 36, y + h - 24, w - 48, 16}, rule_error_line(g_screen.rule_error), theme::font::caption, pal.error,
             gfx::at_end, gfx::left, false);
  return h;
}

}  // namespace ui::core::renameui
