// The marked entries as one plan, and the sizes below its folders.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "shell/platform.h"
#include "ui/screens/find/actions.h"
#include "ui/screens/find/state.h"

namespace ui::core::findui {
namespace {

constexpr ops::Kind kActKind[3] = {ops::Kind::trash, ops::Kind::move, ops::Kind::remove};
constexpr int kMaxDepth = 257;

// True when some ancestor of path + "/" is in folders (sorted).
bool below_any(const std::string& path, const std::vector<std::string>& folders) {
  std::string p = fsops::parent(path);
  while (!p.empty()) {
    if (std::binary_search(folders.begin(), folders.end(), p + "/")) return true;
    std::string up = fsops::parent(p);
    if (up == p) break;
    p = std::move(up);
  }
  return false;
}

}  // namespace

ops::Plan plan_marked(Action a) {
  const Screen& g = g_screen;
  ops::Plan plan;
  plan.kind = kActKind[std::clamp<int>(a, act_trash, act_delete)];
  plan.keep_structure = 1;
  if (!g.res) return plan;
  const std::vector<scan::Found>& found = g.res->found;
  const size_t n = std::min(found.size(), g.mark.size());
  std::vector<std::string> folders;
  for (size_t i = 0; i < n; ++i)
    if (g.mark[i] && found[i].entry.is_dir) folders.push_back(found[i].path + "/");
  std::sort(folders.begin(), folders.end());
  for (size_t i = 0; i < n; ++i) {
    if (!g.mark[i]) continue;
    const scan::Found& f = found[i];
    if (below_any(f.path, folders)) continue;
    ops::Item item;
    item.path = f.path;
    item.is_dir = f.entry.is_dir;
    item.tree = f.entry.is_dir;
    item.size = f.entry.is_dir ? 0 : f.entry.size;
    item.mtime = f.entry.mtime;
    item.rel = f.rel;
    // The run touches only what is still the entry found: a folder of the
    // same device and inode, a file unchanged besides.
    item.seen = fsops::identity_of(f.entry);
    plan.items.push_back(std::move(item));
  }
  return plan;
}

void sum_tree(const std::string& folder, TreeSum& sum, uint64_t deadline_ms, int depth) {
  if (depth >= kMaxDepth || sum.timed_out) return;
  if (platform::ticks_ms() > deadline_ms) {
    sum.timed_out = true;
    return;
  }
  std::vector<fsops::Entry> entries;
  if (!fsops::list_dir(folder, &entries, nullptr)) return;
  for (const fsops::Entry& e : entries) {
    if (e.is_dir && !e.is_link) sum_tree(fsops::join(folder, e.name), sum, deadline_ms, depth + 1);
    else sum.bytes += e.size;
  }
}

}  // namespace ui::core::findui
