// The toolkit's time for intervals: frame pacing, key repeat and the gap
// between stick codes. A monotonic millisecond clock, so setting the date
// never stretches a frame or stalls a repeat. Tests put a stepped clock in
// its place.
#ifndef PANORA_CLOCK_H
#define PANORA_CLOCK_H

#include <cstdint>

#include "panora/export.h"

// Milliseconds since an arbitrary start; never goes back.
PANORA_API uint64_t panoraClockMs();
// Sleeps ms milliseconds (on the replaced clock: whatever it does).
PANORA_API void panoraSleepMs(unsigned ms);

// Replaces the clock and the sleep; a null function puts the real one back.
// Safe to call while other threads read the clock.
PANORA_API void setPanoraClock(uint64_t (*now)(), void (*sleep)(unsigned ms));

#endif
