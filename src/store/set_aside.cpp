/*
 * Renames a path to the first free aside name. The no-replace rename itself reports a taken name,
 * so no separate existence check can go out of date.
 */
#include "store/set_aside.h"

#include <cerrno>

#include "base/fschange.h"
#include "base/logger.h"

namespace settings {

std::string set_aside(const std::string& path, const std::string& label, std::string* problem) {
  const std::string base = path + kAsideSuffix;
  std::string why;
  fsops::Err e = fsops::Err::exists;
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    e = fsops::rename_noreplace(path, name, &why);
    if (e == fsops::Err::exists) continue;
    if (e != fsops::Err::ok) break;
    logger::warn(label + " beschaedigt \u2014 beiseitegelegt als " + name);
    return name;
  }
  // Filled before why gets its fallback text, which is for the log line only; *problem then holds
  // just the key.
  if (problem) *problem = std::string(fsops::err_key(e)) + (why.empty() ? "" : "|" + why);
  if (why.empty()) why = "keine freien Namen";
  logger::error(label + " beschaedigt \u2014 nicht beiseitegelegt: " + path + " (" + why + ")");
  return std::string();
}

}  // namespace settings
