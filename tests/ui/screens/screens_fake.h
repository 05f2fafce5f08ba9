// Recorders for the screens the search panel calls: install() puts them into
// the mode table's rows (and its job maker); each call is appended to calls,
// and the busy flags answer the rows' busy().
#pragma once

#include <string>
#include <vector>

namespace screens_fake {

inline std::vector<std::string> calls;  // "dupes.start", "dupes.test", "find.start" ...
inline bool dupes_busy = false, find_busy = false, rename_busy = false;

// Puts the recorders into the table; once is enough, again does no harm.
void install();

inline void reset() {
  install();
  calls.clear();
  dupes_busy = find_busy = rename_busy = false;
}

}  // namespace screens_fake
