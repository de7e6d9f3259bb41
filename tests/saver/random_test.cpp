// The generator against its definition: seeding, the first draws worked out
// by hand, a 128-bit model over long runs, and RandomBelow's bounds.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "saver/random.h"
#include "tests/saver/reference_random.h"

namespace orrin::test {
namespace {

struct SeedCase {
    uint32_t seed;
    uint64_t stateAfterSeeding;
    std::vector<int32_t> firstDraws;
};

// Seed 0: L = 0 * 22695477 + 1 = 1. First draw: 1 * 0x15A00004E35 + 1 =
// 0x15A00004E36, upper half 0x15A = 346. Second: the product's upper half is
// 346 * 20021 + 20022 * 346 = 13854878 (20022 * 20021 + 1 carries nothing).
// The other rows were worked out the same way with exact integers.
const SeedCase kSeedCases[] = {
    {0u, 0x1u, {346, 13854878, 1621890440, 816282396}},
    {0xFFFFFFFFu, 0xFEA5B1CCu, {737319811, 1903449241, 1408188579, 100768176}},
    {0x12345678u, 0x955E76D9u, {1638715115, 833919372, 479592544, 1555640113}},
};

TEST(RandomGenerator, SeedingStepsTheLowerHalfOnceAndDrawsFollowTheDefinition) {
    for (const SeedCase& c : kSeedCases) {
        SCOPED_TRACE(c.seed);
        RandSeed(c.seed);
        EXPECT_EQ(RandomState(), c.stateAfterSeeding);
        for (int32_t expected : c.firstDraws) EXPECT_EQ(RandomDraw(), expected);
    }
}

TEST(RandomGenerator, LongRunsMatchTheWideArithmeticModel) {
    for (uint32_t seed : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 1765929600u}) {
        SCOPED_TRACE(seed);
        RandSeed(seed);
        ReferenceGenerator model = ReferenceGenerator::Seeded(seed);
        ASSERT_EQ(RandomState(), model.State());
        for (int i = 0; i < 5000; ++i) {
            const int32_t draw = RandomDraw();
            ASSERT_EQ(draw, model.Draw()) << "draw " << i;
            ASSERT_GE(draw, 0);
        }
        EXPECT_EQ(RandomState(), model.State());
    }
}

TEST(RandomGenerator, ResetingTheStateReplaysTheSequence) {
    SetRandomState(0xFFFFFFFF00000000ull);
    const int32_t first = RandomDraw();
    const int32_t second = RandomDraw();
    SetRandomState(0xFFFFFFFF00000000ull);
    EXPECT_EQ(RandomDraw(), first);
    EXPECT_EQ(RandomDraw(), second);
}

TEST(RandomGenerator, UpperHalfWithTheTopBitSetIsClearedToTheLargestDraw) {
    SetRandomState(StateBeforeDraws(0xFFFFFFFF12345678ull, 1));
    EXPECT_EQ(RandomDraw(), INT32_MAX);
    EXPECT_EQ(RandomState(), 0xFFFFFFFF12345678ull);
}

struct BelowCase {
    int32_t bound;
    int32_t expected;  // from the first draw after seed 0, which is 346
    bool draws;
};

TEST(RandomBelow, BoundsOfEverySignTakeTheSignedRemainder) {
    const BelowCase cases[] = {
        {0, 0, false},           {1, 0, true},        {-1, 0, true},        {7, 3, true},
        {-7, 3, true},           {100, 46, true},     {-100, 46, true},     {346, 0, true},
        {347, 346, true},        {-347, 346, true},   {INT32_MAX, 346, true}, {INT32_MIN, 346, true},
        {INT32_MIN + 1, 346, true},
    };
    for (const BelowCase& c : cases) {
        SCOPED_TRACE(c.bound);
        RandSeed(0);
        const uint64_t before = RandomState();
        EXPECT_EQ(RandomBelow(c.bound), c.expected);
        if (c.draws) {
            EXPECT_EQ(RandomState(), before * kRandomMultiplier + 1);
        } else {
            EXPECT_EQ(RandomState(), before);
        }
    }
}

TEST(RandomBelow, ZeroBoundTakesNoDrawAnywhereInTheSequence) {
    RandSeed(99);
    const uint64_t before = RandomState();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomState(), before);
}

TEST(RandomBelow, LargeDrawsStayBelowTheMagnitudeOfTheBound) {
    // A draw near 2^31 - 1 divided by INT32_MIN passes through; by -2 and 2
    // it gives its parity, never a negative value.
    for (int32_t bound : {INT32_MIN, -2, 2, -1000, 1000}) {
        SCOPED_TRACE(bound);
        SetRandomState(StateBeforeDraws(0xFFFFFFFF00000000ull, 1));
        const int64_t magnitude = bound < 0 ? -int64_t{bound} : bound;
        EXPECT_EQ(RandomBelow(bound), INT32_MAX % magnitude);
    }
    RandSeed(4242);
    ReferenceGenerator model = ReferenceGenerator::Seeded(4242);
    for (int i = 0; i < 2000; ++i) {
        const int32_t bound = i % 2 ? -(i + 1) : (i + 1);
        const int32_t r = RandomBelow(bound);
        ASSERT_EQ(r, model.Below(bound));
        ASSERT_GE(r, 0);
        ASSERT_LT(r, i + 1);
    }
}

}  // namespace
}  // namespace orrin::test
