#include "ui/core/tab_strip.h"

#include <algorithm>

#include "i18n/theme.h"
#include "ui/core/hit.h"
#include "ui/core/widgets.h"

namespace ui::core {
namespace {

struct LookSpec {
  float size;  // label font size
  float pad;   // natural width: the label measured bold, + pad
  float gap;   // after each tab
};

constexpr LookSpec kLooks[] = {
    {theme::font::dialog, 56, 2},  // folder
    {theme::font::body, 46, 6},    // underline
};

// One tab's place: x, its width w, its right edge and the x of the next.
struct Slot {
  float x, w, right, next;
};

// The active tab merges into the body: the window colour down over the
// line below r, borders at its sides and an accent bar on top; icon and
// label are centred as a group below the bar.
void paint_folder(const gfx::Rect& r, const Slot& s, const TabItem& tab, bool active, bool hot) {
  const theme::Palette& pal = theme::palette();
  if (active) {
    gfx::fill_rect({s.x, r.y, s.w, r.h + 1}, pal.window);
    gfx::line(s.x + 0.5f, r.y, s.x + 0.5f, r.y + r.h, pal.border, 1);
    gfx::line(s.right - 0.5f, r.y, s.right - 0.5f, r.y + r.h, pal.border, 1);
    gfx::fill_rect({s.x, r.y, s.w, 3}, accent());
  } else if (hot) {
    gfx::fill_rect({s.x, r.y + 2, s.w, r.h - 3}, pal.control_hover);
  }
  const float size = kLooks[static_cast<int>(TabLook::folder)].size;
  const float tw = gfx::text_width(tab.label, size, active);
  const float x0 = s.x + std::max(6.0f, (s.w - (tw + 24)) / 2);
  icon(tab.icon, x0, r.y + 3 + (r.h - 3 - 16) / 2, 16, active ? accent() : pal.text_dim);
  label_el({x0 + 24, r.y + 3, s.right - x0 - 28, r.h - 3}, tab.label, size, active ? pal.text_strong : pal.text,
           gfx::at_end, gfx::left, active);
}

void paint_underline(const gfx::Rect& r, const Slot& s, const TabItem& tab, bool active, bool hot) {
  const theme::Palette& pal = theme::palette();
  if (active) {
    gfx::fill_rect({s.x + 4, r.y + r.h - 3, s.w - 8, 3}, accent());
  } else if (hot) {
    gfx::fill_round_rect({s.x, r.y, s.w, r.h}, 3, pal.control_hover);
  }
  icon(tab.icon, s.x + 12, r.y + (r.h - 16) / 2, 16, active ? accent() : pal.text_dim);
  label({s.x + 34, r.y, s.w - 38, r.h}, tab.label, kLooks[static_cast<int>(TabLook::underline)].size,
        active ? pal.text_strong : pal.text, gfx::left, active);
}

}  // namespace

float tab_strip(const gfx::Rect& r, const std::vector<TabItem>& tabs, int active,
                const std::function<void(int)>& pick, TabLook look) {
  const LookSpec& spec = kLooks[static_cast<int>(look)];
  std::vector<float> natural;
  float total = 0;
  for (const TabItem& tab : tabs) {
    natural.push_back(gfx::text_width(tab.label, spec.size, true) + spec.pad);
    total += natural.back();
  }
  float x = r.x;
  for (size_t i = 0; i < tabs.size(); ++i) {
    Slot s{x, natural[i], 0, 0};
    if (look == TabLook::folder) {
      const float share = r.w * natural[i] / total;
      s.w = share - spec.gap;
      s.right = x + share - spec.gap;
      s.next = x + share;
    } else {
      s.right = x + s.w;
      s.next = x + (s.w + spec.gap);
    }
    const TabItem& tab = tabs[i];
    const bool on = static_cast<int>(i) == active;
    const bool hot = hovered(tab.id);
    const int index = static_cast<int>(i);
    add_hit({s.x, r.y, s.w, r.h}, tab.id, [pick, index] { if (pick) pick(index); }, ui::Cursor::hand);
    if (look == TabLook::folder)
      paint_folder(r, s, tab, on, hot);
    else
      paint_underline(r, s, tab, on, hot);
    if (tab.dot) gfx::fill_circle(s.right - 10, r.y + 12, 4, keep_color());
    x = s.next;
  }
  return x;
}

}  // namespace ui::core
