// Stand-in for the find screen's file actions until they are built.
#include "ui/screens/find/actions.h"

namespace ui::core::findui {

float action_bar_height() { return 72; }
void draw_action_bar(const gfx::Rect&) {}

}  // namespace ui::core::findui
