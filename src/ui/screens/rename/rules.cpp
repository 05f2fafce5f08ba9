// The rules area of the rename screen: its title with "Add rule" and the
// menu of kinds and templates, the cards in order inside a scrolled view,
// and the explanation with example chips while the list is empty. Every way
// a rule is added ends in append_rule, which refuses one the settings file
// would not keep.
#include "ui/screens/rename/rules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/icons.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/rule_card.h"
#include "ui/screens/rename/rule_ids.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {
namespace {

using i18n::T;
using renamer::Rule;
using renamer::Type;

constexpr int kKinds = 8, kTemplates = 4;
constexpr float kWheelStep = 48;

// A fresh rule of a kind, as the menu adds it.
Rule new_rule(Type type) {
  Rule r;
  r.type = type;
  switch (type) {
    case renamer::number:
      r.pos = 1;
      r.digits = 3;
      r.with = "_";
      break;
    case renamer::date:
      r.text = "YYYY-MM-DD";
      r.with = " ";
      break;
    case renamer::clean:
      r.mode = 1 | 8 | 16;  // spaces to "_", merge doubles, tidy the edges
      break;
    case renamer::extension:
      r.mode = 1;  // lower case
      break;
    default:
      break;
  }
  return r;
}

void add_rule(Type type) { append_rule(new_rule(type)); }

void add_template(int t) {
  const Rule r = renamer::template_rule(t);
  if (append_rule(r) && r.regex) S->advanced = true;
}

// The example chips of an empty list: each named and labelled by its key.
struct Example {
  const char* key;
  void (*add)();
};
constexpr Example kExamples[] = {
    {"ex.spaces", [] { add_rule(renamer::clean); }},
    {"ex.number", [] { add_rule(renamer::number); }},
    {"ex.date",
     [] {
       Rule r = new_rule(renamer::date);
       r.mode = 2;  // date taken
       append_rule(r);
     }},
    {"ex.lower",
     [] {
       Rule r = new_rule(renamer::change_case);
       r.mode = 0;
       r.scope = 2;  // the whole name
       append_rule(r);
     }},
    {"ex.replace", [] { add_rule(renamer::replace); }},
    {"tpl.date_underscore", [] { add_template(0); }},
    {"tpl.copy_counter", [] { add_template(2); }},
};

void open_add_menu(const gfx::Rect& anchor) {
  std::vector<std::string> items;
  std::vector<int> icons;
  for (int k = 0; k < kKinds; ++k) {
    items.push_back(T(renamer::type_key(static_cast<Type>(k))));
    icons.push_back(static_cast<int>(kTypeIcon[k]));
  }
  for (int t = 0; t < kTemplates; ++t) {
    items.push_back(fmt("tpl.prefix", T(renamer::template_key(t))));
    icons.push_back(static_cast<int>(Icon::star));
  }
  open_popup(anchor, items, -1,
             [](int p) {
               if (p >= 0 && p < kKinds) add_rule(static_cast<Type>(p));
               else if (p >= kKinds && p < kKinds + kTemplates) add_template(p - kKinds);
             },
             330, icons);
}

// The explanation and the chips from y; returns the top below them.
float examples(const gfx::Rect& P, float y) {
  const float x0 = P.x + 16, right = x0 + (P.w - 32);
  y += wrapped({x0, y, P.w - 32, 40}, T("rules.empty"), theme::font::body, theme::palette().text_dim, gfx::left) + 10;
  float x = x0;
  for (const Example& e : kExamples) {
    const std::string text = T(e.key);
    const float w = chip_width(text, true);
    if (x + w > right && x > x0) {
      x = x0;
      y += 32;
    }
    chip({x, y, w, 26}, e.key, text, false, e.add, static_cast<int>(Icon::plus), false);
    x += w + 6;
  }
  return y + 34;
}

float max_scroll() { return std::max(0.0f, g_screen.rules_content - g_screen.rules_view.h); }

}  // namespace

bool append_rule(const Rule& rule) {
  if (S->rule.size() >= settings::kMaxRoots) {
    toast(fmt("rules.full", count(settings::kMaxRoots)), "", nullptr);
    return false;
  }
  // Growing the list may move every rule text a field is bound to.
  release_fields();
  S->rule.push_back(rule);
  rules_changed();
  return true;
}

void draw_rules(const gfx::Rect& P) {
  Screen& sc = g_screen;
  panel(P, 12);
  const gfx::Rect title{P.x + 16, P.y + 12, P.w - 32 - 200, 28};
  section_title(title, 3, T("rules.title"));
  help_after_title(title, 3, T("rules.title"), 4);
  const std::string add = T("rules.add");
  const float bw = button_width(add, true, theme::font::body);
  const gfx::Rect add_rect{P.x + P.w - 16 - bw, P.y + 12, bw, 30};
  button(add_rect, rule_ids::kAdd, add, [add_rect] { open_add_menu(add_rect); }, Style::strong, true,
         static_cast<int>(Icon::plus), theme::font::body);

  sc.rules_view = {P.x + 1, P.y + 50, P.w - 2, P.h - 52};
  gfx::push_clip(sc.rules_view);
  push_hit_clip(sc.rules_view);
  float y = sc.rules_view.y + 4 - sc.rules_scroll;
  if (S->rule.empty()) {
    y = examples(P, y);
  } else {
    for (size_t i = 0; i < S->rule.size(); ++i) y += rule_card(P.x + 16, y, P.w - 32, i) + 8;
  }
  sc.rules_content = y + sc.rules_scroll - sc.rules_view.y;
  pop_hit_clip();
  gfx::pop_clip();
  const float clamped = std::clamp(sc.rules_scroll, 0.0f, max_scroll());
  // A list that got shorter under the offset was painted too far up.
  if (clamped != sc.rules_scroll) ctx.dirty = true;
  sc.rules_scroll = clamped;

  if (sc.rules_content > sc.rules_view.h) {
    std::vector<ui::Fill> fills;
    scrollbar(sc.rules_view, sc.rules_content, sc.rules_scroll, &fills, [](float v) {
      g_screen.rules_scroll = v;
      ctx.dirty = true;
    });
    for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
  }
}

bool rules_wheel(float x, float y, float dy) {
  Screen& sc = g_screen;
  if (!inside(sc.rules_view, x, y)) return false;
  const float to = std::clamp(sc.rules_scroll - dy * kWheelStep, 0.0f, max_scroll());
  if (to != sc.rules_scroll) {
    sc.rules_scroll = to;
    ctx.dirty = true;
  }
  return true;
}

}  // namespace ui::core::renameui
