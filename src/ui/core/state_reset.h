// Internal: each toolkit module's start-up reset, called in turn by
// ui::core::reset(). Not for screens.
#pragma once

#include "ui/core/hit.h"

namespace ui::core {

void reset_hits();
// Forgets the text fields registered on one layer (field.cpp).
void clear_fields(Layer layer);
// Empties the three scrollbar lists and ends a drag (scroll.cpp).
void reset_scrollbars();

}  // namespace ui::core
