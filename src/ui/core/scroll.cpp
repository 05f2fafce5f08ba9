/*
 * Eases list offsets, maps thumb positions to offsets and back, and routes the mouse to vertical
 * bars. While painting, scrollbar queues a thumb and registers a draggable bar in the list last
 * chosen by vbars_begin. vbar_press finds it there through bar_at, copies it into g_vdrag and
 * scrolls at once; vbar_drag keeps calling its set_scroll until vbar_release. The vertical bars
 * share these lists and the one drag, while Scroll and HScroll keep their state in the owner's
 * object.
 */
#include "ui/core/scroll.h"

#include <algorithm>
#include <cmath>

#include "i18n/theme.h"
#include "ui/core/hit.h"
#include "ui/core/state_reset.h"

namespace ui::core {
namespace {

constexpr float kMinThumb = 28;   // vertical
constexpr float kMinHThumb = 40;  // horizontal
constexpr float kZoneLeft = 14, kZoneRight = 2;  // grab zone around a track's right edge
constexpr float kHZone = 12;      // horizontal press zone above the list's bottom
constexpr double kEaseRate = 18;  // per second
constexpr float kSnap = 0.5f;

std::vector<VBar> g_vbars[3];  // 0 base, 1 live view, 2 overlay
int g_vbar_layer = 0;
VBar g_vdrag;  // a drag is in progress exactly while set_scroll is set
float g_vgrab = 0;

float max_offset(float content, float view) { return std::max(0.0f, content - view); }

bool in_grab_zone(const VBar& b, float x, float y) {
  const float right = b.track.x + b.track.w;
  return x >= right - kZoneLeft && x <= right + kZoneRight && y >= b.track.y &&
         y <= b.track.y + b.track.h;
}

const VBar* bar_at(float x, float y) {
  static const int kOverlayOnly[] = {2}, kBaseLists[] = {1, 0};
  const bool modal = ctx.ov != Overlay::none;
  // Without an overlay, live view bars are searched before the base layer's, so they win where
  // zones overlap.
  const int* lists = modal ? kOverlayOnly : kBaseLists;
  const int n = modal ? 1 : 2;
  for (int i = 0; i < n; ++i)
    for (const VBar& b : g_vbars[lists[i]])
      if (in_grab_zone(b, x, y)) return &b;
  return nullptr;
}

void apply_drag(float y) {
  const float h = g_vdrag.track.h;
  // Must match the thumb height in scrollbar, or the drawn thumb would slip away from the mouse.
  // With h 200 and content 1000 it is 40; a thumb top 80 below the track's gives f = 80 / 160 =
  // 0.5 and offset 400.
  const float thumb = std::max(kMinThumb, h * h / g_vdrag.content);
  // Avoids a division by zero on a track no taller than the smallest thumb.
  const float range = std::max(1.0f, h - thumb);
  const float f = std::clamp((y - g_vgrab - g_vdrag.track.y) / range, 0.0f, 1.0f);
  g_vdrag.set_scroll((g_vdrag.content - h) * f);
}

float hthumb_width(const HScroll& s, const gfx::Rect& list) {
  const float natural = s.content > 1 ? list.w * s.view / s.content : list.w;
  return std::max(kMinHThumb, natural);
}

float hthumb_left(const HScroll& s, const gfx::Rect& list, float tw) {
  const float f = s.content > s.view ? s.x / (s.content - s.view) : 0;
  return list.x + (list.w - tw) * f;
}

}  // namespace

void reset_scrollbars() {
  for (auto& list : g_vbars) list.clear();
  g_vbar_layer = 0;
  g_vdrag = VBar{};
  g_vgrab = 0;
}

void Scroll::clamp(float content, float view) {
  const float hi = max_offset(content, view);
  target = std::clamp(target, 0.0f, hi);
  pos = std::clamp(pos, 0.0f, hi);
}

bool Scroll::step(double dt) {
  // Easing alone would only approach target, so the last half unit is jumped and the motion ends.
  if (std::fabs(target - pos) < kSnap) {
    pos = target;
    return false;
  }
  // Depends on elapsed time, not on the frame count: 16 ms covers about 25% of the way, the same
  // as two steps of 8 ms.
  const double factor = 1.0 - std::exp(-kEaseRate * dt);
  pos += static_cast<float>(factor * (target - pos));
  return true;
}

void HScroll::clamp() { x = std::clamp(x, 0.0f, max_offset(content, view)); }

gfx::Rect HScroll::thumb(const gfx::Rect& list) const {
  const float tw = hthumb_width(*this, list);
  return {hthumb_left(*this, list, tw), list.y + list.h - 9, tw, 7};
}

bool HScroll::press(float mx, float my, const gfx::Rect& list) {
  if (!(content > view + 1)) return false;
  const float bottom = list.y + list.h;
  if (my < bottom - kHZone || my > bottom || mx < list.x || mx > list.x + list.w) return false;
  const float tw = hthumb_width(*this, list);
  const float tl = hthumb_left(*this, list, tw);
  if (mx >= tl && mx <= tl + tw) {
    // Lets move keep the grabbed point under the mouse, with no jump at the press.
    grab = mx - tl;
  } else {
    grab = tw / 2;
    if (list.w - tw > 0) {
      // With list.w and view 400 and content 1000 the thumb is 160 wide; a press 200 from the
      // list's left gives 120 / 240 * 600 = 300.
      x = (mx - tw / 2 - list.x) / (list.w - tw) * (content - view);
      clamp();
    }
    ctx.dirty = true;
  }
  drag = 1;
  return true;
}

bool HScroll::move(float mx, const gfx::Rect& list) {
  if (!drag) return false;
  const float tw = hthumb_width(*this, list);
  const float range = list.w - tw;
  if (range > 0) x = (mx - grab - list.x) / range * (content - view);
  clamp();
  ctx.dirty = true;
  return true;
}

void HScroll::bar(const gfx::Rect& list, std::vector<ui::Fill>* fills) const {
  if (!(content > view + 1)) return;
  const uint32_t* pal = theme::colors();
  fills->push_back({{list.x, list.y + list.h - 10, list.w, 9}, theme::with_alpha(pal[3], 0.92f)});
  fills->push_back({thumb(list), theme::with_alpha(pal[6], drag ? 0.6f : 0.32f)});
}

void scrollbar(const gfx::Rect& track, float content, float scroll, std::vector<ui::Fill>* fills,
               std::function<void(float)> set_scroll) {
  const float h = track.h;
  if (!(content > h + 1)) return;
  const float thumb = std::max(kMinThumb, h * h / content);
  const float t = std::clamp(scroll / (content - h), 0.0f, 1.0f);
  const float top = track.y + (h - thumb) * t;
  const float right = track.x + track.w;
  bool active = false;
  if (set_scroll) {
    // During a drag only the dragged bar lights up. It is recognised by its track position, since
    // each call registers a new VBar.
    if (g_vdrag.set_scroll)
      active = g_vdrag.track.x == track.x && g_vdrag.track.y == track.y;
    else
      active = ctx.mx >= right - kZoneLeft && ctx.mx <= right + kZoneRight && ctx.my >= track.y &&
               ctx.my <= track.y + h;
    g_vbars[g_vbar_layer].push_back({track, content, std::move(set_scroll)});
  }
  const uint32_t ink = theme::colors()[6];
  if (active)
    fills->push_back({{right - 10, top + 1, 8, thumb - 2}, theme::with_alpha(ink, 0.55f)});
  else
    fills->push_back({{right - 8, top + 2, 6, thumb - 4}, theme::with_alpha(ink, 0.32f)});
}

void vbars_begin(int list) {
  g_vbar_layer = std::clamp(list, 0, 2);
  g_vbars[g_vbar_layer].clear();
}

bool vbar_press(float x, float y) {
  const VBar* b = bar_at(x, y);
  if (!b) return false;
  // A copy, so the drag goes on when repainting empties the lists.
  g_vdrag = *b;
  const float natural = b->track.h * b->track.h / b->content;
  // Half the thumb, so the press brings its centre to the mouse even when it landed on the thumb.
  g_vgrab = natural > kMinThumb ? natural / 2 : kMinThumb / 2;
  apply_drag(y);
  return true;
}

bool vbar_drag(float y) {
  if (!g_vdrag.set_scroll) return false;
  apply_drag(y);
  return true;
}

void vbar_release() { g_vdrag = VBar{}; }

bool vbar_over(float x, float y) { return g_vdrag.set_scroll || bar_at(x, y) != nullptr; }

}  // namespace ui::core
