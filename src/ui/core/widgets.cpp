// Buttons, labels and choice controls. Sections: text and surfaces;
// buttons; check boxes and toggles; segmented controls and chips; titles
// and highlighted names.
#include "ui/core/widgets.h"

#include <algorithm>

#include "i18n/theme.h"
#include "ui/core/hit.h"

namespace ui::core {
namespace {

// Text on a selected segment or an active chip.
uint32_t on_text() {
  const theme::Palette& pal = theme::palette();
  // The selected background is a faint accent tint, so the light theme darkens the accent with
  // black to keep the text readable on it.
  return theme::dark() ? pal.white : theme::mix(accent(), pal.black, 0.35f);
}

// Who opens the help for the marks.
void (*g_help_open)(int) = nullptr;

}  // namespace

// ---- text and surfaces ----

void label(const gfx::Rect& r, const std::string& text, float size, uint32_t colour,
           gfx::Align align, bool bold) {
  gfx::text(r, text, size, colour, align, bold, true);
}

void label_el(const gfx::Rect& r, const std::string& text, float size, uint32_t colour,
              gfx::Ellipsize where, gfx::Align align, bool bold) {
  gfx::text_ellipsized(r, text, size, colour, align, bold, where);
}

float wrapped(const gfx::Rect& r, const std::string& text, float size, uint32_t colour,
              gfx::Align align) {
  return gfx::text_wrapped(r, text, size, colour, align);
}

void panel(const gfx::Rect& r, float radius) {
  const theme::Palette& pal = theme::palette();
  gfx::fill_round_rect(r, radius, pal.surface);
  gfx::stroke_round_rect(r, radius, pal.border, 1);
}

// ---- buttons ----

void button(const gfx::Rect& r, const std::string& id, const std::string& text,
            std::function<void()> fn, Style style, bool enabled, int icon_id, float size) {
  const theme::Palette& pal = theme::palette();
  // hot implies enabled, so the hover branches below need no test of their own.
  const bool hot = enabled && hovered(id);
  uint32_t fg;
  switch (style) {
    case Style::primary:
    case Style::danger:
    case Style::strong: {
      uint32_t c = style == Style::danger ? theme::palette().danger : accent();
      // Taken from c before the hover change on the next line, so the outline keeps its colour
      // while the fill changes.
      const uint32_t border = theme::mix(c, theme::palette().black, 0.25f);
      if (hot) c = theme::mix(c, theme::dark() ? theme::palette().white : theme::palette().black, 0.12f);
      if (enabled) {
        gfx::fill_round_rect(r, 3, c);
        gfx::stroke_round_rect(r, 3, border, 1);
        fg = theme::palette().white;
      } else {
        // A disabled button blends its colour into the normal control background, so a danger
        // button still differs from a primary one.
        gfx::fill_round_rect(r, 3, theme::mix(pal.control, c, 0.35f));
        gfx::stroke_round_rect(r, 3, pal.border, 1);
        fg = theme::with_alpha(theme::palette().white, 0.75f);
      }
      break;
    }
    // With no background of its own, a disabled flat button shows only by its dimmer text.
    case Style::flat:
      if (hot) {
        gfx::fill_round_rect(r, 3, pal.control_hover);
        gfx::stroke_round_rect(r, 3, pal.border, 1);
      }
      fg = enabled ? pal.text : pal.text_dim;
      break;
    default:
      gfx::fill_round_rect(r, 3, hot ? pal.control_hover : pal.control);
      gfx::stroke_round_rect(r, 3, hot ? theme::mix(pal.border, accent(), 0.5f) : pal.border, 1);
      fg = enabled ? pal.text_strong : theme::with_alpha(pal.text_dim, 0.6f);
      break;
  }

  // Decided apart from the switch: a value outside the enum draws the default look above but gets
  // bold text here.
  const bool bold = style != Style::normal && style != Style::flat;
  if (icon_id < 0) {
    label_el({r.x + 8, r.y, r.w - 16, r.h}, text, size, fg, gfx::at_end, gfx::center, bold);
  } else {
    // Icon, gap and text are centred as one group. In a 120 x 32 button with a text of 50, e is
    // 17.6, g is 75.6 and the group starts 22.2 from the left. A group too wide for the button
    // starts at 8, and its text is then clipped at the right, not shortened with an ellipsis.
    const float e = std::min(0.55f * r.h, 18.f);
    const float g = text.empty() ? e : e + 8 + gfx::text_width(text, size, bold);
    const float left = r.x + std::max(8.f, (r.w - g) / 2);
    icon(static_cast<Icon>(icon_id), left, r.y + (r.h - e) / 2, e, fg);
    if (!text.empty())
      label({left + e + 8, r.y, r.x + r.w - left - e - 10, r.h}, text, size, fg, gfx::left, bold);
  }

  if (enabled)
    add_hit(r, id, std::move(fn), ui::Cursor::hand);
  else
    block(r);
}

// Covers the insets that button uses. A text of 60 gives 90, of which 74 are left for the label;
// with an icon it gives 114, and even the largest icon of 18 makes a group of 86 with 14 free on
// both sides.
float button_width(const std::string& text, bool with_icon, float size) {
  return gfx::text_width(text, size, true) + 30 + (with_icon ? 24 : 0);
}

void icon_button(const gfx::Rect& r, const std::string& id, Icon icon_id, std::function<void()> fn,
                 bool enabled, uint32_t colour) {
  const theme::Palette& pal = theme::palette();
  const bool hot = enabled && hovered(id);
  if (hot) {
    gfx::fill_round_rect(r, 3, pal.control_hover);
    gfx::stroke_round_rect(r, 3, pal.border, 1);
  }
  // Sized by the shorter side and centred, so the icon stays square in an oblong button: 40 x 30
  // gives 16.8.
  const float s = 0.56f * std::min(r.w, r.h);
  const float x = r.x + (r.w - s) / 2, y = r.y + (r.h - s) / 2;
  if (!enabled) {
    icon(icon_id, x, y, s, theme::with_alpha(colour ? colour : pal.text, 0.3f));
    return;
  }
  // A colour given by the caller stays the same under the pointer; only the default brightens, and
  // the background shows the hover in both cases.
  icon(icon_id, x, y, s, colour ? colour : hot ? pal.text : pal.text_dim);
  add_hit(r, id, std::move(fn), ui::Cursor::hand);
}

// ---- check boxes and toggles ----

void checkbox_paint(const gfx::Rect& box, int state, uint32_t colour) {
  // State 1 draws the tick and any other nonzero state the bar. The bar's fractions are symmetric
  // (0.24 + 0.52 + 0.24 and 0.43 + 0.14 + 0.43), so it stays centred at any box size.
  if (state == 0) {
    gfx::fill_round_rect(box, 2, theme::palette().field);
    gfx::stroke_round_rect(box, 2, theme::palette().check_border, 1);
    return;
  }
  gfx::fill_round_rect(box, 2, colour);
  gfx::stroke_round_rect(box, 2, theme::mix(colour, theme::palette().black, 0.25f), 1);
  if (state == 1)
    icon(Icon::check, box.x + 1, box.y + 1, box.w - 2, theme::palette().white);
  else
    gfx::fill_round_rect({box.x + 0.24f * box.w, box.y + 0.43f * box.h, 0.52f * box.w, 0.14f * box.h},
                         1.5f, theme::palette().white);
}

void checkbox(const gfx::Rect& r, const std::string& id, int state, const std::string& text,
              std::function<void()> fn, bool enabled) {
  const theme::Palette& pal = theme::palette();
  // The box is a fixed 16 units, centred in the row, and the text starts 8 units after it. The
  // region registered below is the whole of r, so a click on the text counts too.
  const gfx::Rect box{r.x, r.y + (r.h - 16) / 2, 16, 16};
  checkbox_paint(box, state, accent());
  // enabled is not tested here: the outline stays away because a disabled box registered no region
  // under id in the previous painting.
  if (hovered(id)) gfx::stroke_round_rect(box, 2, accent(), 1);
  label_el({r.x + 24, r.y, r.w - 24, r.h}, text, theme::font::body, enabled ? pal.text : pal.text_dim,
           gfx::at_end, gfx::left, false);
  if (enabled) add_hit(r, id, std::move(fn), ui::Cursor::hand);
}

void toggle(const gfx::Rect& r, const std::string& id, bool on, const std::string& text,
            std::function<void()> fn) {
  checkbox(r, id, on ? 1 : 0, text, std::move(fn), true);
}

// ---- segmented controls and chips ----

void segmented(const gfx::Rect& r, const std::string& id, const std::vector<std::string>& items,
               int selected, std::function<void(int)> fn, float size) {
  const theme::Palette& pal = theme::palette();
  gfx::fill_round_rect(r, 3, pal.control);
  const int n = static_cast<int>(items.size());
  // With no items sw stays 0 instead of becoming infinite, and only the empty control is drawn.
  const float sw = n > 0 ? r.w / n : 0;
  for (int i = 0; i < n; ++i) {
    const gfx::Rect s{r.x + i * sw, r.y, sw, r.h};
    const std::string sid = id + "#" + std::to_string(i);
    // The fill is inset by 1 so that it does not cover the dividers and the outer border.
    const gfx::Rect in{s.x + 1, s.y + 1, s.w - 2, s.h - 2};
    if (i == selected)
      gfx::fill_rect(in, theme::with_alpha(accent(), theme::dark() ? 0.3f : 0.14f));
    else if (hovered(sid))
      gfx::fill_rect(in, pal.control_hover);
    if (i > 0) gfx::line(s.x, r.y + 1, s.x, r.y + r.h - 1, pal.border, 1);
    label_el({s.x + 6, r.y, sw - 12, r.h}, items[i], size, i == selected ? on_text() : pal.text,
             gfx::at_end, gfx::center, i == selected);
    // Every segment needs its own copy of fn, so it is captured and not moved. The test inside
    // matters because calling an empty std::function throws.
    add_hit(s, sid, [fn, i] { if (fn) fn(i); }, ui::Cursor::hand);
  }
  gfx::stroke_round_rect(r, 3, pal.border, 1);
  // Drawn after the dividers and the outer border so that the accent lies on top of both. In a
  // control 300 wide with 3 items, selected 1 is outlined from 100 to 200.
  if (selected >= 0 && selected < n)
    gfx::stroke_round_rect({r.x + selected * sw, r.y, sw, r.h}, 3, accent(), 1);
}

void chip(const gfx::Rect& r, const std::string& id, const std::string& text, bool on,
          std::function<void()> fn, int icon_id, bool warn) {
  const theme::Palette& pal = theme::palette();
  const float tint = theme::dark() ? 0.26f : 0.12f;
  uint32_t fg;
  // Only the plain look reacts to hovering; a warning or active chip keeps its tint, though a
  // click works in all three.
  if (warn) {
    gfx::fill_round_rect(r, 3, theme::with_alpha(mark_color(), tint));
    gfx::stroke_round_rect(r, 3, mark_color(), 1);
    fg = mark_color();
  } else if (on) {
    gfx::fill_round_rect(r, 3, theme::with_alpha(accent(), tint));
    gfx::stroke_round_rect(r, 3, accent(), 1);
    fg = on_text();
  } else {
    gfx::fill_round_rect(r, 3, hovered(id) ? pal.control_hover : pal.control);
    gfx::stroke_round_rect(r, 3, pal.border, 1);
    fg = pal.text;
  }
  // With an icon the text starts at 30: the icon covers 10 to 24 and 6 units stay free. The text
  // cell ends 8 before the right edge, and chip_width must grow with these numbers.
  float tx = r.x + 12;
  if (icon_id >= 0) {
    icon(static_cast<Icon>(icon_id), tx - 2, r.y + (r.h - 14) / 2, 14, fg);
    tx += 18;
  }
  label({tx, r.y, r.x + r.w - tx - 8, r.h}, text, theme::font::body, fg, gfx::left, true);
  add_hit(r, id, std::move(fn), ui::Cursor::hand);
}

// A text of 40 gives 64 and a cell of 44 in chip; with an icon it gives 84 and a cell of 46, so
// the text fits uncut in both.
float chip_width(const std::string& text, bool with_icon) {
  return gfx::text_width(text, theme::font::body, true) + 24 + (with_icon ? 20 : 0);
}

// ---- titles and highlighted names ----

void section_title(const gfx::Rect& r, int n, const std::string& title) {
  const theme::Palette& pal = theme::palette();
  // The title starts at a fixed 32 whatever the number, so the titles of numbered sections line
  // up.
  if (n >= 1) {
    label({r.x, r.y, 22, r.h}, std::to_string(n) + ".", theme::font::section, accent(), gfx::left, true);
    label({r.x + 32, r.y, r.w - 32, r.h}, title, theme::font::section, pal.text_strong, gfx::left, true);
  } else {
    label(r, title, theme::font::section, pal.text_strong, gfx::left, true);
  }
}

void help_after_title(const gfx::Rect& r, int n, const std::string& title, int topic) {
  // Repeats the 32-unit indent and the bold section font of section_title; a change there must be
  // made here too, or the mark lands on the text or away from it. Both calls need the same r, n
  // and title.
  const float x = (n >= 1 ? r.x + 32 : r.x) + gfx::text_width(title, theme::font::section, true) + 10;
  help::mark(x, r.y + (r.h - 20) / 2, topic);
}

void help::set_opener(void (*open)(int)) { g_help_open = open; }

void help::mark(float x, float y, int topic) {
  const theme::Palette& pal = theme::palette();
  // The position is part of the id because one topic may have several marks on a screen, and equal
  // ids would light up together. It is cut to whole units, so a mark that moves by a unit or more
  // gets a new id.
  const std::string id = "help.mark" + std::to_string(topic) + "@" + std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y));
  const bool hot = hovered(id);
  const gfx::Rect b{x + 1, y + 1, 18, 18};
  gfx::fill_round_rect(b, 2, hot ? pal.control_hover : pal.control);
  gfx::stroke_round_rect(b, 2, hot ? accent() : pal.border, 1);
  label({x, y - 1, 20, 20}, "?", theme::font::body, hot ? accent() : pal.text_dim, gfx::center, true);
  // The opener is looked up at the click, not at painting, so marks painted before set_opener work
  // once it has been called.
  add_hit(b, id, [topic] { if (g_help_open) g_help_open(topic); }, ui::Cursor::hand);
}

// Walks the name from left to right, pos being the first byte not yet drawn and cx the place for
// it. The offsets are bytes and the pieces are cut there, so a span edge inside a multi-byte
// character would split it.
void name_with_spans(float x, float width, float row_h, const std::string& name,
                     std::vector<std::pair<size_t, size_t>> spans, uint32_t colour,
                     uint32_t span_colour, bool bold) {
  if (spans.empty() || gfx::text_width(name, theme::font::body, bold) > width) {
    label_el({x, 0, width, row_h}, name, theme::font::body, colour, gfx::in_middle, gfx::left, bold);
    return;
  }
  // The loop below only moves forward and needs the spans by start. spans is a copy, so the
  // caller's order is untouched.
  std::sort(spans.begin(), spans.end());
  // The least width of a highlight, so that a lone narrow letter such as "i" still gets a visible
  // mark.
  const float m = gfx::text_width("n", theme::font::body, true);
  const float tint = theme::dark() ? 0.3f : 0.2f;
  size_t pos = 0;
  float cx = x;
  auto plain = [&](size_t from, size_t to) {
    const std::string piece = name.substr(from, to - from);
    const float pw = gfx::text_width(piece, theme::font::body, bold);
    // The cell is 4 wider than the measured text so that the last glyph is not clipped; cx moves
    // on by the text alone.
    label({cx, 0, pw + 4, row_h}, piece, theme::font::body, colour, gfx::left, bold);
    cx += pw;
  };
  for (const auto& [start, len] : spans) {
    // Starting at pos drops what an earlier span has covered. For "holiday.jpg" with spans (0, 4)
    // and (2, 5), the first draws "holi", the second runs from 4 to 7 and draws "day", and ".jpg"
    // follows as plain text.
    const size_t a = std::max(pos, start);
    // No wrap-around for a length reaching past the end.
    const size_t e = start >= name.size() ? name.size() : start + std::min(len, name.size() - start);
    // Drops spans that are empty, already covered or start past the end of the name.
    if (a >= e) continue;
    if (pos < a) plain(pos, a);
    const std::string piece = name.substr(a, e - a);
    const float sw = gfx::text_width(piece, theme::font::body, true);
    const float bw = std::max(m, sw);
    // In a row of 30 the box covers 4 to 26 and the underline 24 to 26, so both end at the same
    // height.
    gfx::fill_round_rect({cx - 1, row_h / 2 - 11, bw + 2, 22}, 4, theme::with_alpha(span_colour, tint));
    gfx::fill_rect({cx, row_h / 2 + 9, bw, 2}, span_colour);
    label({cx + (bw - sw) / 2, 0, sw + 4, row_h}, piece, theme::font::body, span_colour, gfx::left, true);
    cx += bw;
    pos = e;
  }
  if (pos < name.size()) plain(pos, name.size());
}

}  // namespace ui::core
