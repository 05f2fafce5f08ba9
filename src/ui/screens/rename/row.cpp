// The rename screen's row of the mode table.
#include "ui/screens/rename/rename.h"

namespace ui::core::renameui {

// Fills one constant record with this screen's keys and function pointers, so a caller reaches
// load_files through start and rules_changed through setup_changed.
const ScreenRow& row() {
  // Static storage keeps the returned reference valid after the call; the designated initializers
  // must follow ScreenRow's member order.
  static constexpr ScreenRow kRow{
      .mode = Mode::rename,
      .tab_key = "mode.rename",
      .icon = Icon::rename,
      .help_topic = 4,
      .ready_key = "status.ready_rename",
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
      .start = load_files,
      .busy = busy,
      .cancel = cancel,
      .setup_changed = rules_changed,
  };
  return kRow;
}

}  // namespace ui::core::renameui
