// Stand-in for the help overlay until it is built.
#include "ui/screens/help/help.h"

namespace ui::core::help {

void open(int) {}
int topic_for_mode() { return 0; }
void draw() {}
bool wheel(float) { return false; }

}  // namespace ui::core::help
