// What each journal batch placed (device, inode and birth time per pair),
// kept in a sealed file of its own beside the journal, whose layout stays as
// it is: so an undo after a restart checks its entries exactly like one in
// the process that ran the batch.
//
// File "journal.ids" in the configuration folder, through the same sealed
// store as the journal (same key and companions); text, one LF after every
// line, batches in the journal's order:
//   "B " id " " kind " " pairs " " digest   digest: 16 hex digits over the pairs
//   "P " dev " " ino " " btime               one per pair, in pair order
// It is written with the journal for exactly the batches the journal text
// holds, so it is bounded, pruned and cleared with it. A batch counts only
// for the journal batch of the same id, kind, pair count and pairs; a
// journal batch without one (stored before this file, or the file missing
// or damaged) has an unknown identity.
//
// Called with g_jm held; no state of its own.
#pragma once

#include <string>
#include <vector>

#include "ops/journal.h"

namespace ops {

inline constexpr const char* kIdsFile = "journal.ids";

// Appends b's lines to text; nothing when b has no identity for every pair.
void append_ids(const Batch& b, std::string* text);

// Gives each batch of list that has no identities yet the ones text holds
// for it; lines that do not fit are ignored.
void apply_ids(const std::string& text, std::vector<Batch>* list);

}  // namespace ops
