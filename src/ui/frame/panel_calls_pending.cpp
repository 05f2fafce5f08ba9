// Stand-ins for what the search panel calls on the screens still being
// built. Apart from the screens' stand-ins, so a test can record these calls
// with its own while the frame links whole.

namespace ui::core {

namespace findui {
bool busy() { return false; }
void cancel() {}
void start() {}
}  // namespace findui

namespace renameui {
bool busy() { return false; }
void cancel() {}
void load_files() {}
void rules_changed() {}
}  // namespace renameui

namespace jobsui {
void send_from_tab(int) {}
}  // namespace jobsui

}  // namespace ui::core
