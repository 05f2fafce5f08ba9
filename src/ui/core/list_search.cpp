/*
 * Sizes and places a right-aligned search field with its magnifier, or draws nothing when room is
 * short.
 */
#include "ui/core/list_search.h"

#include "i18n/i18n.h"
#include "i18n/theme.h"
#include "ui/core/field.h"
#include "ui/core/icons.h"

namespace ui::core {

void list_search_field(const gfx::Rect& row, float x, const std::string& id, std::string* text,
                       std::function<void()> changed) {
  const float room = row.x + row.w - x - 10;
  // With the row ending at 800, x 500 leaves 290 and a field of 240; x 600 leaves 190, all used.
  if (room <= 120) return;
  const float w = room >= 240 ? 240 : room;
  const gfx::Rect r{row.x + row.w - w, row.y + (row.h - 30) / 2, w, 30};
  text_field(r, id, text, i18n::T("res.search_ph"), std::move(changed), false, 12, false);
  icon(Icon::search, r.x - 22, r.y + 7, 16, theme::palette().text_dim);
}

}  // namespace ui::core
