// Number fields, date fields and drop-downs. Sections: edit buffers; number
// field; date field; drop-down.
#include "ui/core/number_date.h"

#include <map>

#include "ui/core/field.h"
#include "ui/core/state_reset.h"

namespace ui::core {
namespace {

// ---- edit buffers ----

// Field id -> text being edited. Registrations point into the nodes; every
// erase unbinds them first.
std::map<std::string, std::string> g_numbuf;

}  // namespace

void erase_edit_buffer(const std::string& id) {
  auto it = g_numbuf.find(id);
  if (it == g_numbuf.end()) return;
  unbind_fields(&it->second);
  g_numbuf.erase(it);
}

void reset_edit_buffers() {
  for (auto& [id, buf] : g_numbuf) unbind_fields(&buf);
  g_numbuf.clear();
}

}  // namespace ui::core
