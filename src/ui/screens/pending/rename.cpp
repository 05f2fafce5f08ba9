// Stand-in for the rename screen until it is built: its row with calls that
// do nothing. The screen replaces this file with its own folder's sources.
#include "ui/screens/rename/rename.h"
#include "ui/screens/rename/state.h"

namespace ui::core::renameui {

bool frame(double) { return false; }
void live(ui::LiveView&) {}
void load_files() {}
void show_result(std::shared_ptr<scan::Result>) {}
bool busy() { return false; }
void cancel() {}
void rules_changed() {}
void recompute() {}
void rebuild_visible() {}
void draw_base(const gfx::Rect&) {}
bool mouse_down(float, float, int, int) { return false; }
bool mouse_move(float, float) { return false; }
void mouse_up() {}
void wheel(float, float, float, float) {}
bool key(int, int) { return false; }
bool over_divider(float, float) { return false; }

const ScreenRow& row() {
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
