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
inline constexpr uint32_t kCatDark[kCategories] = {0xff6a9fd8, 0xffd88a5a, 0xff9c8cc8,
                                                   0xffcdb050, 0xff79ae6e, 0xff8c8c8c};
inline constexpr uint32_t kCatLight[kCategories] = {0xff2f6db5, 0xffb8612c, 0xff6e5da8,
                                                    0xffb08a17, 0xff4c8a3f, 0xff7a7a7a};

inline int clamp_category(int c) { return std::clamp(c, 0, kCategories - 1); }
inline uint32_t cat_color(int c) { return (theme::dark() ? kCatDark : kCatLight)[clamp_category(c)]; }

}  // namespace ui::core::dupesui
