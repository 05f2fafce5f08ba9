#include "ui/core/move_target.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace ui::core {
namespace {

std::string real_or_same(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::canonical(path, ec);
  return ec ? path : p.string();
}

bool is_within(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            (folder.back() == '/' || path[folder.size()] == '/'));
}

}  // namespace

bool target_in_moved_folder(const ops::Plan& plan) {
  const std::string target = real_or_same(plan.dest);
  for (const ops::Item& it : plan.items)
    if (it.is_dir && is_within(target, real_or_same(it.path))) return true;
  return false;
}

}  // namespace ui::core
