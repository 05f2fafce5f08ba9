// What the build says about the program and its maker: the version the
// about column, the crash banner's mail and the command line name, and the
// maker's addresses. Constants; any thread.
#pragma once

#include "base/version.h"

namespace ui::maker {

inline constexpr const char* kVersion = version::kVersion;
inline constexpr const char* kBuild = version::kBuild;
inline constexpr const char* kSupportMail = "support@pallmoor.app";
inline constexpr const char* kWebPage = "https://pallmoor.app";
inline constexpr const char* kMakerLine = "\u00a9 2026 Pallmoor";

}  // namespace ui::maker
