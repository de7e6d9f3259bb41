#pragma once
// The slideshow's program-wide state.

#include <cstdint>

namespace orrin {

extern int32_t pictureIndex;    // 0..9: the picture shown; 0 is Image1
extern int32_t transitionStep;  // 0..19 while a transition runs, 0 otherwise

// One frame period: 1/15 s as the double 66.66667 (bits 0x4050AAAAB8A5CE5B).
inline constexpr double kFramePeriod = 66.66667;

}  // namespace orrin
