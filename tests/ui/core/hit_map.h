// The bounding box of each hit id of the last painting, sampled from
// ui::core::hit_at on a 2-unit grid, so tests click regions by id.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "ui/core/hit.h"

namespace uicore_test {

inline std::map<std::string, gfx::Rect> hit_map(float w = ui::core::ctx.W, float h = ui::core::ctx.H) {
  std::map<std::string, gfx::Rect> boxes;
  for (float y = 0; y < h; y += 2)
    for (float x = 0; x < w; x += 2) {
      const ui::core::Hit* hit = ui::core::hit_at(x, y);
      if (!hit || hit->id.empty()) continue;
      auto it = boxes.find(hit->id);
      if (it == boxes.end()) {
        boxes[hit->id] = {x, y, 2, 2};
        continue;
      }
      gfx::Rect& r = it->second;
      const float x1 = std::max(r.x + r.w, x + 2), y1 = std::max(r.y + r.h, y + 2);
      r.x = std::min(r.x, x), r.y = std::min(r.y, y);
      r.w = x1 - r.x, r.h = y1 - r.y;
    }
  return boxes;
}

// Runs the callback of the region at the centre of id's box; false when the
// id is not on the map or has no callback.
inline bool click(const std::string& id) {
  const auto boxes = hit_map();
  auto it = boxes.find(id);
  if (it == boxes.end()) return false;
  const ui::core::Hit* hit = ui::core::hit_at(it->second.x + it->second.w / 2, it->second.y + it->second.h / 2);
  if (!hit || hit->id != id || !hit->fn) return false;
  auto fn = hit->fn;  // the callback may clear the regions
  fn();
  return true;
}

}  // namespace uicore_test
