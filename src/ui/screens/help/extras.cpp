// The regular-expressions topic's extras: the symbol grid and one example
// card per rename template, whose button appends the template's rule and
// goes to the rename tab.
#include <string>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "rename/rules.h"
#include "store/settings_record.h"
#include "ui/core/dialogs.h"
#include "ui/core/mode.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/help/ids.h"
#include "ui/screens/help/internal.h"
#include "ui/screens/rename/rename.h"

namespace ui::core::help {
namespace {

using i18n::T;

// Draws two fixed tables, the symbols and then the example cards, at offsets from the point
// regex_extras is given, and returns a height that the help overlay adds to its own running
// position. A card asks the rename code for its template's title and rule, so only the file names
// are written here. Pressing a card's button runs take, which adds the rule before it touches the
// mode or the overlay. Loop counts and offsets are set by hand and have to change together with
// the tables.
struct Symbol {
  const char* text;
  const char* key;
};
// draw_grid walks exactly 12 entries, left to right and two to a line, so the order here is the
// reading order on screen.
constexpr Symbol kSyms[] = {
    {"^", "help.re.start"}, {"$", "help.re.end"},   {"\\d", "help.re.digit"},  {"\\s", "help.re.space"},
    {".", "help.re.any"},   {"\\.", "help.re.dot"}, {"*", "help.re.star"},     {"+", "help.re.plus"},
    {"{4}", "help.re.count"}, {"[abc]", "help.re.set"}, {"[^_]", "help.re.notset"}, {"( )  $1", "help.re.group"},
};

// Fixed names before and after each template's rule; not computed.
struct Example {
  // Passed to renamer for the rule and the title, and used in the button's id; it is not read as a
  // position in kEx.
  int tpl;
  const char* before;
  const char* after;
};
// regex_extras draws four entries and counts four in its returned height, so a fifth needs both
// numbers raised.
constexpr Example kEx[] = {
    {0, "2011-11-20abendspazieren.jpg", "2011-11-20_abendspazieren.jpg"},
    {1, "20.11.2011 Urlaub.jpg", "2011-11-20 Urlaub.jpg"},
    {2, "Foto (1).jpg", "Foto.jpg"},
    {3, "mein foto vom see.jpg", "mein_foto_vom_see.jpg"},
};

constexpr float kExamplesTitle = 15;
// Twelve symbols in two columns make six lines of 30, which is 180; the other 18 are space before
// the examples' heading.
constexpr float kGridHeight = 198;
// The grid's 198, the heading's 24 and a gap of 8.
constexpr float kCardsTop = 230;
// A card's 112 plus a gap of 10.
constexpr float kCardStep = 122;
constexpr float kCardHeight = 112;

void take(int tpl) {
  const renamer::Rule rule = renamer::template_rule(tpl);
  // A full list says so itself; the help stays open.
  if (!renameui::append_rule(rule)) return;
  // Only ever switched on here: a rule without regex leaves the setting as it was.
  if (rule.regex) S->advanced = true;
  set_mode(Mode::rename);
  close_overlay();
  changed();
  ctx.dirty = true;
}

void draw_grid(float x, float y, float w) {
  const theme::Palette& pal = theme::palette();
  const float half = (w - 16) / 2;
  for (int l = 0; l < 12; ++l) {
    // The remainder picks the column and the whole-number division below picks the line. With w =
    // 720, half is 352 and entry 5 lands at x + 368, y + 60.
    const float cx = x + (l % 2) * (half + 16);
    const float cy = y + 30.f * (l / 2);
    const gfx::Rect box{cx, cy + 2, 74, 24};
    gfx::fill_round_rect(box, 2, pal.control);
    gfx::stroke_round_rect(box, 2, pal.border, 1);
    label(box, kSyms[l].text, theme::font::dialog, pal.text_strong, gfx::center, true);
    label_el({cx + 84, cy, half - 88, 28}, T(kSyms[l].key), theme::font::body, pal.text, gfx::at_end, gfx::left,
             false);
  }
}

// One piece of a rule line at *fx, which moves past it by the piece and gap.
void piece(float* fx, float fy, const std::string& text, uint32_t colour, bool bold, float gap) {
  // Measured in bold whatever weight is drawn, so the advance does not depend on the weight.
  const float w = gfx::text_width(text, theme::font::body, true) + 4;
  label({*fx, fy, w, 22}, text, theme::font::body, colour, gfx::left, bold);
  *fx += w + gap;
}

void draw_card(const gfx::Rect& C, const Example& ex) {
  const theme::Palette& pal = theme::palette();
  const renamer::Rule R = renamer::template_rule(ex.tpl);
  gfx::fill_round_rect(C, 2, pal.field);
  gfx::stroke_round_rect(C, 2, pal.border, 1);
  label_el({C.x + 14, C.y + 10, C.w - 230, 22}, T(renamer::template_key(ex.tpl)), theme::font::dialog,
           pal.text_strong, gfx::at_end, gfx::left, true);
  label_el({C.x + 14, C.y + 38, C.w - 28, 22}, std::string(ex.before) + "   →   " + ex.after, theme::font::body,
           pal.text, gfx::at_end, gfx::left, false);
  float fx = C.x + 14;
  const float fy = C.y + 66;
  piece(&fx, fy, std::string(T("rule.find")) + ":", pal.text_dim, false, 6);
  // A lone space would be invisible, so it is shown in quotes; an empty replacement gets the same
  // treatment below.
  piece(&fx, fy, R.text == " " ? "\" \"" : R.text, pal.text_strong, true, 22);
  piece(&fx, fy, std::string(T("rule.with")) + ":", pal.text_dim, false, 6);
  piece(&fx, fy, R.with.empty() ? "\"\"" : R.with, pal.text_strong, true, 0);
  const std::string take_label = T("help.take");
  const float bw = button_width(take_label, true, theme::font::body);
  // Copied so that the button's callback holds a plain number and no reference to the card's data.
  const int tpl = ex.tpl;
  // The button sits 68 below the card's top and is 32 high, which leaves 12 under it.
  button({C.x + C.w - 14 - bw, C.y + kCardHeight - 44, bw, 32}, ids::take(tpl), take_label, [tpl] { take(tpl); },
         Style::normal, true, static_cast<int>(Icon::plus), theme::font::body);
}

}  // namespace

float regex_extras(float x, float y, float w) {
  draw_grid(x, y, w);
  label({x, y + kGridHeight, w, 24}, T("help.examples"), kExamplesTitle, theme::palette().text_strong, gfx::left,
        true);
  for (int k = 0; k < 4; ++k) draw_card({x, y + kCardsTop + kCardStep * k, w, kCardHeight}, kEx[k]);
  // 230 + 4 * 122 = 718, while the last card ends at 708, so 10 remain free below it.
  return kCardsTop + 4 * kCardStep;
}

}  // namespace ui::core::help
