// The notices' hit ids, built in one place.
#pragma once

namespace ui::core::notice::ids {

inline constexpr const char* kClose = "dlg.close";  // the dialog's close cross, taken over
inline constexpr const char* kSafetyOk = "safety.ok";
inline constexpr const char* kSafetyMore = "safety.more";
inline constexpr const char* kPermField = "perm.field";
inline constexpr const char* kPermWeb = "perm.web";
inline constexpr const char* kPermCopy = "perm.copy";
inline constexpr const char* kPermRecheck = "perm.recheck";
inline constexpr const char* kPermSkip = "perm.skip";

}  // namespace ui::core::notice::ids
