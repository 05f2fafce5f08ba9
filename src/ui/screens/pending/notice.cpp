// Stand-in for the start-up notices until they are built.
#include "ui/screens/notice/notice.h"

namespace ui::core::notice {

void on_start() {}
void open_safety() {}
void open_perm() {}
void draw() {}
bool wheel(float) { return false; }
bool is_snap() { return false; }
int missing_count() { return 0; }

}  // namespace ui::core::notice
