// The decisions both walks share: which names count as hidden, how a
// subfolder's relative path and its order among siblings are made, the skip
// paths, the unreadable note and the start of a root. Scan thread only, except
// the pure text helpers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "search/walk.h"

namespace scan {

inline bool hidden_name(const std::string& name) { return !name.empty() && name[0] == '.'; }

inline bool in_skip_paths(const std::vector<std::string>& skip_paths, const std::string& path) {
  for (const std::string& p : skip_paths)
    if (p == path) return true;
  return false;
}

// std::string compares bytes as unsigned, shorter name first on a common prefix.
inline void sort_by_name(std::vector<fsops::Entry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const fsops::Entry& a, const fsops::Entry& b) { return a.name < b.name; });
}

// Counts path as unreadable in w's result and progress.
void note_unreadable(Walker& w, const std::string& path);

// Stats root i of w.options->roots: false when it is unreadable (noted) or
// was reached before; else sets w.root_dev, marks it visited and returns true.
bool enter_root(Walker& w, size_t i);

}  // namespace scan
