// The toolkit's own modal overlays and the chrome every dialog shares: the
// centred dialog rectangle and frame, the message box, the confirmation,
// the popup list of drop-downs and menus, and the problems list of a file
// action. Each opener blurs the focused field, stores its content here and
// sets ctx.ov; the overlay layer paints it until close_overlay.
// UI thread only. Callbacks (on_ok, pick) run after the overlay state has
// changed, so they may open other overlays.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "ui/core/icons.h"
#include "ui/core/widgets.h"

namespace ui::core {

// A confirmation request; owns its texts and callback.
struct ConfirmSpec {
  std::string title;
  std::string text;      // wrapped at size 14
  std::string ok_label;
  Style style = Style::primary;  // confirm button; also the icon colour
  std::vector<std::string> items;  // listed under the text, at most 8 shown
  std::function<void()> on_ok;   // run after the dialog closed on confirm
  Icon icon = Icon::warning;
};

// The open popup list.
struct Popup {
  gfx::Rect anchor;                // the box or point the list belongs to
  std::vector<std::string> items;
  std::vector<int> icons;          // Icon per entry; negative or missing none
  int selected = -1;               // shown with a check mark; -1 none
  std::function<void(int)> pick;   // gets the chosen index
  float width = 0;                 // minimum width asked for
  float scroll = 0;
};

// {w, h} cut to the canvas minus 30 and centred (rounded).
gfx::Rect dialog_rect(float w, float h);
// Shadow, surface, header with title (and logo), outline, a blocker over r,
// and the close cross "dlg.close".
void dialog_frame(const gfx::Rect& r, const std::string& title, bool logo);
// The one way out of an overlay: the popup returns to the overlay it came
// from, the language list and licences to the settings, the rest to none.
void close_overlay();

void message(const std::string& title, const std::string& text);
void confirm(ConfirmSpec spec);
// Opens the list at anchor, at least width wide; pick gets the chosen index.
void open_popup(const gfx::Rect& anchor, const std::vector<std::string>& items, int selected,
                std::function<void(int)> pick, float width, std::vector<int> icons);
// Wheel notches (positive towards the top); true when the popup took them.
bool popup_wheel(float dy);
// problems: (path, problem text) pairs, copied.
void show_problems(const std::string& title,
                   const std::vector<std::pair<std::string, std::string>>& problems);
bool problems_wheel(float dy);
// A problem text ("key" or "key|detail") as shown: the key's text, and the
// detail in parentheses; outside text passes safe().
std::string problem_text(const std::string& problem);

// Paint the open overlay; call only while it is open.
void draw_popup();
void draw_message();
void draw_confirm();
void draw_problems();

// The state as drawn, for the frame and tests.
const Popup& popup_state();
const ConfirmSpec& confirm_state();
float problems_scroll();

}  // namespace ui::core
