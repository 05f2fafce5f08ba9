// Stand-ins for toolkit services that are still being built, so the window
// links; each goes as its module lands.
#include "ui/core/folder_pick.h"
#include "ui/core/widgets.h"

namespace ui::core {

void pick_folder(const std::string&, std::function<void(const std::string&)>) {}
bool folder_frame() { return false; }
void draw_path() {}

// The help mark belongs to the frame.
void help::mark(float, float, int) {}

}  // namespace ui::core
