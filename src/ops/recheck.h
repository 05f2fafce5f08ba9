// The re-check of a plan item just before it is touched: is it still the
// object its search saw, unchanged, and is its kept copy? A run changes some
// inodes itself (a link added to a kept file, a name taken from a file that
// has several), which moves only their status time; it notes those here, so
// that a later item of the same inode is not taken for changed.
//
// Used by one run on its own thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/fsops.h"
#include "ops/plan.h"

namespace ops {

// Status times of the inodes the run changed itself, by (device, inode).
struct OwnChanges {
  std::map<std::pair<uint64_t, uint64_t>, std::pair<int64_t, uint32_t>> ctime;
};

// True when now is the object seen, unchanged: device, inode, size and both
// times (the status time as the run left it, when it changed that inode).
// False when seen is not known.
bool same_as_seen(const fsops::Entry& now, const fsops::Identity& seen, const OwnChanges& own);

// Kinds 0-3: "" when the item may be touched, else the key to skip it with
// ("err.fs_notfound", "err.fs_changed", "err.keep_missing" for a kept copy
// gone or no longer another file, "err.keep_changed" for one edited). *st
// receives what the item is now.
const char* recheck_item(const Item& item, const OwnChanges& own, fsops::Entry* st);

// Kind 4: the same for a rename item (a folder: same device and inode).
const char* recheck_rename(const Item& item, const OwnChanges& own, fsops::Entry* st);

// An action about to change the inode of an entry that has more than one
// name (other names may be later items or kept copies). Holds a descriptor
// of the inode while the action runs; inert for an entry with one name.
struct LinkWatch {
  int fd = -1;
};

// Starts watching the inode st describes (path's lstat); no-op when nlink < 2.
LinkWatch watch_links(const std::string& path, const fsops::Entry& st);

// After the action succeeded: notes how the watched inode looks now. Closes
// the watch in every case.
void note_links(LinkWatch* watch, bool succeeded, OwnChanges* own);

// Notes how the inode at path looks now (a kept file that gained a link).
void note_path(const std::string& path, OwnChanges* own);

}  // namespace ops
