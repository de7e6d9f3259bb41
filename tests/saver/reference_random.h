#pragma once
// An independent model of the generator and of a leaf's spawn, written from
// their definitions with wide arithmetic (128-bit products, 64-bit sums
// reduced modulo 2^32 at the end), to check the real ones against.

#include <cstdint>

#include "saver/leaves.h"

namespace orrin::test {

inline constexpr uint64_t kReferenceMultiplier = 346ull * 4294967296ull + 20021ull;

// v modulo 2^32, read as a signed 32-bit value.
constexpr int32_t Wrap32(int64_t v) {
    int64_t m = v % 4294967296LL;
    if (m < 0) m += 4294967296LL;
    return static_cast<int32_t>(m >= 2147483648LL ? m - 4294967296LL : m);
}

class ReferenceGenerator {
public:
    static ReferenceGenerator Seeded(uint32_t v) {
        const unsigned __int128 lower = (static_cast<unsigned __int128>(v) * 22695477u + 1u) % (1ull << 32);
        return ReferenceGenerator(static_cast<uint64_t>(lower));
    }
    explicit ReferenceGenerator(uint64_t state) : state_(state) {}

    int64_t Draw() {
        const unsigned __int128 next = static_cast<unsigned __int128>(state_) * kReferenceMultiplier + 1u;
        state_ = static_cast<uint64_t>(next % (static_cast<unsigned __int128>(1) << 64));
        return static_cast<int64_t>((state_ >> 32) % 2147483648ull);
    }
    // draw mod n with the dividend's sign (never negative), no draw for 0.
    int64_t Below(int64_t n) {
        if (n == 0) return 0;
        const int64_t magnitude = n < 0 ? -n : n;
        return Draw() % magnitude;
    }
    uint64_t State() const { return state_; }

private:
    uint64_t state_;
};

// The state from which the next `draws` draws end in `after`: steps the
// generator backwards with the multiplier's inverse modulo 2^64.
constexpr uint64_t StateBeforeDraws(uint64_t after, int draws) {
    uint64_t inverse = kReferenceMultiplier;  // Newton: each step doubles the correct bits
    for (int i = 0; i < 6; ++i) inverse *= 2 - kReferenceMultiplier * inverse;
    for (int i = 0; i < draws; ++i) after = (after - 1) * inverse;
    return after;
}
static_assert(StateBeforeDraws(1 * kReferenceMultiplier + 1, 1) == 1);

// A leaf spawned by the table of ranges per kind, written out afresh, drawing from `g`.
inline Leaf ExpectedSpawn(LeafKind kind, int32_t width, int32_t speed2, ReferenceGenerator& g) {
    const int64_t S = speed2;
    Leaf leaf;
    int64_t delay = 0, speed = 0, sway = 0;
    switch (kind) {
        case Large:
            delay = g.Below(200);
            delay += g.Below(Wrap32(200 - S));
            speed = g.Below(Wrap32(S * 4)) + 100;
            sway = g.Below(100) + 20;
            break;
        case Medium:
            delay = g.Below(200);
            delay += g.Below(Wrap32((200 - S) * 3));
            speed = g.Below(Wrap32(S * 4)) + 50;
            sway = g.Below(70) + 10;
            break;
        default:
            delay = g.Below(300);
            delay += g.Below(Wrap32((200 - S) * 3));
            speed = g.Below(Wrap32(S * 3)) + 100;
            sway = g.Below(50);
            break;
    }
    leaf.delay = Wrap32(delay);
    leaf.speed = Wrap32(speed);
    leaf.swayAmplitude = Wrap32(sway);
    leaf.baseX = Wrap32(g.Below(Wrap32(int64_t{width} - 100)) + 50);
    leaf.swayPhase = g.Below(10) <= 4 ? 3.14 : 0.0;
    leaf.y = 0;
    leaf.animationFrame = 0;
    return leaf;
}

}  // namespace orrin::test
