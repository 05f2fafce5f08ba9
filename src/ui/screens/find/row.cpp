// The find screen's row of the mode table.
#include "ui/screens/find/find.h"

namespace ui::core::findui {

// Hands out one compile-time record that binds the screen's functions to its mode; every call
// returns the same static object, so the reference stays valid. Its help topic 1 is the position
// of "find" in the help's kKeys.
const ScreenRow& row() {
  static constexpr ScreenRow kRow{
      .mode = Mode::find,
      .tab_key = "mode.find",
      .icon = Icon::search,
      .help_topic = 1,
      .ready_key = "status.ready_find",
      .with_panel = true,
      .frame = frame,
      .live = live,
      .draw_base = draw_base,
      .mouse_down = mouse_down,
      .mouse_move = mouse_move,
      .mouse_up = mouse_up,
      .wheel = wheel,
      .key = key,
      .over_divider = over_divider,
      .status_text = status_text,
      .start = start,
      .busy = busy,
      .cancel = cancel,
  };
  return kRow;
}

}  // namespace ui::core::findui
