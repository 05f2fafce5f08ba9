// Buttons, labels and choice controls. Each is one call made while a layer
// is painted: it draws itself in the active palette and registers its region
// (hand cursor) with the caller's id; the callback runs on a left press over
// the region. No state is kept: the caller passes its on flag or selected
// index every time. Hover looks come from the previous painting's regions.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/icons.h"

namespace ui::core {

// Look of a push button; any other value draws like normal with bold text.
enum class Style : int {
  normal = 0,   // control background and border, regular text
  primary = 1,  // accent fill, white bold text
  danger = 2,   // red fill, white bold text
  flat = 3,     // nothing until hovered, regular text
  strong = 4,   // drawn as primary; dialogs colour their icon by it
};

// ---- text and surfaces ----

// One line, vertically centred in r and clipped to it.
void label(const gfx::Rect& r, const std::string& text, float size, uint32_t colour,
           gfx::Align align, bool bold);
// One line shortened with an ellipsis to r's width at where.
void label_el(const gfx::Rect& r, const std::string& text, float size, uint32_t colour,
              gfx::Ellipsize where, gfx::Align align, bool bold);
// Word-wrapped from r's top-left corner; returns the height used.
float wrapped(const gfx::Rect& r, const std::string& text, float size, uint32_t colour,
              gfx::Align align);
// Surface-coloured rounded rectangle with a 1-unit border.
void panel(const gfx::Rect& r, float radius);

// ---- buttons ----

// icon: an Icon, or negative for none. A disabled button swallows clicks
// (arrow cursor) and runs nothing.
void button(const gfx::Rect& r, const std::string& id, const std::string& label,
            std::function<void()> fn, Style style, bool enabled, int icon, float size);
// Natural width: the label measured bold at size, + 30, + 24 with an icon.
float button_width(const std::string& label, bool with_icon, float size);
// colour 0 picks secondary text (primary text while hovered). A disabled
// icon button registers nothing: clicks fall through.
void icon_button(const gfx::Rect& r, const std::string& id, Icon icon, std::function<void()> fn,
                 bool enabled, uint32_t colour);

// ---- choice controls ----

// state: 0 empty, 1 checked, 2 mixed. A disabled box registers nothing.
void checkbox(const gfx::Rect& r, const std::string& id, int state, const std::string& label,
              std::function<void()> fn, bool enabled);
// The box alone, filled with colour when checked or mixed.
void checkbox_paint(const gfx::Rect& box, int state, uint32_t colour);
void toggle(const gfx::Rect& r, const std::string& id, bool on, const std::string& label,
            std::function<void()> fn);
// Equal segments with ids id + "#" + i; a click on segment i calls fn(i).
// A selected index outside the items marks none.
void segmented(const gfx::Rect& r, const std::string& id, const std::vector<std::string>& items,
               int selected, std::function<void(int)> fn, float size);
// warn (orange) wins over on. icon negative for none.
void chip(const gfx::Rect& r, const std::string& id, const std::string& text, bool on,
          std::function<void()> fn, int icon, bool warn);
float chip_width(const std::string& text, bool with_icon);

// ---- titles and names ----

// "n." in the accent before the title when n >= 1.
void section_title(const gfx::Rect& r, int n, const std::string& title);
// The help mark of topic right after a title drawn by section_title.
void help_after_title(const gfx::Rect& r, int n, const std::string& title, int topic);
// A name at size 12 in a row from y = 0 to row_h, its byte ranges (start,
// length) highlighted; a name wider than width is middle-ellipsized without
// highlights.
void name_with_spans(float x, float width, float row_h, const std::string& name,
                     std::vector<std::pair<size_t, size_t>> spans, uint32_t colour,
                     uint32_t span_colour, bool bold);

namespace help {
// The "?" mark in the 20 x 20 cell at (x, y); its region is
// "help.mark<topic>@<x>,<y>" and a click opens the help at topic.
void mark(float x, float y, int topic);
// What a mark's click calls; set by the mode table, which owns the help
// overlay (the toolkit includes no screen). Unset: marks open nothing.
void set_opener(void (*open)(int topic));
}  // namespace help

}  // namespace ui::core
