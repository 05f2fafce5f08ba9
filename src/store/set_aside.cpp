#include "store/set_aside.h"

#include <cerrno>

#include "base/fschange.h"
#include "base/logger.h"

namespace settings {
namespace {

// Enough for years of damaged files; a folder holding more is not ours.
constexpr int kMaxAsideNames = 1000;

}  // namespace

std::string set_aside(const std::string& path, const std::string& label) {
  const std::string base = path + kAsideSuffix;
  std::string why;
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    fsops::Err e = fsops::rename_noreplace(path, name, &why);
    if (e == fsops::Err::exists) continue;
    if (e != fsops::Err::ok) break;
    logger::warn(label + " beschaedigt \u2014 beiseitegelegt als " + name);
    return name;
  }
  if (why.empty()) why = "keine freien Namen";
  logger::error(label + " beschaedigt \u2014 nicht beiseitegelegt: " + path + " (" + why + ")");
  return std::string();
}

}  // namespace settings
