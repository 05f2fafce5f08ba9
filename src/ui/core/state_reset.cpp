#include "ui/core/state_reset.h"

#include "ui/core/number_date.h"

namespace ui::core {

void reset() {
  reset_hits();
  reset_fields();
  reset_edit_buffers();
}

}  // namespace ui::core
