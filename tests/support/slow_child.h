// Slowed scans in a fresh process. QORB_SLOW_MS is read once per process, so
// a test that needs it runs its own body again in a child of this test
// program with the variable set; the outer run only reports the outcome.
#pragma once

namespace testing_support {

// True inside the child started by run_slow_child.
bool in_slow_child();

// Runs the current test again in a child with QORB_SLOW_MS=ms and expects it
// to exit 0 with the test passed (a failed expectation shows the output).
void run_slow_child(int ms);

}  // namespace testing_support

// First statement of a test body that must run with scans slowed by ms.
#define SLOWED_BY(ms)                          \
  if (!testing_support::in_slow_child()) {     \
    testing_support::run_slow_child(ms);       \
    return;                                    \
  }
