#pragma once
#include <cstdint>

namespace orrin {
// Milliseconds of a monotonic clock as an unsigned 32-bit count; elapsed time
// is the unsigned difference of two readings, which survives the wrap.
uint32_t timeGetTime();
}  // namespace orrin
