/*
 * Feeds 32-bit readings in order through one compat::Widen and checks that the 64-bit result gains
 * 2^32 at each wrap and never goes backwards.
 */
#include <gtest/gtest.h>

#include "shell/clock.h"

namespace {

TEST(TickClock, WidensTheCounterAcrossItsWrap) {
  // One state serves all the steps, so their order matters.
  compat::Widen w;
  struct Step {
    uint32_t reading;
    uint64_t widened;
  } steps[] = {
      {0, 0},
      {1000, 1000},
      {0xfffffff0u, 0xfffffff0u},
      {5, (uint64_t{1} << 32) | 5},   // wrapped
      {5, (uint64_t{1} << 32) | 5},   // same reading: no second carry
      {0xffffffffu, (uint64_t{1} << 32) | 0xffffffffu},
      {0, uint64_t{2} << 32},         // wrapped again
  };
  uint64_t last = 0;
  for (const Step& s : steps) {
    const uint64_t v = compat::widen(w, s.reading);
    EXPECT_EQ(v, s.widened) << s.reading;
    EXPECT_GE(v, last);
    last = v;
  }
}

}  // namespace
