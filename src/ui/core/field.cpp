#include "ui/core/state_reset.h"

namespace ui::core {

// The text-field registry arrives with the text fields; until then there is
// nothing to forget.
void clear_fields(Layer) {}
void blur_field() {}

}  // namespace ui::core
