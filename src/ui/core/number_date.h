// Number fields with step buttons, date fields and drop-downs. Number and
// date fields edit a text buffer kept per field id and update the bound
// value from it after every edit; while a field has no focus its buffer is
// rewritten from the value in every painting. The bound values belong to the
// caller and are written only in the edit and step callbacks.
// UI thread only.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace ui::core {

// Text part id; the step buttons are id + "-" and id + "+". The value is
// clamped to min..max; changed runs after every stored value. value must stay
// valid until the next painting of the layer (its edit and step callbacks
// keep it), as a text field's string does.
void number_field(const gfx::Rect& r, const std::string& id, double* value, double min, double max,
                  double step, int decimals, std::function<void()> changed);
// Accepts YYYY-MM-DD and D.M.YYYY (local midnight); *value <= 0 shows empty.
// Invalid text keeps the stored date and shows the error frame while focused.
void date_field(const gfx::Rect& r, const std::string& id, time_t* value,
                std::function<void()> changed);
// A box showing items[selected] (nothing when out of range); a click opens
// the popup list and a pick calls fn with its index.
void dropdown(const gfx::Rect& r, const std::string& id, const std::vector<std::string>& items,
              int selected, std::function<void(int)> fn, float size);

// Parses D.M.YYYY or YYYY-MM-DD (trailing text ignored) into local midnight;
// false for anything else, a year outside 1970..2200, a month outside 1..12,
// a day outside 1..31, or a time of 0 or below.
bool parse_date(const std::string& text, time_t* out);

// ---- for the text fields ----

// Drops id's edit buffer, unbinding every field registration bound to it.
void erase_edit_buffer(const std::string& id);

}  // namespace ui::core
