// Leaf counts from the settings, and spawning: the draws in their order,
// the fields they give, and hand-written settings that leave the 32-bit
// range and must wrap.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "saver/leaves.h"
#include "saver/random.h"
#include "tests/saver/reference_random.h"

namespace orrin::test {
namespace {

struct CountCase {
    int32_t layerSwitch;
    int32_t amount;
    std::array<int32_t, kLeafKinds> expected;  // Large, Medium, Small
};

TEST(DeriveLeafCounts, SwitchOneExactlyThenTheAmountPicksTheCount) {
    const CountCase cases[] = {
        {1, 0, {10, 16, 32}},  {1, 1, {26, 32, 64}},  {1, 2, {48, 48, 96}}, {1, 7, {48, 48, 96}},
        {1, -1, {48, 48, 96}}, {0, 0, {0, 0, 0}},     {0, 1, {0, 0, 0}},    {0, 2, {0, 0, 0}},
        {0, 7, {0, 0, 0}},     {0, -1, {0, 0, 0}},    {2, 0, {0, 0, 0}},    {2, 1, {0, 0, 0}},
        {2, 2, {0, 0, 0}},     {2, 7, {0, 0, 0}},     {2, -1, {0, 0, 0}},   {-1, 0, {0, 0, 0}},
        {-1, 1, {0, 0, 0}},    {-1, 2, {0, 0, 0}},    {-1, 7, {0, 0, 0}},   {-1, -1, {0, 0, 0}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << c.layerSwitch << " amount " << c.amount);
        SaverSettings s = DefaultSettings();
        s.Picture = s.Picture2 = s.Picture3 = c.layerSwitch;
        s.Count = s.Count2 = s.Count3 = c.amount;
        EXPECT_EQ(DeriveLeafCounts(s), c.expected);
    }
}

TEST(DeriveLeafCounts, EachLayerReadsItsOwnPairOfSettings) {
    SaverSettings s;
    s.Picture = 1, s.Count = 0;
    s.Picture2 = 0, s.Count2 = 1;
    s.Picture3 = 1, s.Count3 = 5;
    s.Speed = 1, s.Speed2 = 0;
    EXPECT_EQ(DeriveLeafCounts(s), (std::array<int32_t, kLeafKinds>{10, 0, 96}));
    EXPECT_EQ(DeriveLeafCounts(DefaultSettings()), (std::array<int32_t, kLeafKinds>{26, 32, 64}));
}

// A leaf with every field away from what a spawn gives.
Leaf Stale() {
    Leaf l;
    l.baseX = -7, l.y = 12345, l.speed = -1, l.swayAmplitude = -1, l.delay = -1, l.animationFrame = 25;
    l.swayPhase = 99.0;
    return l;
}

struct LiteralSpawnCase {
    uint32_t seed;
    LeafKind kind;
    int32_t width, speed2;
    Leaf expected;
    int drawsTaken;
};

TEST(SpawnLeaf, FieldsForFixedSeedsWorkedOutByHand) {
    // Seed 0x12345678 draws 1638715115, 833919372, 479592544, 1555640113,
    // 2115102775, 1193557440: delay 115 + 72, speed 144 + 100, sway 13 + 20,
    // baseX 297, phase draw 0 (left).
    // Seed 0 draws 346, 13854878, 1621890440, 816282396, 1778554774. With
    // Speed2 0 the speed bound is 0 and takes no draw: delay 46 + 278, speed
    // 100, sway 40, baseX 468 + 50, phase draw 4 (left).
    // Seed 0xFFFFFFFF: 737319811 % 200 + 1903449241 % 300 = 11 + 241, ...,
    // phase draw 297526705 % 10 = 5 (right, 0.0).
    const LiteralSpawnCase cases[] = {
        {0x12345678u, Large, 1024, 50, {297, 0, 244, 33, 187, 0, 3.14}, 6},
        {0u, Small, 1024, 0, {518, 0, 100, 40, 324, 0, 3.14}, 5},
        {0xFFFFFFFFu, Medium, 800, 100, {91, 0, 229, 36, 252, 0, 0.0}, 6},
    };
    for (const LiteralSpawnCase& c : cases) {
        SCOPED_TRACE(c.seed);
        RandSeed(c.seed);
        ReferenceGenerator model = ReferenceGenerator::Seeded(c.seed);
        for (int i = 0; i < c.drawsTaken; ++i) model.Draw();
        Leaf leaf = Stale();
        SpawnLeaf(leaf, c.kind, c.width, c.speed2);
        EXPECT_EQ(leaf, c.expected);
        EXPECT_EQ(RandomState(), model.State());
    }
}

struct ReplayCase {
    int32_t width, speed2;
};

// Ordinary values, the edges of the dialog's range, bounds that become 0 or
// negative, and hand-written values whose products leave the int32 range.
const ReplayCase kReplayCases[] = {
    {1024, 50},         {640, 0},         {1920, 100},         {800, 200},        {1024, 201},
    {1024, 250},        {1024, -1},       {1024, 2000000000},  {1024, INT32_MAX}, {1024, INT32_MIN},
    {1024, -536870912}, {100, 50},        {50, 50},            {0, 50},           {INT32_MIN, 50},
    {INT32_MIN + 100, 50},                {INT32_MAX, 50},     {1, -2147483448},
};

TEST(SpawnLeaf, EveryKindMatchesTheDrawsReplayedInTheirOrder) {
    uint32_t seed = 1;
    for (LeafKind kind : {Large, Medium, Small, static_cast<LeafKind>(3), static_cast<LeafKind>(-1)}) {
        for (const ReplayCase& c : kReplayCases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " width " << c.width << " speed2 " << c.speed2);
            seed = seed * 2654435761u + 17u;
            RandSeed(seed);
            ReferenceGenerator model = ReferenceGenerator::Seeded(seed);
            // A kind other than Large or Medium spawns as Small.
            const LeafKind modelKind = kind == Large || kind == Medium ? kind : Small;
            const Leaf expected = ExpectedSpawn(modelKind, c.width, c.speed2, model);
            Leaf leaf = Stale();
            SpawnLeaf(leaf, kind, c.width, c.speed2);
            EXPECT_EQ(leaf, expected);
            EXPECT_EQ(RandomState(), model.State());
        }
    }
}

TEST(SpawnLeaf, Speed2ZeroGivesTheBaseSpeedWithoutADraw) {
    struct Case {
        LeafKind kind;
        int32_t speed, secondDelayBound;
    };
    for (Case c : {Case{Large, 100, 200}, Case{Medium, 50, 600}, Case{Small, 100, 600}}) {
        SCOPED_TRACE(c.kind);
        RandSeed(777);
        ReferenceGenerator model = ReferenceGenerator::Seeded(777);
        const int64_t firstDelay = model.Below(c.kind == Small ? 300 : 200);
        const int64_t secondDelay = model.Below(c.secondDelayBound);
        Leaf leaf;
        SpawnLeaf(leaf, c.kind, 1024, 0);
        EXPECT_EQ(leaf.speed, c.speed);
        EXPECT_EQ(leaf.delay, firstDelay + secondDelay);
        // Sway, baseX and phase: three more draws, five in all.
        model.Draw(), model.Draw(), model.Draw();
        EXPECT_EQ(RandomState(), model.State());
    }
}

TEST(SpawnLeaf, HandWrittenSpeed2TwoBillionWraps) {
    // 200 - S = -1999999800; * 3 wraps to -1705032104; S * 4 wraps to
    // -589934592 and S * 3 to 1705032704. Negative bounds draw below their
    // magnitude.
    for (LeafKind kind : {Large, Medium, Small}) {
        SCOPED_TRACE(kind);
        for (uint32_t seed : {0u, 5u, 0xFFFFFFFFu}) {
            RandSeed(seed);
            ReferenceGenerator model = ReferenceGenerator::Seeded(seed);
            const Leaf expected = ExpectedSpawn(kind, 1024, 2000000000, model);
            Leaf leaf;
            SpawnLeaf(leaf, kind, 1024, 2000000000);
            EXPECT_EQ(leaf, expected);
            EXPECT_GE(leaf.delay, 0);
            EXPECT_GE(leaf.speed, kind == Medium ? 50 : 100);
        }
    }
    EXPECT_EQ(Wrap32((200 - 2000000000LL) * 3), -1705032104);
    EXPECT_EQ(Wrap32(2000000000LL * 4), -589934592);
}

struct WrapCase {
    const char* what;
    LeafKind kind;
    int32_t width, speed2;
    int forcedDraw;  // 1-based draw that is made to be 2^31 - 1
    int32_t Leaf::*field;
    int32_t expected;
};

TEST(SpawnLeaf, SumsPastTheInt32RangeWrap) {
    // Bounds of INT32_MIN pass a draw through whole; the draw is forced to
    // 2^31 - 1 so that adding the base leaves the range.
    const WrapCase cases[] = {
        // speed: S * 4 = INT32_MIN, R = 2^31 - 1, + 100.
        {"speed", Large, 1024, -536870912, 3, &Leaf::speed, INT32_MIN + 99},
        {"speed", Medium, 1024, -536870912, 3, &Leaf::speed, INT32_MIN + 49},
        // baseX: W - 100 = INT32_MIN, R = 2^31 - 1, + 50.
        {"baseX", Large, INT32_MIN + 100, 50, 5, &Leaf::baseX, INT32_MIN + 49},
        {"baseX", Small, INT32_MIN + 100, 50, 5, &Leaf::baseX, INT32_MIN + 49},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " kind " << c.kind);
        const uint64_t start = StateBeforeDraws(0xFFFFFFFF00000000ull, c.forcedDraw);
        SetRandomState(start);
        ReferenceGenerator model(start);
        const Leaf expected = ExpectedSpawn(c.kind, c.width, c.speed2, model);
        Leaf leaf;
        SpawnLeaf(leaf, c.kind, c.width, c.speed2);
        EXPECT_EQ(leaf.*c.field, c.expected);
        EXPECT_EQ(leaf, expected);
    }
}

TEST(SpawnLeaf, DelaySumPastTheInt32RangeWraps) {
    // (200 - S) * 3 = INT32_MIN for S = INT32_MIN + 200: the second delay
    // term is the whole forced draw, and the first term pushes the sum over.
    for (LeafKind kind : {Medium, Small}) {
        SCOPED_TRACE(kind);
        const uint64_t start = StateBeforeDraws(0xFFFFFFFF00000000ull, 2);
        SetRandomState(start);
        ReferenceGenerator model(start);
        const int64_t first = model.Below(kind == Small ? 300 : 200);
        ASSERT_GT(first, 0) << "the first term must be positive for the sum to leave the range";
        Leaf leaf;
        SpawnLeaf(leaf, kind, 1024, INT32_MIN + 200);
        EXPECT_EQ(leaf.delay, Wrap32(first + INT32_MAX));
        EXPECT_LT(leaf.delay, 0);
    }
}

TEST(SpawnLeaf, ValuesStayInTheirRangesForTheDialogsSpeeds) {
    RandSeed(20261217);
    const int32_t width = 1024;
    for (int32_t speed2 : {0, 1, 50, 99, 100}) {
        bool sawLeft = false, sawRight = false;
        for (int i = 0; i < 3000; ++i) {
            const auto kind = static_cast<LeafKind>(i % kLeafKinds);
            Leaf leaf;
            SpawnLeaf(leaf, kind, width, speed2);
            const int32_t S = speed2;
            const int32_t maxDelay = kind == Large ? 398 - S : kind == Medium ? 798 - 3 * S : 898 - 3 * S;
            const int32_t minSpeed = kind == Medium ? 50 : 100;
            const int32_t maxSpeed = kind == Small ? 99 + 3 * S : minSpeed - 1 + 4 * S;
            const int32_t minSway = kind == Large ? 20 : kind == Medium ? 10 : 0;
            const int32_t maxSway = kind == Large ? 119 : kind == Medium ? 79 : 49;
            ASSERT_GE(leaf.delay, 0);
            ASSERT_LE(leaf.delay, maxDelay);
            ASSERT_GE(leaf.speed, minSpeed);
            ASSERT_LE(leaf.speed, std::max(maxSpeed, minSpeed));
            ASSERT_GE(leaf.swayAmplitude, minSway);
            ASSERT_LE(leaf.swayAmplitude, maxSway);
            ASSERT_GE(leaf.baseX, 50);
            ASSERT_LE(leaf.baseX, width - 51);
            ASSERT_TRUE(leaf.swayPhase == 0.0 || leaf.swayPhase == 3.14);
            (leaf.swayPhase == 0.0 ? sawRight : sawLeft) = true;
        }
        EXPECT_TRUE(sawLeft && sawRight);
    }
}

}  // namespace
}  // namespace orrin::test
