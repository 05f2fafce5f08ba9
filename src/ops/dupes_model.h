// The selection over one finished duplicate search: the member that stays in
// every group (the keeper), the marked members, the marked empty folders,
// and the plan a file action runs over the marks. Never touches the file
// system and never changes the shared result. Interface thread only.
//
// Invariants after every operation: a keeper is never marked, only group
// members are marked, and marked_count / marked_bytes match the marks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ops/plan.h"
#include "search/scan.h"

namespace dupes {

// Keep rules; ties by shorter path, then smaller path bytes. Any other value
// counts as shortest.
enum Keep : int32_t {
  newest = 0,     // largest mtime
  oldest = 1,     // smallest mtime
  shortest = 2,   // shortest path
  longest = 3,    // longest path (ties: smaller path bytes only)
  rootorder = 4,  // earliest search root
};

// The translation key of a rule 0..4 ("keep.newest" ...); "keep.shortest" for others.
const char* keep_key(Keep keep);

struct Model {
  std::shared_ptr<scan::Result> result;  // null: nothing to select
  std::vector<uint8_t> marked;           // per found entry
  std::vector<uint32_t> keeper;          // per group: found index of the member that stays
  std::vector<int32_t> group_of;         // per found entry: its group, -1 for none
  std::vector<uint8_t> empty_marked;     // per empty folder
  uint64_t marked_count = 0;
  uint64_t marked_bytes = 0;             // sizes of the marked files

  // Takes result over (null empties everything): no file marked, every empty
  // folder marked, then apply_rule(keep).
  void set(std::shared_ptr<scan::Result> res, Keep keep);
  // Picks every group's keeper by the rule and marks all other members.
  void apply_rule(Keep keep);
  void mark_all();
  void mark_none();
  // Flips every non-keeper mark; keepers end unmarked.
  void invert();
  // Flips one member's mark; ignored for keepers, non-members, out of range.
  void toggle(uint32_t i);
  // All non-keepers of group g marked (on), or all members unmarked.
  void set_group(uint64_t g, bool on);
  // i becomes the keeper of g (unmarked); the previous keeper becomes marked.
  // Ignored when i is not a member of g.
  void set_keeper(uint64_t g, uint32_t i);
  // Every non-keeper whose path lies below folder ("" matches all) gets on.
  void mark_folder(const std::string& folder, bool on);
  // Marked members of group g. REQUIRES: a result and g below the group count.
  uint64_t group_marked(uint64_t g) const;
  void toggle_empty(uint64_t i);
  void mark_empty_all(bool on);
  uint64_t empty_marked_count() const;
  // marked_count and marked_bytes from the marks.
  void recount();
  // A plan of kind with empty dest and keep_structure 1: the marked empty
  // folders (empties), else the marked files group by group, each with the
  // keeper's path as keep; every item carries what the search saw of it
  // (and of its keeper). The caller sets dest.
  ops::Plan plan(ops::Kind kind, bool empties) const;
};

}  // namespace dupes
