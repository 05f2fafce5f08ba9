// Number fields, date fields and drop-downs. Sections: edit buffers; number
// field; date field; drop-down.
#include "ui/core/number_date.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "i18n/theme.h"
#include "ui/core/dialogs.h"
#include "ui/core/field.h"
#include "ui/core/hit.h"
#include "ui/core/state_reset.h"
#include "ui/core/text_format.h"
#include "ui/core/widgets.h"

namespace ui::core {
namespace {

// ---- edit buffers ----

// Field id -> text being edited. Registrations point into the nodes; every
// erase unbinds them first.
std::map<std::string, std::string> g_numbuf;

// The buffer of id at the time of an edit; null once it was erased.
const std::string* buffer(const std::string& id) {
  auto it = g_numbuf.find(id);
  return it == g_numbuf.end() ? nullptr : &it->second;
}

// ---- number field ----

double clamp_value(double v, double min, double max) { return v < min ? min : std::min(max, v); }

void step_button(const gfx::Rect& b, const std::string& id, const char* sign,
                 std::function<void()> fn) {
  const theme::Palette& pal = theme::palette();
  gfx::fill_round_rect(b, 6, hovered(id) ? pal.control_hover : pal.control);
  gfx::stroke_round_rect(b, 6, pal.border, 1);
  label(b, sign, theme::font::sign, pal.text, gfx::center, true);
  add_hit(b, id, std::move(fn), ui::Cursor::hand);
}

// ---- date field ----

// One "%d" of sscanf: optional white space and sign, then digits; false
// when there are none or the number leaves the int range.
bool scan_int(const char*& p, int* out) {
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a leftover ERANGE would reject a good
  // number.
  errno = 0;
  const long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  p = end;
  *out = static_cast<int>(v);
  return true;
}

// "%d<sep>%d<sep>%d" at the start of text; trailing text ignored.
bool scan_three(const std::string& text, char sep, int* a, int* b, int* c) {
  const char* p = text.c_str();
  // A mismatch ends the chain, so p is not read again after it has stepped past the terminating
  // zero.
  return scan_int(p, a) && *p++ == sep && scan_int(p, b) && *p++ == sep && scan_int(p, c);
}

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

void number_field(const gfx::Rect& r, const std::string& id, double* value, double min, double max,
                  double step, int decimals, std::function<void()> changed) {
  // Creates the buffer at the first painting. Map nodes stay in place when other ids are added, so
  // the address given to draw_field holds until this id is erased.
  std::string& b = g_numbuf[id];
  // While focused the buffer stays as typed; with two decimals, rewriting it would turn a
  // half-typed 1 into 1.00 under the caret.
  if (id != focused_id()) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    b = text;
  }
  // Looks the buffer up by id, as it may have been erased since the painting that made this
  // callback.
  auto on_edit = [id, value, min, max, changed] {
    const std::string* buf = buffer(id);
    if (!buf) return;
    std::string t = *buf;
    // Works on a copy, so the field keeps its comma while 2,5 is stored as 2.5.
    std::replace(t.begin(), t.end(), ',', '.');
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Text without a leading number keeps the old value, as do inf, nan and an overflow like
    // 1e999. Text after the number is ignored, so 12x gives 12.
    if (end == t.c_str() || !std::isfinite(v)) return;
    *value = clamp_value(v, min, max);
    if (changed) changed();
  };
  draw_field({r.x + 26, r.y, r.w - 52, r.h}, id, b, "", false, theme::font::body, &b, on_edit, false);

  auto stepper = [id, value, min, max, changed](double delta) {
    return [=] {
      *value = clamp_value(*value + delta, min, max);
      // The old text must go together with the focus: the next painting rewrites a buffer from the
      // value only when its field is unfocused, and a focused one would come back empty.
      erase_edit_buffer(id);
      if (focused_id() == id) blur_field();
      if (changed) changed();
    };
  };
  step_button({r.x, r.y, 24, r.h}, id + "-", "\xe2\x88\x92", stepper(-step));
  step_button({r.x + r.w - 24, r.y, 24, r.h}, id + "+", "+", stepper(step));
}

bool parse_date(const std::string& text, time_t* out) {
  int y = 0, m = 0, d = 0;
  if (!scan_three(text, '-', &y, &m, &d)) {
    // A failed first try can leave numbers behind (7.5.2024 puts 7 into y), but success here
    // overwrites all three.
    if (!scan_three(text, '.', &d, &m, &y)) return false;
  }
  if (y < 1970 || y > 2200 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  // Lets mktime work out whether summer time applies; a fixed 0 would shift summer dates off local
  // midnight where clocks change.
  tm.tm_isdst = -1;
  const time_t t = std::mktime(&tm);
  // 0 means "no date" to every caller, and -1 is mktime's failure.
  if (t <= 0) return false;
  *out = t;
  return true;
}

void date_field(const gfx::Rect& r, const std::string& id, time_t* value,
                std::function<void()> changed) {
  std::string& b = g_numbuf[id];
  const bool focused = id == focused_id();
  if (!focused) b = *value <= 0 ? std::string() : date_text(*value, false);
  time_t parsed = 0;
  // Half-typed text such as 2024-0 counts as an error; empty text does not, though on_edit stores
  // nothing for it either.
  const bool error = focused && !b.empty() && !parse_date(b, &parsed);
  auto on_edit = [id, value, changed] {
    const std::string* buf = buffer(id);
    time_t t = 0;
    if (!buf || !parse_date(*buf, &t)) return;
    *value = t;
    if (changed) changed();
  };
  draw_field(r, id, b, "JJJJ-MM-TT", error, theme::font::body, &b, on_edit, false);
}

void dropdown(const gfx::Rect& r, const std::string& id, const std::vector<std::string>& items,
              int selected, std::function<void(int)> fn, float size) {
  const theme::Palette& pal = theme::palette();
  const bool hot = hovered(id);
  gfx::fill_round_rect(r, 3, hot ? pal.control_hover : pal.control);
  gfx::stroke_round_rect(r, 3, hot ? accent() : pal.border, 1);
  if (selected >= 0 && selected < static_cast<int>(items.size()))
    label_el({r.x + 10, r.y, r.w - 32, r.h}, items[selected], size, pal.text_strong, gfx::at_end, gfx::left,
             false);
  const float cx = r.x + r.w - 15, cy = r.y + r.h / 2;
  gfx::fill_triangle(cx - 5, cy - 2, cx + 5, cy - 2, cx, cy + 4, pal.text_dim);
  // Runs after this painting, so it holds copies of the items and fn instead of references to the
  // caller's.
  add_hit(r, id, [r, items, selected, fn] { open_popup(r, items, selected, fn, 0, {}); },
          ui::Cursor::hand);
}

}  // namespace ui::core
