#pragma once
// What the user chooses for a folder of their own photographs: how each one
// is framed on the screen and in which order they come. The numbers are the
// ones stored in the settings and must not change.

#include <cstdint>

namespace orrin {

enum class Framing : int32_t {
    Fill = 0,     // cover the screen, centred crop (shown as Fit when it would lose more than half)
    Fit = 1,      // the whole photograph over a blurred, darkened copy of itself
    Stretch = 2,  // the design's way: stretched to the screen, out of shape
};

enum class PictureOrder : int32_t {
    Shuffle = 0,  // a deck: every photograph once before any repeats
    Name = 1,     // natural name order through the folder
};

}  // namespace orrin
