// Condition cards: one per condition of the current block, its editors by
// field and operator, the error line of a condition that does not compile;
// below the cards the note on two opposite conditions, "Add condition" and
// the empty-list hint. Actions hold the card's index and look the list up
// when they run.
#include <ctime>
#include <type_traits>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/dialogs.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/number_date.h"
#include "ui/core/field.h"
#include "ui/core/widgets.h"
#include "ui/screens/search/ids.h"
#include "ui/screens/search/internal.h"
#include "ui/screens/search/search.h"

namespace ui::core::search {
namespace {

using criteria::Cond;
using i18n::T;

// The date fields edit the condition's dates in place.
static_assert(std::is_same_v<time_t, int64_t>, "Cond dates are edited as time_t");

// Indexed by Cond::unit, so the order is fixed: 2 is the megabyte entry that reset_for_field
// chooses.
constexpr const char* kUnits[5] = {"unit.b_short", "unit.kb_short", "unit.mb_short", "unit.gb_short", "unit.tb_short"};
// Indexed by field number, in step with field_names(); the add menu pairs the two lists by
// position.
constexpr Icon kFieldIcons[8] = {Icon::file,    Icon::folder, Icon::document, Icon::archive,
                                 Icon::history, Icon::plus,   Icon::undo,     Icon::folder_outline};
constexpr const char* kDash = "\u2013";

// Runs fn on condition i of the current list, if it still exists, then the
// edit rule.
template <typename Fn>
void edit(size_t i, Fn fn) {
  // The action runs after the paint that made it, when the list may be shorter or belong to
  // another mode, so the index is checked against the list of now.
  std::vector<Cond>& list = conds();
  if (i >= list.size()) return;
  fn(list[i]);
  edited();
}

bool text_field_kind(int32_t f) {
  return f == criteria::Field::name || f == criteria::Field::path || f == criteria::Field::ext;
}

bool date_field_kind(int32_t f) {
  return f == criteria::Field::modified || f == criteria::Field::created || f == criteria::Field::changed;
}

// Kind 1 is a regular expression and is tested before the field: an extension condition in regex
// mode gets the regex hint, not the extension one.
const char* placeholder(const Cond& c) {
  if (c.op != criteria::Op::matches) return "crit.ph_text";
  if (c.kind == 1) return "crit.ph_regex";
  return c.field == criteria::Field::ext ? "crit.ph_ext" : "crit.ph_glob";
}

// The value editors of the second row.
void value_row(const Cond& c, size_t i, float x, float y, float w, bool bad) {
  const theme::Palette& pal = theme::palette();
  std::vector<Cond>& list = conds();
  // The editors get pointers into the list element itself, not into the caller's copy c, so typing
  // reaches the settings. Such pointers go stale when the vector grows or shrinks, hence
  // release_bound_text() before both.
  Cond& m = list[i];
  const float y2 = y + 42, vx = x + 34, vw = w - 44;
  if (text_field_kind(c.field)) {
    float tw = vw;
    // Room for the chips: one takes a gap of 4, its width of 38 and 2 spare, 44 in all; the second
    // adds another 42, giving 86.
    if (S->advanced) tw -= c.op == criteria::Op::matches ? 86 : 44;
    text_field({vx, y2, tw, 28}, ids::cond(i, ".text"), &m.text, T(placeholder(c)), edited, bad, theme::font::body, false);
    if (S->advanced) {
      float cx = vx + tw + 4;
      if (c.op == criteria::Op::matches) {
        chip({cx, y2 + 2, 38, 24}, ids::cond(i, ".re"), ".*", c.kind == 1,
             [i] { edit(i, [](Cond& d) { d.kind = d.kind == 1 ? 0 : 1; }); }, -1, false);
        cx += 42;
      }
      chip({cx, y2 + 2, 38, 24}, ids::cond(i, ".case"), "Aa", !c.icase,
           [i] { edit(i, [](Cond& d) { d.icase = !d.icase; }); }, -1, false);
    }
  } else if (c.field == criteria::Field::size) {
    if (c.op == criteria::Op::between) {
      // 94 is the dash of 22, the unit list of 64 and a gap of 8 before it. With w = 300, vw is
      // 256 and each number gets 81: 81 + 22 + 81 = 184, and the unit list starts at 192.
      const float nw = (vw - 94) / 2;
      number_field({vx, y2, nw, 28}, ids::cond(i, ".a"), &m.a, 0, 1e9, 1, 0, edited);
      label({vx + nw, y2, 22, 28}, kDash, theme::font::dialog, pal.text_dim, gfx::center, false);
      number_field({vx + nw + 22, y2, nw, 28}, ids::cond(i, ".b"), &m.b, 0, 1e9, 1, 0, edited);
    } else {
      number_field({vx, y2, vw - 72, 28}, ids::cond(i, ".a"), &m.a, 0, 1e9, 1, 0, edited);
    }
    std::vector<std::string> units;
    for (const char* k : kUnits) units.push_back(T(k));
    dropdown({vx + vw - 64, y2, 64, 28}, ids::cond(i, ".unit"), units, c.unit,
             [i](int j) { edit(i, [j](Cond& d) { d.unit = j; }); }, theme::font::body);
  } else if (date_field_kind(c.field)) {
    if (c.op == criteria::Op::lastdays || c.op == criteria::Op::olderdays) {
      number_field({vx, y2, 130, 28}, ids::cond(i, ".a"), &m.a, 0, 100000, 1, 0, edited);
      label({vx + 140, y2, vw - 140, 28}, T("crit.days"), theme::font::body, pal.text_dim, gfx::left, false);
    } else if (c.op == criteria::Op::betweendates) {
      const float dw = (vw - 22) / 2;
      date_field({vx, y2, dw, 28}, ids::cond(i, ".t0"), &m.date_a, edited);
      label({vx + dw, y2, 22, 28}, kDash, theme::font::dialog, pal.text_dim, gfx::center, false);
      date_field({vx + dw + 22, y2, dw, 28}, ids::cond(i, ".t1"), &m.date_b, edited);
    } else {
      date_field({vx, y2, 150, 28}, ids::cond(i, ".t0"), &m.date_a, edited);
    }
  }
}

bool opposite(const Cond& p, const Cond& q) {
  return p.enabled && q.enabled && p.negate != q.negate && p.field == q.field && p.op == q.op && p.text == q.text &&
         p.kind == q.kind && p.icase == q.icase && p.a == q.a && p.b == q.b && p.unit == q.unit &&
         p.date_a == q.date_a && p.date_b == q.date_b;
}

bool has_opposites(const std::vector<Cond>& list) {
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (opposite(list[i], list[j])) return true;
  return false;
}

// f is the row picked in the popup, which equals the field number. The limit is tested again here
// because the button's enabled state dates from the paint.
void add_condition(int f) {
  if (f < 0 || f > 7) return;
  std::vector<Cond>& list = conds();
  if (list.size() >= kMaxEntries) return;
  Cond c;
  reset_for_field(c, f);
  // Growing the vector may move every bound text.
  release_bound_text();
  list.push_back(c);
  edited();
}

}  // namespace

std::vector<std::string> field_names() {
  std::vector<std::string> names;
  for (int32_t f = 0; f < 8; ++f) names.push_back(T(criteria::field_key(f)));
  return names;
}

// Negate, enabled, case and regex flags are left as they were; text, numbers and dates are
// replaced, so nothing typed for the old field carries over.
void reset_for_field(Cond& c, int32_t f) {
  c.field = f;
  const std::vector<criteria::Op> ops = criteria::ops_for(f);
  // The old operator is not kept, as the new field may not offer it: the first one offered is
  // taken, except for the kind field, which starts at isemptydir.
  c.op = f == criteria::Field::kind ? criteria::Op::isemptydir : ops.empty() ? criteria::Op::matches : ops.front();
  c.text.clear();
  c.unit = 2;
  const bool size = f == criteria::Field::size;
  // Starting values that suit the operators: a size of 10 to 100 megabytes, or 30 days for a date
  // field.
  c.a = size ? 10 : 30;
  c.b = size ? 100 : 0;
  const int64_t today = criteria::day_start(std::time(nullptr));
  // 2592000 seconds are 30 days of 86400, so the default range runs from 30 days back to the start
  // of today.
  c.date_a = today - 2592000;
  c.date_b = today;
}

float cond_card(float x, float y, float w, size_t i, int bad_index, const std::string& err) {
  const theme::Palette& pal = theme::palette();
  const Cond c = conds()[i];
  const bool bad = static_cast<int>(i) == bad_index;
  const bool kind = c.field == criteria::Field::kind;
  // 44 holds the first row and 78 also the value row, which starts at 42, is 28 high and leaves 8
  // below. The error line adds 18: at 96 it starts at 72, just under the value row's end at 70.
  // The kind field has no value row.
  const float h = kind ? (bad ? 62 : 44) : (bad ? 96 : 78);
  const gfx::Rect card{x, y, w, h};
  gfx::fill_round_rect(card, 9, c.enabled ? pal.field : theme::with_alpha(pal.field, 0.5f));
  gfx::stroke_round_rect(card, 9, bad ? pal.error : c.negate ? theme::with_alpha(mark_color(), 0.7f) : pal.border, 1);
  if (c.negate) gfx::fill_round_rect({x + 1, y + 8, 3, h - 16}, 1.5f, mark_color());

  checkbox_paint({x + 8, y + 12, 18, 18}, c.enabled ? 1 : 0, accent());
  add_hit({x + 5, y + 9, 24, 24}, ids::cond(i, ".on"), [i] { edit(i, [](Cond& d) { d.enabled = !d.enabled; }); },
          ui::Cursor::hand);
  dropdown({x + 34, y + 7, 106, 28}, ids::cond(i, ".field"), field_names(), c.field,
           [i](int f) { edit(i, [f](Cond& d) { reset_for_field(d, f); }); }, theme::font::body);
  const std::vector<criteria::Op> ops = criteria::ops_for(c.field);
  std::vector<std::string> op_names;
  // An operator the field does not offer leaves this at 0, so the dropdown shows the first entry
  // while the condition keeps its own.
  int op_at = 0;
  for (size_t k = 0; k < ops.size(); ++k) {
    op_names.push_back(T(criteria::op_key(ops[k])));
    if (ops[k] == c.op) op_at = static_cast<int>(k);
  }
  // ops is captured by value so that j is looked up in the same list the menu showed.
  dropdown({x + 146, y + 7, w - 242, 28}, ids::cond(i, ".op"), op_names, op_at,
           [i, ops](int j) {
             if (j >= 0 && static_cast<size_t>(j) < ops.size()) edit(i, [&](Cond& d) { d.op = ops[j]; });
           },
           theme::font::body);
  chip({x + w - 90, y + 9, 52, 24}, ids::cond(i, ".not"), T("crit.not"), c.negate != 0,
       [i] { edit(i, [](Cond& d) { d.negate = !d.negate; }); }, -1, false);
  icon_button({x + w - 30, y + 8, 26, 26}, ids::cond(i, ".del"), Icon::cross,
              [i] {
                std::vector<Cond>& list = conds();
                if (i >= list.size()) return;
                // Erasing moves every later condition down one place, so bound texts are released
                // first; the other order would leave fields pointing at moved or destroyed
                // strings.
                release_bound_text();
                list.erase(list.begin() + static_cast<long>(i));
                edited();
              },
              true, 0);
  if (!kind) value_row(c, i, x, y, w, bad);
  if (bad)
    label_el({x + 34, y + h - 24, w - 44, 16}, std::string(T("crit.bad")) + " " + T(err.c_str()), theme::font::caption, pal.error,
             gfx::at_end, gfx::left, false);
  return h;
}

// Works down from y and returns the new top, moving past the note only when it is painted: with a
// text height of 32 the box is 44 high and y moves on by 52, which leaves a gap of 8.
float after_cards(float x, float y, float w) {
  const theme::Palette& pal = theme::palette();
  const Block b = block();
  if (has_opposites(b.conds)) {
    const std::string note = T(b.any ? "search.contra_any" : "search.contra_all");
    const float h = gfx::wrapped_height(note, theme::font::caption, w - 38);
    gfx::fill_round_rect({x, y, w, h + 12}, 6, theme::with_alpha(pal.error, 0.16f));
    icon(Icon::warning, x + 8, y + 6 + (h - 16) / 2, 16, pal.error);
    wrapped({x + 30, y + 6, w - 38, 80}, note, theme::font::caption, pal.text_strong, gfx::left);
    y += h + 20;
  }
  const std::string add = T("search.add_cond");
  const gfx::Rect r{x, y, button_width(add, true, theme::font::body), 30};
  button(r, ids::kCondAdd, add,
         [r] {
           std::vector<int> icons;
           for (Icon i : kFieldIcons) icons.push_back(static_cast<int>(i));
           open_popup(r, field_names(), -1, add_condition, 220, icons);
         },
         Style::normal, b.conds.size() < kMaxEntries, static_cast<int>(Icon::plus), theme::font::body);
  y += 36;
  if (b.conds.empty()) y += wrapped({x, y, w, 60}, T("search.cond_hint"), theme::font::caption, pal.text_dim, gfx::left) + 6;
  return y;
}

}  // namespace ui::core::search
