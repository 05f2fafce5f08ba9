// The tester's painting: title and intro, the expression and replacement
// with their flags, the status line, the sample list with each sample's
// matches and new name, the take-over button, and the side column with the
// cheat sheet and the templates.
#include <algorithm>
#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "rename/rules.h"
#include "store/settings_file.h"
#include "store/settings_record.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/scroll.h"
#include "ui/core/text_format.h"
#include "ui/core/toast.h"
#include "ui/core/widgets.h"
#include "ui/screens/regex/actions.h"
#include "ui/screens/regex/cheat.h"
#include "ui/screens/regex/eval.h"
#include "ui/screens/regex/ids.h"
#include "ui/screens/regex/regex.h"
#include "ui/screens/regex/state.h"

namespace ui::core::regexui {
namespace {

using i18n::T;
namespace font = theme::font;

// Shared change callback of the expression and replacement fields, also called after a flag or
// sample edit.
void edited() {
  changed();
  ctx.dirty = true;
}

// A flag chip at x; returns the x of the next one.
float flag_chip(float x, float y, const char* id, const char* key, bool* flag) {
  // The width follows the translated text, so each chip's place depends on the ones before it. The
  // flag pointer is kept in the click handler and must outlive the paint; the callers pass members
  // of S.
  const std::string text = T(key);
  const float w = chip_width(text, false);
  chip({x, y, w, 26}, id, text, *flag, [flag] {
    *flag = !*flag;
    edited();
  }, -1, false);
  return x + w + 6;
}

// Sample i's row with its top at ry: its field, what the expression makes of
// it, and its delete button.
void sample_row(size_t i, float lx, float cw, float fw, float ry, const Evaluation& e) {
  const theme::Palette& pal = theme::palette();
  // The field and its change handler keep this reference, so the vector must not move its strings
  // while the field is bound; add_sample() and delete_sample() release the fields for that reason.
  std::string& sample = S->rx_sample[i];
  // A sample longer than the settings keep would be dropped at the next
  // start: it stops growing there.
  text_field({lx, ry + 4, fw, 32}, ids::sample(i), &sample, T("rx.sample_ph"),
             [&sample] {
               if (sample.size() > settings::kMaxSampleBytes) sample = settings::cut_utf8(sample, settings::kMaxSampleBytes);
               edited();
             },
             false, font::body, false);
  // spans and names are read at the sample's own index, and only for a valid expression. An empty
  // sample shows just its field and delete button.
  if (e.verdict == Verdict::valid && !sample.empty()) {
    // 14 is the gap after the field and 34 the room for the delete button. With cw = 800 and fw =
    // 300, avail is 452; the two names then get (452 - 30) / 2 = 211 each, with the arrow in the
    // 30 between them.
    const float rx0 = lx + fw + 14, avail = cw - fw - 14 - 34;
    if (e.spans[i].empty()) {
      label({rx0, ry, avail, kSampleRow}, T("rx.nomatch"), font::body, pal.text_dim, gfx::left, false);
    } else {
      const float nw = (avail - 30) / 2;
      // Byte ranges mark the name only where the drawn text is the name itself.
      const std::string shown = safe(sample);
      // name_with_spans() is given no y, so the row's top is supplied by shifting the drawing.
      gfx::push_translate(0, ry, 1);
      name_with_spans(rx0, nw, kSampleRow, shown, shown == sample ? e.spans[i] : std::vector<renamer::Span>{},
                      pal.text, mark_color(), false);
      gfx::pop_translate();
      label({rx0 + nw + 4, ry, 22, kSampleRow}, "→", font::dialog, pal.text_dim, gfx::center, false);
      const std::string& name = e.names[i];
      label_el({rx0 + nw + 30, ry, nw, kSampleRow}, safe(name), font::body,
               name != sample ? keep_color() : pal.text_dim, gfx::in_middle, gfx::left, true);
    }
  }
  icon_button({lx + cw - 28, ry + 9, 26, 26}, ids::sample_del(i), Icon::cross, [i] { delete_sample(i); }, true, 0);
}

void sample_list(const gfx::Rect& V, float lx, float cw, const Evaluation& e) {
  Screen& g = g_screen;
  // Kept for wheel(), which runs between paints and needs to know where the list was last drawn.
  g.view = V;
  g.content = static_cast<float>(S->rx_sample.size()) * kSampleRow;
  // Clamped before the rows are placed, so a list that became shorter is
  // drawn from its new place in this very paint.
  g.scroll = g.scroll < 0 ? 0 : std::min(g.scroll, std::max(0.0f, g.content - V.h));
  gfx::push_clip(V);
  // Drawing and clicks are clipped separately: without this, the hidden part of a half-scrolled
  // row would still take clicks above or below the list.
  push_hit_clip(V);
  const float fw = std::min(0.42f * cw, 300.0f);
  for (size_t i = 0; i < S->rx_sample.size(); ++i) {
    const float ry = V.y - g.scroll + kSampleRow * static_cast<float>(i);
    // Rows wholly outside the view are skipped and so add no fields or hit areas; partly visible
    // ones are painted in full and cut by the clips.
    if (ry + kSampleRow < V.y || ry > V.y + V.h) continue;
    sample_row(i, lx, cw, fw, ry, e);
  }
  pop_hit_clip();
  gfx::pop_clip();
  std::vector<ui::Fill> fills;
  scrollbar(V, g.content, g.scroll, &fills, [](float to) {
    g_screen.scroll = to;
    ctx.dirty = true;
  });
  for (const ui::Fill& f : fills) gfx::fill_round_rect(f.rect, 2, f.color);
}

void side_column(const gfx::Rect& side) {
  const theme::Palette& pal = theme::palette();
  gfx::fill_round_rect(side, 10, pal.field);
  const float sx = side.x + 14, sy = side.y + 14, sw2 = side.w - 28;
  label({sx, sy, sw2, 22}, T("rx.cheat"), font::sign, pal.text_strong, gfx::left, true);
  for (size_t i = 0; i < kSymCount; ++i) {
    // The rows have a fixed pitch of 28, and the templates heading below sits at a fixed 376. With
    // twelve symbols the last row ends at 30 + 11 * 28 + 24 = 362, so a further symbol would run
    // into the heading.
    const float cy = sy + 30 + 28 * static_cast<float>(i);
    const std::string id = ids::symbol(i);
    const gfx::Rect B{sx, cy, 64, 24};
    const bool hot = hovered(id);
    gfx::fill_round_rect(B, 2, hot ? pal.control_hover : pal.control);
    gfx::stroke_round_rect(B, 2, hot ? accent() : pal.border, 1);
    label(B, kSyms[i].text, font::body, pal.text_strong, gfx::center, true);
    label_el({sx + 74, cy, sw2 - 74, 24}, T(kSyms[i].key), font::caption, pal.text, gfx::at_end, gfx::left, false);
    // Covers the description as well as the key box, so the box lights up and the symbol is added
    // from anywhere on the row.
    add_hit({sx, cy, sw2, 24}, id, [i] { append_symbol(i); }, ui::Cursor::hand);
  }
  label({sx, sy + 376, sw2, 22}, T("rx.templates"), font::sign, pal.text_strong, gfx::left, true);
  float ty = sy + 406;
  for (int t = 0; t < 4; ++t) {
    // Templates that are not regular expressions are left out. ty moves on only after a drawn
    // button, so no gap remains, while t stays the template's own number for load_template().
    if (!renamer::template_rule(t).regex) continue;
    button({sx, ty, sw2, 30}, ids::templ(t), T(renamer::template_key(t)), [t] { load_template(t); },
           Style::normal, true, static_cast<int>(Icon::star), font::body);
    ty += 36;
  }
}

}  // namespace

void draw_base(const gfx::Rect& r) {
  const theme::Palette& pal = theme::palette();
  const float x = r.x, y = r.y, w = r.w, h = r.h;
  // The side column takes 34 % of the width, at most 380. For w = 1000, sw is 340, lw is 648 and
  // cw is 618.
  const float sw = std::min(0.34f * w, 380.0f);
  const float lw = w - sw - 12, lx = x + 18, cw = lw - 30;

  panel(r, 10);
  const std::string title = T("mode.regex");
  section_title({lx, y + 14, cw, 30}, 0, title);
  help_after_title({lx, y + 14, cw, 30}, 0, title, 5);
  // The intro's wrapped height pushes down everything below it in this column, so a longer
  // translation leaves less height for the sample list.
  const float hi = wrapped({lx, y + 50, cw, 60}, T("rx.intro"), font::body, pal.text_dim, gfx::left);
  const float y2 = y + 50 + hi + 10;

  // One result serves the whole paint: the error mark on the expression, the status line, the
  // sample rows and whether the take-over button is enabled.
  const Evaluation& e = evaluate(*S);
  const bool valid = e.verdict == Verdict::valid;

  // The wider of the two captions sets the column, so both fields start at the same x in every
  // language.
  const float lab = std::max(gfx::text_width(T("rx.with"), font::body, true),
                             gfx::text_width(T("rx.expr"), font::body, true)) + 16;
  label({lx, y2, lab, 32}, T("rx.expr"), font::body, pal.text_strong, gfx::left, true);
  text_field({lx + lab, y2, cw - lab, 32}, ids::kExpr, &S->rx_expr, T("rule.find_regex"), edited,
             e.verdict == Verdict::invalid, font::dialog, false);
  const float y3 = y2 + 40;
  label({lx, y3, lab, 32}, T("rx.with"), font::body, pal.text_strong, gfx::left, true);
  text_field({lx + lab, y3, cw - lab, 32}, ids::kWith, &S->rx_with, T("rule.with_regex"), edited, false,
             font::dialog, false);

  const float yc = y3 + 42;
  float cx = flag_chip(lx + lab, yc, ids::kCase, "rx.case", &S->rx_case);
  cx = flag_chip(cx, yc, ids::kAll, "rule.all", &S->rx_all);
  flag_chip(cx, yc, ids::kExt, "rx.ext", &S->rx_ext);

  const float ys = yc + 34;
  const Status st = status_of(e, S->rx_sample.size());
  label_el({lx, ys, cw, 22}, st.text, font::body, st.colour, gfx::at_end, gfx::left, st.bold);
  gfx::line(lx, ys + 30, lx + cw, ys + 30, pal.border, 1);
  const float yh = ys + 38;

  label({lx, yh, cw / 2, 28}, T("rx.samples"), font::sign, pal.text_strong, gfx::left, true);
  const std::string add = T("rx.add");
  const float bw = button_width(add, true, font::body);
  // The button is disabled at the limit, and add_sample() checks the same limit again itself.
  button({lx + cw - bw, yh, bw, 28}, ids::kAdd, add, add_sample, Style::normal,
         S->rx_sample.size() < settings::kMaxSamples, static_cast<int>(Icon::plus), font::body);

  // The list gets what is left between its heading and 64 above the panel's bottom, which ends it
  // 10 above the take-over button.
  sample_list({x + 1, yh + 36, lw - 2, (y + h - 64) - (yh + 36)}, lx, cw, e);

  const std::string take = T("help.take");
  button({lx, y + h - 54, button_width(take, true, font::dialog) + 10, 40}, ids::kTake, take, take_over,
         Style::primary, valid, static_cast<int>(Icon::plus), font::body);

  side_column({x + w - sw, y + 12, sw - 14, h - 24});
}

void wheel(float x, float y, float dy) {
  // Uses the view stored by the last paint, so the wheel moves the samples only while the pointer
  // is over them. The new offset may be out of range until sample_list() clamps it in the next
  // paint.
  if (!inside(g_screen.view, x, y)) return;
  g_screen.scroll -= dy * 48;
  ctx.dirty = true;
}

}  // namespace ui::core::regexui
