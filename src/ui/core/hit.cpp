/*
 * Keeps one list of clickable rectangles per layer in painting order and searches it from the
 * back, so the region painted last wins. While a layer is painted, add_hit cuts each region to the
 * top clip and files it by ctx.layer; mouse lookups and the hover id then read the finished lists.
 * clear_hits has to run before a layer is painted again, or stale regions would stay underneath
 * the new ones.
 */
#include "ui/core/hit.h"
#include "ui/core/state_reset.h"

#include <algorithm>
#include <vector>

#include "i18n/theme.h"

namespace ui::core {
namespace {

std::vector<Hit> g_hits_base;
std::vector<Hit> g_hits_over;
std::vector<gfx::Rect> g_hit_clip;
std::string g_hover;

const Hit* topmost(const std::vector<Hit>& hits, float x, float y) {
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    if (inside(it->rect, x, y)) return &*it;
  }
  return nullptr;
}

}  // namespace

bool inside(const gfx::Rect& r, float x, float y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

void push_hit_clip(const gfx::Rect& r) { g_hit_clip.push_back(r); }

void pop_hit_clip() {
  if (!g_hit_clip.empty()) g_hit_clip.pop_back();
}

void add_hit(const gfx::Rect& r, const std::string& id, std::function<void()> fn,
             ui::Cursor c) {
  gfx::Rect cut = r;
  if (!g_hit_clip.empty()) {
    const gfx::Rect& t = g_hit_clip.back();
    // With a clip spanning x 0 to 100, a region at x 90 of width 30 keeps 90 to 100, so its width
    // becomes 10. Edges that merely touch leave no area and register nothing.
    float x0 = std::max(t.x, r.x), x1 = std::min(t.x + t.w, r.x + r.w);
    if (x0 >= x1) return;
    float y0 = std::max(t.y, r.y), y1 = std::min(t.y + t.h, r.y + r.h);
    if (y1 <= y0) return;
    cut = {x0, y0, x1 - x0, y1 - y0};
  }
  auto& list = ctx.layer != Layer::base ? g_hits_over : g_hits_base;
  list.push_back(Hit{cut, id, std::move(fn), c});
}

void block(const gfx::Rect& r) { add_hit(r, "", nullptr, ui::Cursor::arrow); }

void shade() {
  gfx::Rect all{0, 0, ctx.W, ctx.H};
  gfx::fill_rect(all, theme::colors()[27]);
  block(all);
}

const Hit* hit_at(float x, float y) {
  if (!g_hits_over.empty()) {
    if (const Hit* h = topmost(g_hits_over, x, y)) return h;
    if (ctx.ov != Overlay::none) return nullptr;
  }
  return topmost(g_hits_base, x, y);
}

void clear_hits(Layer layer) {
  (layer == Layer::base ? g_hits_base : g_hits_over).clear();
  clear_fields(layer);
}

bool hovered(const std::string& id) { return !id.empty() && id == g_hover; }

void set_hover_from_mouse() {
  const Hit* h = hit_at(ctx.mx, ctx.my);
  // A miss and a blocker both give the empty id, which hovered() never matches.
  std::string id = h ? h->id : std::string();
  if (id != g_hover) {
    g_hover = std::move(id);
    ctx.dirty = true;
  }
}

bool overlay_active() { return ctx.ov != Overlay::none; }

void reset_hits() {
  g_hits_base.clear();
  g_hits_over.clear();
  g_hit_clip.clear();
  g_hover.clear();
}

}  // namespace ui::core
