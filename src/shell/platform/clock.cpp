/*
 * Extends SDL's 32-bit millisecond ticks to 64 bits by counting wraps.
 */
#include "shell/clock.h"

#include <SDL.h>

namespace compat {

uint64_t widen(Widen& w, uint32_t reading) {
  // A reading below the last counts as one wrap, about 49.7 days.
  if (reading < w.last) w.high += uint64_t{1} << 32;
  w.last = reading;
  return w.high | reading;
}

uint64_t ticks() {
  static Widen w;
  return widen(w, SDL_GetTicks());
}

}  // namespace compat
