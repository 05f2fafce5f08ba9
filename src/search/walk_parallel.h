// The root loop of a list run spread over a small pool: every folder is
// listed and its files matched on whichever thread gets there, and the
// calling thread joins the outcomes in walk order, so hits, counts, empty
// folders, unreadable paths and the visited set come out as in the walk on
// one thread. Scan thread only; the pool is joined before return.
#pragma once

#include "search/walk.h"

namespace scan {

// True when w's run may take the pool: a recursive list run into w.hits
// without a hit limit and without the slow-down.
bool parallel_walk_fits(const Walker& w);

// walk_roots for a run parallel_walk_fits accepts; the same outcome.
void walk_roots_parallel(Walker& w);

// Most threads of the pool, the calling thread not counted.
constexpr int kWalkThreads = 15;

}  // namespace scan
