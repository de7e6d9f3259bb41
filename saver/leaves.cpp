#include "saver/leaves.h"

#include <algorithm>
#include <cmath>

#include "saver/random.h"

namespace orrin {
namespace {

// 32-bit arithmetic that wraps modulo 2^32: hand-written settings can push
// the leaf values past the int32 range, and they must wrap, not overflow.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The random ranges of one layer:
//   delay = R(delayBound) + R((200 - S) * delaySpeedFactor)
//   speed = R(S * speedFactor) + speedBase
//   swayAmplitude = R(swayBound) + swayBase
struct SpawnRanges {
    int32_t delayBound;
    int32_t delaySpeedFactor;
    int32_t speedFactor;
    int32_t speedBase;
    int32_t swayBound;
    int32_t swayBase;
};

constexpr SpawnRanges RangesOf(LeafKind kind) {
    switch (kind) {
        case Large: return {200, 1, 4, 100, 100, 20};
        case Medium: return {200, 3, 4, 50, 70, 10};
        default: return {300, 3, 3, 100, 50, 0};
    }
}

struct CountsByAmount {
    int32_t amount0, amount1, other;
};

constexpr int32_t CountFor(int32_t layerSwitch, int32_t amount, CountsByAmount counts) {
    if (layerSwitch != 1) return 0;
    return amount == 0 ? counts.amount0 : amount == 1 ? counts.amount1 : counts.other;
}

constexpr DWORD kLeafBltFlags = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;

}  // namespace

std::array<int32_t, kLeafKinds> DeriveLeafCounts(const SaverSettings& s) {
    std::array<int32_t, kLeafKinds> counts{};
    counts[Large] = CountFor(s.Picture, s.Count, {10, 26, 48});
    counts[Medium] = CountFor(s.Picture2, s.Count2, {16, 32, 48});
    counts[Small] = CountFor(s.Picture3, s.Count3, {32, 64, 96});
    return counts;
}

void SpawnLeaf(Leaf& leaf, LeafKind kind, int32_t windowWidth, int32_t speed2) {
    const SpawnRanges r = RangesOf(kind);
    // One statement per draw: the order of the draws is part of the sequence.
    const int32_t delayFirst = RandomBelow(r.delayBound);
    const int32_t delaySecond = RandomBelow(WrapMul(WrapSub(200, speed2), r.delaySpeedFactor));
    leaf.delay = WrapAdd(delayFirst, delaySecond);
    leaf.speed = WrapAdd(RandomBelow(WrapMul(speed2, r.speedFactor)), r.speedBase);
    leaf.swayAmplitude = WrapAdd(RandomBelow(r.swayBound), r.swayBase);
    leaf.baseX = WrapAdd(RandomBelow(WrapSub(windowWidth, 100)), 50);
    leaf.swayPhase = RandomBelow(10) < 5 ? kLeafPhaseLeft : 0.0;
    leaf.y = 0;
    leaf.animationFrame = 0;
}

int32_t LeafDrawX(const Leaf& leaf) {
    const double x = std::sin(leaf.swayPhase) * leaf.swayAmplitude + leaf.baseX;
    // Converting a double outside the int32 range is undefined; such an x
    // (only reachable with a hand-written width) saturates instead.
    if (!(x > -2147483649.0)) return INT32_MIN;
    if (!(x < 2147483648.0)) return INT32_MAX;
    return static_cast<int32_t>(x);  // truncation toward zero
}

void AdvanceLeafLayer(LeafKind kind, Leaf* const* pool, int32_t count, int32_t windowWidth, int32_t windowHeight,
                      int32_t speed2, IDirectDrawSurface* backBuffer, IDirectDrawSurface* strip) {
    const int32_t size = LeafCellSize(kind);
    const int32_t divisor = LeafFallDivisor(kind);
    count = std::clamp(count, 0, kLeafPoolSize);
    for (int32_t i = 0; i < count; ++i) {
        Leaf& leaf = *pool[i];
        if (leaf.delay != 0) leaf.delay = WrapSub(leaf.delay, 1);
        if (leaf.delay != 0) continue;

        const int32_t drawX = LeafDrawX(leaf);
        const int32_t drawY = leaf.y;
        const int32_t cellLeft = WrapMul(leaf.animationFrame, size);
        leaf.animationFrame = WrapAdd(leaf.animationFrame, 1);
        if (leaf.animationFrame >= kLeafRotationCells) leaf.animationFrame = 0;

        const RECT cell{cellLeft, 0, WrapAdd(cellLeft, size), size};
        (void)backBuffer->BltFast(static_cast<DWORD>(drawX), static_cast<DWORD>(drawY), strip, &cell, kLeafBltFlags);

        leaf.y = WrapAdd(leaf.y, leaf.speed / divisor + 1);
        leaf.swayPhase += kLeafSwayStep;
        if (leaf.y >= windowHeight) SpawnLeaf(leaf, kind, windowWidth, speed2);
    }
}

}  // namespace orrin
