#include "shell/damage.h"

#include <algorithm>
#include <cmath>

namespace shell {
namespace {

// Device pixels beyond a record's own rectangle that rounding (lround of the
// position and of the size separately, truncation of fills) and a rotated
// copy's edge may reach.
constexpr int kMargin = 2;

bool same(const gfx::Rect& a, const gfx::Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool same(const ui::Fill& a, const ui::Fill& b) { return same(a.rect, b.rect) && a.color == b.color; }
bool same(const ui::Tile& a, const ui::Tile& b) { return same(a.rect, b.rect) && a.key == b.key; }
bool same(const ui::Sprite& a, const ui::Sprite& b) {
  return a.id == b.id && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.angle == b.angle &&
         a.color == b.color && a.alpha == b.alpha;
}
bool same(const ui::TextRun& a, const ui::TextRun& b) {
  return a.x == b.x && a.y == b.y && a.h == b.h && a.size == b.size && a.color == b.color && a.bold == b.bold &&
         a.glyphs == b.glyphs && a.xs == b.xs && a.ws == b.ws;
}
bool same(const ui::Clipped& a, const ui::Clipped& b);
template <typename T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const T& x, const T& y) { return same(x, y); });
}
bool same(const ui::Clipped& a, const ui::Clipped& b) {
  return same(a.clip, b.clip) && same(a.under, b.under) && same(a.tiles, b.tiles) && same(a.over, b.over);
}

// The logical span [x0, x1] x [y0, y1] in device pixels, widened by the margin.
SDL_Rect span(double x0, double y0, double x1, double y1, double k) {
  const int l = static_cast<int>(std::floor(std::min(x0, x1) * k)) - kMargin;
  const int t = static_cast<int>(std::floor(std::min(y0, y1) * k)) - kMargin;
  const int r = static_cast<int>(std::ceil(std::max(x0, x1) * k)) + kMargin + 1;
  const int b = static_cast<int>(std::ceil(std::max(y0, y1) * k)) + kMargin + 1;
  return SDL_Rect{l, t, r - l, b - t};
}

SDL_Rect of_rect(const gfx::Rect& r, double k) { return span(r.x, r.y, r.x + r.w, r.y + r.h, k); }
// Everything of a clipped group stays inside its clip.
using shell::bounds;
SDL_Rect bounds(const ui::Clipped& c, double k) { return of_rect(c.clip, k); }

SDL_Rect join(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

void add(std::vector<SDL_Rect>& out, const SDL_Rect& r) {
  if (r.w > 0 && r.h > 0) out.push_back(r);
}

// The bounds of the records at the same index that differ, both old and new,
// and of those only one side has.
template <typename T>
void diff(const std::vector<T>& before, const std::vector<T>& after, double k, std::vector<SDL_Rect>& out) {
  const size_t n = std::max(before.size(), after.size());
  for (size_t i = 0; i < n; ++i) {
    if (i < before.size() && i < after.size() && same(before[i], after[i])) continue;
    if (i < before.size()) add(out, bounds(before[i], k));
    if (i < after.size()) add(out, bounds(after[i], k));
  }
}

}  // namespace

bool same_view(const ui::LiveView& a, const ui::LiveView& b) {
  return same(a.clipped, b.clipped) && same(a.fills, b.fills) && same(a.tiles, b.tiles) &&
         same(a.sprites, b.sprites) && same(a.texts, b.texts);
}

SDL_Rect bounds(const ui::Fill& f, double k) { return of_rect(f.rect, k); }

SDL_Rect bounds(const ui::Tile& t, double k) { return of_rect(t.rect, k); }

SDL_Rect bounds(const ui::Sprite& s, double k) {
  // Turned about its centre, a sprite stays within the circle through its
  // corners.
  const double hw = s.angle == 0 ? 0.5 * s.w : 0.5 * std::hypot(s.w, s.h);
  const double hh = s.angle == 0 ? 0.5 * s.h : hw;
  return span(s.x - hw, s.y - hh, s.x + hw, s.y + hh, k);
}

SDL_Rect bounds(const ui::TextRun& r, double k) {
  const size_t n = std::min({r.glyphs.size(), r.xs.size(), r.ws.size()});
  bool any = false;
  double x0 = 0, x1 = 0;
  for (size_t i = 0; i < n; ++i) {
    if (r.glyphs[i] == " ") continue;
    // A cell's texture is 6 units wider than its measured width.
    const double a = r.x + r.xs[i], b = a + r.ws[i] + 6;
    x0 = any ? std::min(x0, a) : a;
    x1 = any ? std::max(x1, b) : b;
    any = true;
  }
  if (!any) return SDL_Rect{0, 0, 0, 0};
  return span(x0, r.y, x1, r.y + r.h, k);
}

std::vector<SDL_Rect> view_damage(const ui::LiveView& before, const ui::LiveView& after, double k, int pw, int ph) {
  std::vector<SDL_Rect> rects;
  diff(before.clipped, after.clipped, k, rects);
  diff(before.fills, after.fills, k, rects);
  diff(before.tiles, after.tiles, k, rects);
  diff(before.sprites, after.sprites, k, rects);
  diff(before.texts, after.texts, k, rects);
  // Overlapping areas become one, so no pixel is composed twice.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects.size() && !joined; ++i) {
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (!SDL_HasIntersection(&rects[i], &rects[j])) continue;
        rects[i] = join(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
    }
  }
  if (rects.size() > kMaxDamageRects) {
    SDL_Rect all = rects[0];
    for (const SDL_Rect& r : rects) all = join(all, r);
    rects = {all};
  }
  const SDL_Rect target{0, 0, pw, ph};
  std::vector<SDL_Rect> out;
  for (const SDL_Rect& r : rects) {
    SDL_Rect c;
    if (SDL_IntersectRect(&r, &target, &c)) out.push_back(c);
  }
  return out;
}

}  // namespace shell
