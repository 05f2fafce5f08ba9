// The shell's millisecond clock: SDL's 32-bit counter widened to 64 bits, so
// it never goes backwards when the counter wraps after about 49 days. The
// window shell and platform::ticks_ms share it. UI thread only.
#pragma once

#include <cstdint>

namespace compat {

// The widening state: the last 32-bit reading and the carried high word.
struct Widen {
  uint32_t last = 0;
  uint64_t high = 0;
};

// Adds 2^32 to the high word whenever a reading is below the previous one;
// returns high | reading.
uint64_t widen(Widen& w, uint32_t reading);

// Milliseconds since SDL started, widened.
uint64_t ticks();

}  // namespace compat
