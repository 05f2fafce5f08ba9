// A palette colour at another opacity.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ui::core::dupesui {

inline uint32_t with_alpha(uint32_t c, float a) {
  return (c & 0x00ffffff) | (static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f) << 24);
}

}  // namespace ui::core::dupesui
