// One complete scan: the walk, then either the list of hits or the duplicate
// groups, found in narrowing phases (see duplicates.cpp).
#pragma once

#include <atomic>
#include <string>

#include "search/scan.h"

namespace scan {

// Runs the scan that options describe and fills result (a fresh Result),
// counting progress in shared. cancel may be null. The caller sets the final
// phase (done or cancelled) afterwards; an exception (out of memory) leaves
// the run, with the extra threads already ended.
void run(const Options& options, const std::atomic<bool>* cancel, Shared& shared, Result& result);

// True when both files open for reading and hold the same bytes; false when
// either cannot be opened or read, or they differ. Waits while the calling
// thread's pause flag is set.
bool same_bytes(const std::string& a, const std::string& b);

}  // namespace scan
