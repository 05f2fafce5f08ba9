// Stand-ins for toolkit services that are still being built, so the window
// links; each goes as its module lands.
#include "ui/core/widgets.h"

namespace ui::core {

// The help mark belongs to the frame.
void help::mark(float, float, int) {}

}  // namespace ui::core
