// The program's version and build number, for the command line, the log,
// crash reports and the about column. Constants; any thread.
#pragma once

namespace version {

inline constexpr const char* kVersion = "1.0.0";
inline constexpr const char* kBuild = "1098";

}  // namespace version
