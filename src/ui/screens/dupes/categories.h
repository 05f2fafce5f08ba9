// The file categories' names, icons and colours in the summary panel and
// the rows.
#pragma once

#include <algorithm>
#include <cstdint>

#include "i18n/theme.h"
#include "ui/core/icons.h"

namespace ui::core::dupesui {

inline constexpr int kCategories = 6;
inline constexpr const char* kCatKey[kCategories] = {"preset.images", "preset.videos", "preset.music",
                                                     "preset.documents", "preset.archives", "cat.other"};
inline constexpr Icon kCatIcon[kCategories] = {Icon::image, Icon::video, Icon::audio,
                                               Icon::document, Icon::archive, Icon::other};

inline int clamp_category(int c) { return std::clamp(c, 0, kCategories - 1); }
inline uint32_t cat_color(int c) { return theme::palette().category[clamp_category(c)]; }

}  // namespace ui::core::dupesui
