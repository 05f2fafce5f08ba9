// Stand-ins for the screens and notices that are still being built, so the
// frame step runs whole; each goes as its screen lands.
#include "ui/frame/screens.h"

namespace ui::core {

namespace renameui {
bool frame(double) { return false; }
void live(ui::LiveView&) {}
void load_files() {}
}  // namespace renameui

namespace findui {
bool frame(double) { return false; }
void live(ui::LiveView&) {}
void start() {}
}  // namespace findui

namespace jobsui {
bool frame() { return false; }
void live(ui::LiveView&) {}
}  // namespace jobsui

namespace notice {
void on_start() {}
void open_safety() {}
void open_perm() {}
}  // namespace notice

}  // namespace ui::core

// ---- what the search panel calls on the screens ----
namespace ui::core {

namespace findui {
bool busy() { return false; }
void cancel() {}
}  // namespace findui

namespace renameui {
bool busy() { return false; }
void cancel() {}
void rules_changed() {}
}  // namespace renameui

namespace jobsui {
void send_from_tab(int) {}
}  // namespace jobsui

}  // namespace ui::core
