#pragma once
// The falling leaves: three layers of sprites that fall, sway on a sine
// curve and tumble through a 26-cell rotation over the picture.
//
// The saver window owns the pools (96 records per layer, made once by the
// display set-up) and the counts; this file holds the per-leaf logic: fresh
// random values for a leaf, and one frame of one layer with its draw
// requests onto the back buffer. Nothing here allocates.
//
// Leaf values come from settings that may have been written by hand, so
// every sum and product that can leave the 32-bit range wraps modulo 2^32
// instead of overflowing.

#include <array>
#include <bit>
#include <cstdint>

#include "platform/display/ddraw.h"
#include "settings/saver_settings.h"

namespace orrin {

enum LeafKind : int32_t { Large = 0, Medium = 1, Small = 2 };
inline constexpr int32_t kLeafKinds = 3;
inline constexpr int32_t kLeafPoolSize = 96;
// Rotation cells shown in turn; the strips hold one more that is never shown.
inline constexpr int32_t kLeafRotationCells = 26;

struct Leaf {
    int32_t baseX = 0;           // left edge of the cell when the sway offset is 0
    int32_t y = 0;               // top edge of the cell; 0 at spawn
    int32_t speed = 0;           // falls speed / divisor + 1 pixels per drawn frame
    int32_t swayAmplitude = 0;   // largest sideways offset, pixels
    int32_t delay = 0;           // frames still to wait; counts down to 0
    int32_t animationFrame = 0;  // rotation cell drawn next, 0..25
    double swayPhase = 0.0;      // radians; 0.0 or 3.14 at spawn, never wrapped
    constexpr bool operator==(const Leaf&) const = default;
};

// Cell edge in pixels; a value other than Large or Medium counts as Small.
constexpr int32_t LeafCellSize(LeafKind kind) {
    return kind == Large ? 48 : kind == Medium ? 32 : 16;
}
constexpr int32_t LeafFallDivisor(LeafKind kind) {
    return kind == Large ? 50 : kind == Medium ? 60 : 100;
}

// The phase a leaf starts from when its spawn draw says "left": the double
// nearest to 3.14, not pi (sin(3.14) is about +0.0016).
inline constexpr double kLeafPhaseLeft = 3.14;
// The sway step per drawn frame: one unit in the last place below the double
// nearest to 0.10471975 (close to pi / 30, a full sway in 60 frames). Written
// by its bits so that no rounding of a decimal literal can change it.
inline constexpr double kLeafSwayStep = std::bit_cast<double>(uint64_t{0x3FBACEE9DD7ECBB7});
static_assert(std::bit_cast<uint64_t>(0.10471975) == 0x3FBACEE9DD7ECBB8,
              "the sway step is one unit in the last place below 0.10471975");
static_assert(std::bit_cast<uint64_t>(kLeafPhaseLeft) == 0x40091EB851EB851F);

// How many leaves of each layer take part (index = LeafKind): none unless
// the layer's switch is exactly 1, else by its amount value 0, 1 or other.
std::array<int32_t, kLeafKinds> DeriveLeafCounts(const SaverSettings& s);

// Fresh values for `leaf`: six random draws in a fixed order (fewer when a
// bound is 0) from the program's generator, given the saver window's width
// and the Speed2 setting. y and animationFrame become 0.
void SpawnLeaf(Leaf& leaf, LeafKind kind, int32_t windowWidth, int32_t speed2);

// The x at which a falling leaf is drawn: sin(swayPhase) * swayAmplitude +
// baseX in double precision, truncated toward zero (-0.7 gives 0). A value
// beyond the int32 range saturates (NaN gives INT32_MIN).
int32_t LeafDrawX(const Leaf& leaf);

// One frame of one layer over leaves [0, count) of `pool` (kLeafPoolSize
// pointers; count is clamped to 0..kLeafPoolSize), in increasing order. A
// leaf still waiting only counts its delay down. A falling leaf is drawn
// with one
//   backBuffer->BltFast(drawX, y, strip, &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT)
// (negative coordinates pass as their two's complement; the result is
// ignored), then spins, falls and sways, and is spawned afresh once its y
// has reached windowHeight.
void AdvanceLeafLayer(LeafKind kind, Leaf* const* pool, int32_t count, int32_t windowWidth, int32_t windowHeight,
                      int32_t speed2, IDirectDrawSurface* backBuffer, IDirectDrawSurface* strip);

}  // namespace orrin
