// One entry of a rename list and its preview status.
#pragma once

#include <cstdint>
#include <string>

#include "base/fsops.h"

namespace renamer {

// Outcome of the preview for one item. Badge keys for 2 to 5: "st.conflict",
// "st.exists", "st.invalid", "st.rule_error".
enum Status : int32_t {
  unchanged = 0,   // the rules keep the name, or the item is excluded
  rename = 1,      // will be renamed
  conflict = 2,    // two or more items want the same name in one folder
  exists = 3,      // the new name is taken in the folder
  invalid = 4,     // the new name is not a valid file name
  rule_error = 5,  // a rule failed (a bad regular expression)
};

struct Item {
  std::string path;      // full path
  std::string dir;       // parent folder: key of per-folder numbering and conflicts
  std::string name;      // current last path component
  std::string rel;       // path below its search root, for display only
  uint8_t is_dir = 0;    // folders have no extension
  int64_t mtime = 0;     // seconds since the epoch
  int64_t btime = 0;     // birth time, 0 when unknown
  uint64_t size = 0;     // for display only
  std::string new_name;  // set by preview()
  int32_t status = unchanged;  // a Status, set by preview()
  uint8_t excluded = 0;  // taken out of the renaming by the user
  fsops::Identity seen;  // as its search listed it; the rename re-checks it
};

}  // namespace renamer
