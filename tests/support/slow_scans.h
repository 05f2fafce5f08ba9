// Slowed scans for one test body: the scan engine's slow-down (what
// QORB_SLOW_MS sets in the program) applied until the body ends.
#pragma once

#include "search/scan.h"

namespace testing_support {

class SlowScans {
 public:
  explicit SlowScans(long ms) { scan::set_slow_ms(ms); }
  ~SlowScans() { scan::set_slow_ms(0); }
  SlowScans(const SlowScans&) = delete;
  SlowScans& operator=(const SlowScans&) = delete;
};

}  // namespace testing_support

// First statement of a test body that must run with scans slowed by ms.
#define SLOWED_BY(ms) const testing_support::SlowScans slowed_scans_(ms)
