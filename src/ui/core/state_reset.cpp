/*
 * Calls the module resets in a fixed order; the ring clock is not among them.
 */
#include "ui/core/state_reset.h"

namespace ui::core {

void reset() {
  reset_hits();
  reset_fields();
  reset_edit_buffers();
  reset_scrollbars();
  reset_dialogs();
  reset_folder_pick();
}

}  // namespace ui::core
