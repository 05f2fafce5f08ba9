/*
 * Fills a move plan's destination from the settings and refuses one that lies inside a folder
 * being moved. Paths are resolved before comparing, so a symbolic link does not hide the overlap.
 */
#include "ui/core/move_target.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "base/fsops.h"
#include "i18n/i18n.h"
#include "store/settings_record.h"
#include "ui/core/context.h"
#include "ui/core/dialogs.h"

namespace ui::core {
namespace {

std::string real_or_same(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::canonical(path, ec);
  // canonical fails for a path that does not exist; the path is then compared as given.
  return ec ? path : p.string();
}

bool is_within(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  // The separator check keeps /a/bc from counting as inside /a/b. A folder ending in a slash, such
  // as the root, already supplies it.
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

bool take_move_target(ops::Plan& plan) {
  using i18n::T;
  if (S->move_dir.empty() || !fsops::is_dir(S->move_dir)) {
    message(T("act.move"), T("act.move_pick_first"));
    return false;
  }
  // Set before the check, which reads plan.dest; a refused plan keeps these values.
  plan.dest = S->move_dir;
  plan.keep_structure = S->move_structure ? 1 : 0;
  if (target_in_moved_folder(plan)) {
    message(T("act.move"), T("act.move_into_marked"));
    return false;
  }
  return true;
}

}  // namespace ui::core
