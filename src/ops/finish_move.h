// Finishing a move or a hard-link replacement that a killed run had begun. A
// cross-device move copies to a temporary name beside its target, renames
// the copy into place and only then removes the source; a kill can leave a
// part copy under the temporary name, or the entry whole at both places. A
// folder moved across devices is rebuilt entry by entry, so a kill leaves it
// split between the two places. A hard-link replacement can leave its
// temporary link.
//
// Runs while the journal is settled (under g_jm); calls only fsops and the
// tree helpers. Logs what it has to leave.
#pragma once

#include <cstdint>
#include <string>

namespace ops {

// What the killed run knew of the entry: its source, its target (free when
// the run chose it), the source's device and inode (0 when not known), and
// the process id whose temporary copies are to go.
struct BegunMove {
  std::string from;
  std::string to;
  uint64_t dev = 0;
  uint64_t ino = 0;
  long pid = 0;
};

// Removes the run's temporary copies beside the target (only while the entry
// still stands at one of its places) and finishes the move where both places
// hold it: equal bytes, the source goes; different bytes, both stay and the
// log says so. True when the entry now stands at its target only (the move
// happened); false when it stands at its source or both stay.
bool finish_move(const BegunMove& move);

// A hard-link replacement the run had begun: from is the duplicate, to the
// kept file, dev/ino the kept file as the run saw it. A kill leaves at most
// a temporary link beside the duplicate. Such a name of the process's link
// prefix goes only when it provably is the run's own: another name of the
// kept file, which to still names (so no bytes go with it). Anything else
// under that prefix stays, logged.
void finish_link(const BegunMove& link);

}  // namespace ops
