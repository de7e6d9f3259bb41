#pragma once
// How a stored picture is turned to stand upright: the eight values of the
// EXIF orientation tag, with the same numbers.

#include <cstdint>

namespace orrin {

enum class Orientation : uint8_t {
    Upright = 1,
    MirroredLeftRight = 2,
    UpsideDown = 3,
    MirroredTopBottom = 4,
    Transposed = 5,       // mirrored along the main diagonal
    TurnedLeft = 6,       // shown turned 90 degrees clockwise
    Transversed = 7,      // mirrored along the other diagonal
    TurnedRight = 8,      // shown turned 90 degrees anticlockwise
};

// The stored picture's axes seen from the upright one: with `swapsAxes` the
// upright x runs along the stored y. `reversesStoredX` and `reversesStoredY`
// say that the stored axis runs against the upright axis it becomes.
struct AxisMapping {
    bool swapsAxes = false;
    bool reversesStoredX = false;
    bool reversesStoredY = false;
};

constexpr AxisMapping MappingOf(Orientation o) {
    switch (o) {
        case Orientation::Upright: return {false, false, false};
        case Orientation::MirroredLeftRight: return {false, true, false};
        case Orientation::UpsideDown: return {false, true, true};
        case Orientation::MirroredTopBottom: return {false, false, true};
        case Orientation::Transposed: return {true, false, false};
        case Orientation::TurnedLeft: return {true, false, true};
        case Orientation::Transversed: return {true, true, true};
        case Orientation::TurnedRight: return {true, true, false};
    }
    return {};
}

// The EXIF number, or Upright for anything outside 1..8.
constexpr Orientation OrientationFromExif(int value) {
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::Upright;
}

}  // namespace orrin
