// The two colour palettes of the interface (dark and light), the switch
// between them and two colour helpers. Colours are 0xAARRGGBB. UI thread only.
#pragma once

#include <cstdint>

namespace theme {

inline constexpr int kColorCount = 28;

// The 28 colours of the active palette, indexed alike in both themes (0
// window background, 2 surfaces, 4 borders, 6 text, 7 secondary text, 8 strong
// text, 9 accent, 20 green of kept files, 22 controls, 23 hovered controls,
// 24 fields and lists, 25 warning, 26 error, 27 modal shade). The pointer
// stays valid but points to the other palette after set_dark, so fetch it
// again for every drawing pass.
const uint32_t* colors();

// What each colour is for, by name: the design's palette rows that the
// interface reads, and the colours beyond the 28 rows, each by theme.
struct Palette {
  // rows of colors(), by index
  uint32_t window;         //  0 window background
  uint32_t surface;        //  2 panels, cards and dialogs
  uint32_t surface_alt;    //  3 second surface, scrollbar tracks
  uint32_t border;         //  4 borders and separators
  uint32_t text;           //  6 normal text
  uint32_t text_dim;       //  7 secondary text
  uint32_t text_strong;    //  8 titles and values
  uint32_t accent;         //  9
  uint32_t keep;           // 20 kept files, success
  uint32_t control;        // 22 buttons, chips, boxes
  uint32_t control_hover;  // 23
  uint32_t field;          // 24 text fields and lists
  uint32_t warning;        // 25
  uint32_t error;          // 26
  uint32_t shade;          // 27 over the window behind a modal overlay
  // beyond the rows
  uint32_t mark;           // marked files, warning chips
  uint32_t track;          // empty part of progress tracks
  uint32_t danger;         // filled button of a destructive action
  uint32_t card_border;    // dialogs, popups and toasts
  uint32_t dialog_shadow;
  uint32_t popup_shadow;
  uint32_t toast_shadow;
  uint32_t dialog_head;    // a dialog's title band
  uint32_t band;           // the header band and the status line
  uint32_t sidebar;        // a dialog's navigation column
  uint32_t console;        // a box showing a terminal command
  uint32_t console_text;   // the command in it
  uint32_t console_hint;   // the hint beside the command
  uint32_t check_border;   // an unticked check box
  uint32_t on_accent;      // text and icons on an accent or danger fill
  uint32_t on_light;       // text on a light fill of any theme
  uint32_t banner;         // the crash banner's body
  uint32_t banner_shadow;
  uint32_t renamed;        // a new name the rename list will give, over the keep-coloured highlight
  uint32_t white, black;   // what fills are lightened or darkened toward
  uint32_t category[6];    // file kinds: pictures, videos, music, documents, archives, other
};

// The active theme's palette; like colors(), fetch it again for every
// drawing pass.
const Palette& palette();

// Selects the dark (true) or light (false) palette; dark at start. Does not
// repaint: the caller marks the interface dirty.
void set_dark(bool dark);

// True while the dark palette is active.
bool dark();

// a for t <= 0, b for t >= 1, else every 8-bit channel blended and rounded
// half away from zero.
uint32_t mix(uint32_t a, uint32_t b, float t);

// c with its alpha byte replaced by a in 0..1 (clamped), red, green and blue
// unchanged.
uint32_t with_alpha(uint32_t c, float a);

// Fixed colours of writing and reading activity, each by theme.
uint32_t write_color();
uint32_t write_color_hi();
uint32_t read_color();
uint32_t read_color_hi();

// The application logo's own colours, the same in both themes.
struct LogoColors {
  uint32_t tile_rim_top, tile_rim_bottom, tile_top, tile_bottom;
  uint32_t back_card_top, back_card_bottom, front_card_top, front_card_bottom;
  uint32_t card_shadow, card_sheen_top, card_sheen_bottom, card_top_edge, card_bottom_edge, card_lines;
  uint32_t handle_shadow, handle, lens_shadow, rim_top, rim_bottom, lens, glint, glint_edge, lens_mark;
  uint32_t white, spark_glow, spark_glow_edge;
};
const LogoColors& logo_colors();

// Font sizes in logical units, named by what the text is for.
namespace font {
inline constexpr float caption = 10.5f;   // status line, secondary lines, captions, column headers
inline constexpr float body = 12;         // lists, fields, chips, toolbars and their buttons
inline constexpr float dialog = 14;       // dialog text and buttons, mode tabs, empty-list notes
inline constexpr float sign = 15;         // the minus and plus of number steppers
inline constexpr float section = 15.5f;   // numbered section titles
inline constexpr float title = 16;        // dialog titles, the search panel's start button
inline constexpr float wordmark = 17;     // the product name in the header
inline constexpr float ring_min = 18;     // a progress ring's big text, at its smallest
inline constexpr float product = 19;      // the product name in the about column
inline constexpr float heading = 20;      // panel headings, the scanning view's counters
inline constexpr float step = 22;         // the intro's step numbers
inline constexpr float display = 24;      // the intro's title, summary figures
inline constexpr float ring_max = 36;     // a progress ring's big text, at its largest
}  // namespace font

}  // namespace theme
