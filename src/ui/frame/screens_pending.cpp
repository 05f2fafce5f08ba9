// Stand-ins for the screens, the search panel and the notices that are still
// being built, so the frame runs whole; each goes as its module lands.
#include "ui/frame/screens.h"

namespace ui::core {

namespace renameui {
bool frame(double) { return false; }
void live(ui::LiveView&) {}
void draw_base(const gfx::Rect&) {}
bool mouse_down(float, float, int, int) { return false; }
bool mouse_move(float, float) { return false; }
void mouse_up() {}
void wheel(float, float, float, float) {}
bool key(int, int) { return false; }
bool over_divider(float, float) { return false; }
}  // namespace renameui

namespace findui {
bool frame(double) { return false; }
void live(ui::LiveView&) {}
void draw_base(const gfx::Rect&) {}
std::string status_text() { return ""; }
bool mouse_down(float, float, int, int) { return false; }
bool mouse_move(float, float) { return false; }
void mouse_up() {}
void wheel(float, float, float, float) {}
bool key(int, int) { return false; }
bool over_divider(float, float) { return false; }
}  // namespace findui

namespace jobsui {
bool frame() { return false; }
void live(ui::LiveView&) {}
void draw_base(const gfx::Rect&) {}
void wheel(float, float, float) {}
}  // namespace jobsui

namespace regexui {
void draw_base(const gfx::Rect&) {}
void wheel(float, float, float) {}
void try_name(const std::string&, const renamer::Rule*) {}
}  // namespace regexui

namespace help {
void open(int) {}
int topic_for_mode() { return 0; }
void draw() {}
bool wheel(float) { return false; }
}  // namespace help

namespace notice {
void on_start() {}
void open_safety() {}
void open_perm() {}
void draw() {}
bool wheel(float) { return false; }
bool is_snap() { return false; }
int missing_count() { return 0; }
}  // namespace notice

}  // namespace ui::core
