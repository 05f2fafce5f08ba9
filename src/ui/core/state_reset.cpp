#include "ui/core/state_reset.h"

namespace ui::core {

void reset() {
  reset_hits();
  clear_fields(Layer::base);
  clear_fields(Layer::overlay);
  reset_scrollbars();
}

}  // namespace ui::core
