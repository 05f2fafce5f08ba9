// Recording stand-ins for the screens the search panel calls: each call is
// appended to calls, and the busy flags answer the panel's busy().
#pragma once

#include <string>
#include <vector>

namespace screens_fake {

inline std::vector<std::string> calls;  // "dupes.start", "dupes.test", "find.start" ...
inline bool dupes_busy = false, find_busy = false, rename_busy = false;

inline void reset() {
  calls.clear();
  dupes_busy = find_busy = rename_busy = false;
}

}  // namespace screens_fake
