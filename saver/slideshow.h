#pragma once
// The slideshow's timing.

#include <cstdint>

namespace orrin {

// One frame period: 1/15 s as the double 66.66667 (bits 0x4050AAAAB8A5CE5B).
inline constexpr double kFramePeriod = 66.66667;

}  // namespace orrin
