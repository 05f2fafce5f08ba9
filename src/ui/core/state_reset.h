// Internal: each toolkit module's start-up reset, called in turn by
// ui::core::reset(). Not for screens.
#pragma once

#include "ui/core/hit.h"

namespace ui::core {

void reset_hits();
// Forgets the text fields registered on one layer (field.cpp).
void clear_fields(Layer layer);
// Registries, focus, caret and select-all (field.cpp).
void reset_fields();
// Drops every number/date edit buffer (number_date.cpp).
void reset_edit_buffers();
// Popup, message, confirmation and problems contents (dialogs.cpp).
void reset_dialogs();
// Empties the three scrollbar lists and ends a drag (scroll.cpp).
void reset_scrollbars();
// Forgets the folder request: callback, pending flag, typed path (folder_pick.cpp).
void reset_folder_pick();

}  // namespace ui::core
