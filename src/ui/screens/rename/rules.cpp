// Stand-in for the rules area until it is built.
#include "ui/screens/rename/rules.h"

namespace ui::core::renameui {

void draw_rules(const gfx::Rect&) {}
bool rules_wheel(float, float, float) { return false; }

}  // namespace ui::core::renameui
