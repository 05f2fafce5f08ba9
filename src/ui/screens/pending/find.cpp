// Stand-in for the find screen until it is built: its row with calls that do
// nothing. The screen replaces this file with its own folder's sources.
#include "ui/screens/find/find.h"

namespace ui::core::findui {

bool frame(double) { return false; }
void live(ui::LiveView&) {}
void start() {}
void show_result(std::shared_ptr<scan::Result>) {}
bool busy() { return false; }
void cancel() {}
void draw_base(const gfx::Rect&) {}
std::string status_text() { return ""; }
bool mouse_down(float, float, int, int) { return false; }
bool mouse_move(float, float) { return false; }
void mouse_up() {}
void wheel(float, float, float, float) {}
bool key(int, int) { return false; }
bool over_divider(float, float) { return false; }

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
