/*
 * Keeps the marks over a duplicate search result and turns them into a plan. set sizes the
 * per-file, per-group and per-folder arrays to the result, records each member's group and lets
 * apply_rule choose keepers. The later operations edit marks around those keepers, and those that
 * change file marks end in recount, so the totals follow. plan reads the marks and the result
 * without altering either, so set must come first for it to yield items.
 */
#include "ops/dupes_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dupes {
namespace {

constexpr const char* kKeepKey[] = {"keep.newest", "keep.oldest", "keep.shortest", "keep.longest",
                                    "keep.rootorder"};

// Smaller by length, then by bytes.
bool shorter(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// Both strings must have the same length, since a.size() bytes are read from each; the one caller
// compares sizes first.
bool bytes_less(const std::string& a, const std::string& b) {
  return std::memcmp(a.data(), b.data(), a.size()) < 0;
}

// True when x is strictly better than y as a keeper under keep.
bool better(const scan::Found& x, const scan::Found& y, Keep keep) {
  switch (keep) {
    case newest:
      if (x.entry.mtime != y.entry.mtime) return x.entry.mtime > y.entry.mtime;
      return shorter(x.path, y.path);
    case oldest:
      if (x.entry.mtime != y.entry.mtime) return x.entry.mtime < y.entry.mtime;
      return shorter(x.path, y.path);
    case longest:
      if (x.path.size() != y.path.size()) return x.path.size() > y.path.size();
      return bytes_less(x.path, y.path);
    case rootorder:
      if (x.root_index != y.root_index) return x.root_index < y.root_index;
      return shorter(x.path, y.path);
    default:
      return shorter(x.path, y.path);
  }
}

bool is_keeper(const Model& m, uint32_t i) {
  int32_t g = m.group_of[i];
  return g >= 0 && m.keeper[static_cast<std::size_t>(g)] == i;
}

}  // namespace

const char* keep_key(Keep keep) {
  return keep >= 0 && keep <= 4 ? kKeepKey[keep] : kKeepKey[shortest];
}

void Model::set(std::shared_ptr<scan::Result> res, Keep keep) {
  result = std::move(res);
  std::size_t found = result ? result->found.size() : 0;
  std::size_t groups = result ? result->groups.size() : 0;
  marked.assign(found, 0);
  group_of.assign(found, -1);
  // Index 0 is only a placeholder until apply_rule picks a member; a group without members keeps
  // it.
  keeper.assign(groups, 0);
  empty_marked.assign(result ? result->empty_dirs.size() : 0, 1);
  for (std::size_t g = 0; g < groups; ++g)
    for (uint32_t m : result->groups[g].members)
      if (m < found) group_of[m] = static_cast<int32_t>(g);
  if (result) apply_rule(keep);
  else recount();
}

void Model::apply_rule(Keep keep) {
  if (!result) return;
  const auto& found = result->found;
  for (std::size_t g = 0; g < result->groups.size(); ++g) {
    const auto& members = result->groups[g].members;
    if (members.empty()) continue;
    uint32_t best = members[0];
    for (uint32_t m : members)
      if (better(found[m], found[best], keep)) best = m;
    keeper[g] = best;
    // Earlier manual marks in the group are overwritten, so changing the rule discards them.
    // Members 4, 7, 9 with best 7 end as 1, 0, 1.
    for (uint32_t m : members) marked[m] = m == best ? 0 : 1;
  }
  recount();
}

void Model::mark_all() {
  if (!result) return;
  for (std::size_t g = 0; g < result->groups.size(); ++g)
    for (uint32_t m : result->groups[g].members) marked[m] = m == keeper[g] ? 0 : 1;
  recount();
}

void Model::mark_none() {
  std::fill(marked.begin(), marked.end(), 0);
  recount();
}

void Model::invert() {
  if (!result) return;
  for (std::size_t g = 0; g < result->groups.size(); ++g)
    for (uint32_t m : result->groups[g].members) marked[m] = m == keeper[g] ? 0 : !marked[m];
  recount();
}

void Model::toggle(uint32_t i) {
  if (i >= marked.size() || group_of[i] < 0 || is_keeper(*this, i)) return;
  marked[i] = !marked[i];
  recount();
}

void Model::set_group(uint64_t g, bool on) {
  if (!result || g >= result->groups.size()) return;
  // With on false the condition is 0 for each member, so the same loop also clears the group.
  for (uint32_t m : result->groups[g].members) marked[m] = on && m != keeper[g] ? 1 : 0;
  recount();
}

void Model::set_keeper(uint64_t g, uint32_t i) {
  if (!result || g >= result->groups.size()) return;
  // toggle and this check rely on group_of as filled by set; a keeper from another group would
  // break the pairing used by plan.
  if (i >= group_of.size() || group_of[i] != static_cast<int32_t>(g)) return;
  uint32_t previous = keeper[g];
  keeper[g] = i;
  marked[i] = 0;
  // Without this test, choosing the current keeper again would mark it right after the line above
  // cleared it.
  if (previous != i) marked[previous] = 1;
  recount();
}

void Model::mark_folder(const std::string& folder, bool on) {
  if (!result) return;
  // The trailing slash limits the match to whole folder names: "/a" becomes "/a/", which matches
  // "/a/x" but not "/ab/x". An empty folder stays an empty prefix and matches each path.
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (std::size_t g = 0; g < result->groups.size(); ++g)
    for (uint32_t m : result->groups[g].members)
      if (m != keeper[g] && result->found[m].path.compare(0, prefix.size(), prefix) == 0)
        marked[m] = on ? 1 : 0;
  recount();
}

uint64_t Model::group_marked(uint64_t g) const {
  uint64_t n = 0;
  // Marks are stored as 0 or 1, so their sum is the count.
  for (uint32_t m : result->groups[g].members) n += marked[m];
  return n;
}

void Model::toggle_empty(uint64_t i) {
  if (i < empty_marked.size()) empty_marked[i] = !empty_marked[i];
}

void Model::mark_empty_all(bool on) { std::fill(empty_marked.begin(), empty_marked.end(), on ? 1 : 0); }

uint64_t Model::empty_marked_count() const {
  uint64_t n = 0;
  for (uint8_t m : empty_marked) n += m;
  return n;
}

// Rebuilds both totals from zero by scanning all marks, so callers may change any number of them
// before one call. Two marked files of 10 bytes give 2 and 20. Folder marks are not included.
void Model::recount() {
  marked_count = 0;
  marked_bytes = 0;
  if (!result) return;
  for (std::size_t i = 0; i < marked.size(); ++i)
    if (marked[i]) {
      ++marked_count;
      marked_bytes += result->found[i].entry.size;
    }
}

ops::Plan Model::plan(ops::Kind kind, bool empties) const {
  ops::Plan p;
  p.kind = kind;
  p.keep_structure = 1;
  if (!result) return p;
  // Folders and files never share a plan. Folder items carry no keeper and leave size and mtime at
  // their defaults.
  if (empties) {
    for (std::size_t i = 0; i < empty_marked.size(); ++i) {
      if (!empty_marked[i]) continue;
      const scan::Found& f = result->empty_dirs[i];
      ops::Item item;
      item.path = f.path;
      item.rel = f.rel;
      item.is_dir = 1;
      item.seen = fsops::identity_of(f.entry);
      p.items.push_back(std::move(item));
    }
    return p;
  }
  for (std::size_t g = 0; g < result->groups.size(); ++g) {
    // Each marked member is paired with its own group's keeper, whose path and recorded identity
    // travel in the item beside the member's own.
    const scan::Found& keep = result->found[keeper[g]];
    for (uint32_t m : result->groups[g].members) {
      if (!marked[m]) continue;
      const scan::Found& f = result->found[m];
      ops::Item item;
      item.path = f.path;
      item.size = f.entry.size;
      item.mtime = f.entry.mtime;
      item.rel = f.rel;
      item.keep = keep.path;
      item.seen = fsops::identity_of(f.entry);
      item.keep_seen = fsops::identity_of(keep.entry);
      p.items.push_back(std::move(item));
    }
  }
  return p;
}

}  // namespace dupes
