/*
 * Gives a millisecond count from the installed source, or from CLOCK_MONOTONIC when there is none.
 */
#include "platform/core/clock.h"

#include <time.h>

namespace orrin {
namespace {
ClockSource clockSource = nullptr;
}  // namespace

uint32_t timeGetTime() {
    if (clockSource != nullptr) return clockSource();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, wrapping after about 49.7 days; 5 - 0xFFFFFFFB still gives 10.
    return static_cast<uint32_t>(ms);
}

void SetClockSource(ClockSource source) { clockSource = source; }

}  // namespace orrin
