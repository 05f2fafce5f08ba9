// The duplicates screen's row of the mode table.
#include "ui/screens/dupes/dupes.h"

namespace ui::core::dupesui {

const ScreenRow& row() {
  static constexpr ScreenRow kRow{
      .mode = Mode::dupes,
      .tab_key = "mode.dupes",
      .icon = Icon::duplicates,
      .help_topic = 2,
      .ready_key = "status.ready_dupes",
      .with_panel = true,
      .frame = frame,
      .live = live,
      .draw_base = draw_base,
      .mouse_down = mouse_down,
      .mouse_move = mouse_move,
      .mouse_up = mouse_up,
      // The list tells whether it took the step; the frame does not ask.
      .wheel = [](float x, float y, float dx, float dy) { wheel(x, y, dx, dy); },
      .key = key,
      .over_divider = over_divider,
      .status_text = status_text,
      .start = [] { start_search(false); },
      .test = [] { start_search(true); },
      .busy = busy,
      .cancel = cancel,
      .has_errors = has_errors,
      .show_errors = show_errors,
  };
  return kRow;
}

}  // namespace ui::core::dupesui
