#pragma once
#include <cstdint>

namespace orrin {
// Milliseconds of a monotonic clock as an unsigned 32-bit count; elapsed time
// is the unsigned difference of two readings, which survives the wrap.
uint32_t timeGetTime();

// A test API: tests put a clock of their own in place of the monotonic one
// (nullptr puts the monotonic clock back), so that the frame period can be
// watched without waiting it out.
using ClockSource = uint32_t (*)();
void SetClockSource(ClockSource source);
}  // namespace orrin
