// One frame of a layer, watched through a surface that records the draw
// requests: the delay, the x truncation, the rotation, the fall, the sway
// step, the respawn after the draw, and the leaves the count leaves out.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "saver/leaves.h"
#include "saver/random.h"
#include "tests/saver/leaf_test_support.h"
#include "tests/saver/reference_random.h"

namespace orrin::test {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// Respawn expectations hand this same value and kWidth to ExpectedSpawn, so both sides of those
// comparisons move together when either is changed.
constexpr int32_t kSpeed2 = 50;
constexpr double kPi = std::numbers::pi;

// The delay and the animation frame keep Leaf's defaults; a test that depends on either sets it on
// the pool's leaf afterwards.
Leaf Falling(int32_t baseX, int32_t y, int32_t speed, int32_t sway = 0, double phase = 0.0) {
    Leaf l;
    l.baseX = baseX, l.y = y, l.speed = speed, l.swayAmplitude = sway, l.swayPhase = phase;
    return l;
}

class LeafFrameTest : public ::testing::Test {
protected:
    // The generator's state is global and outlives a test, so it is seeded anew here to keep the
    // respawns the same whatever ran before.
    void SetUp() override { RandSeed(31337); }

    // Passing INT32_MAX as the height keeps a leaf from reaching the bottom, which leaves its
    // fall, cell and phase to be watched over many frames without a respawn.
    void Frame(LeafKind kind, int32_t count, int32_t height = kHeight) {
        AdvanceLeafLayer(kind, pool.Get(), count, kWidth, height, kSpeed2, &back, &strip);
    }

    TestLeafPool pool;
    RecordingSurface back;
    RecordingSurface strip;
};

TEST_F(LeafFrameTest, CountZeroDrawsNothingAndTakesNoDraws) {
    // Every leaf would be drawn and respawned if it took part.
    for (Leaf& l : pool.leaves) l = Falling(100, kHeight + 5, 100);
    const auto before = pool.leaves;
    // A leaf that took part would show in three ways: a recorded request, a moved generator state,
    // or a changed record. All three are compared after the frames.
    const uint64_t state = RandomState();
    for (int32_t count : {0, -1, INT32_MIN}) {
        for (LeafKind kind : {Large, Medium, Small}) Frame(kind, count);
    }
    EXPECT_EQ(back.Count(), 0u);
    EXPECT_EQ(RandomState(), state);
    EXPECT_EQ(pool.leaves, before);
}

TEST_F(LeafFrameTest, DelayKFirstDrawsInTheKthFrameZeroAndOneInTheFirst) {
    // Frames are numbered from 1. A delay of 2 falls to 1 in frame 1 without a draw, then to 0 in
    // frame 2, which draws.
    struct Case {
        int32_t delay, firstDrawnFrame;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{5, 5}, Case{300, 300}}) {
        SCOPED_TRACE(c.delay);
        back.Clear();
        pool[0] = Falling(100, 0, 100, 50, 0.0);
        pool[0].delay = c.delay;
        const Leaf waiting = pool[0];
        int firstDrawn = 0;
        // One frame more than expected is allowed, so a leaf that starts late ends in a failed
        // comparison instead of an endless loop.
        for (int frame = 1; frame <= c.firstDrawnFrame + 1 && firstDrawn == 0; ++frame) {
            Frame(Large, 1);
            if (back.Count() > 0) {
                firstDrawn = frame;
            } else {
                // Waiting: only the delay moves.
                Leaf expected = waiting;
                expected.delay = c.delay - frame;
                ASSERT_EQ(pool[0], expected) << "frame " << frame;
            }
        }
        EXPECT_EQ(firstDrawn, c.firstDrawnFrame);
        EXPECT_EQ(pool[0].delay, 0);
        // The first draw shows the starting y, since the fall is applied after the draw.
        EXPECT_EQ(back[0].y, 0);
    }
}

// INT32_MIN less one wraps to INT32_MAX, which is a positive delay, so the leaf goes on waiting
// and is not drawn in this frame.
TEST_F(LeafFrameTest, DelayBelowZeroCountsDownThroughTheWrap) {
    pool[0] = Falling(100, 0, 100);
    pool[0].delay = INT32_MIN;
    Frame(Small, 1);
    EXPECT_EQ(pool[0].delay, INT32_MAX);
    EXPECT_EQ(back.Count(), 0u);
}

struct DrawXCase {
    int32_t baseX, sway;
    double phase;
    int32_t expected;
};

TEST_F(LeafFrameTest, DrawXIsTheSwayTruncatedTowardZero) {
    // The phases are built from arcsines so that the sine is known: asin(0.693) with a sway of 100
    // gives 69.3, and adding pi turns it into -69.3. The last row, INT32_MAX - 200 + 119, stays in
    // range and must come out exact, not saturated.
    const DrawXCase cases[] = {
        {0, 1, kPi + std::asin(0.7), 0},       // -0.7 gives 0, not -1
        {0, 100, kPi + std::asin(0.693), -69},  // -69.3
        {0, 100, std::asin(0.693), 69},
        {-5, 0, 0.0, -5},
        {50, 119, 0.0, 50},   // spawned swaying right: baseX in its first frame
        {50, 119, 3.14, 50},  // spawned swaying left: sin(3.14) * 119 is about 0.19
        {50, 119, kPi / 2, 169},
        {50, 119, 3 * kPi / 2, -69},
        {10, 20, std::asin(0.49), 19},  // 19.8
        // Beyond the int32 range (only with a hand-written width): saturated.
        {INT32_MAX, 119, kPi / 2, INT32_MAX},
        {INT32_MIN, 119, 3 * kPi / 2, INT32_MIN},
        {INT32_MAX - 200, 119, kPi / 2, INT32_MAX - 81},
    };
    for (const DrawXCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baseX << " + sin(" << c.phase << ") * " << c.sway);
        back.Clear();
        pool[0] = Falling(c.baseX, 7, 100, c.sway, c.phase);
        Frame(Large, 1);
        ASSERT_EQ(back.Count(), 1u);
        EXPECT_EQ(back[0].x, c.expected);
        EXPECT_EQ(back[0].y, 7);
        // The function is also asked directly, which tells a wrong x calculation from a wrong
        // request made by the layer.
        EXPECT_EQ(LeafDrawX(Falling(c.baseX, 0, 0, c.sway, c.phase)), c.expected);
    }
}

// Converting NaN to an integer has no defined result in C++, so the value is pinned here as part
// of the function's contract.
TEST_F(LeafFrameTest, DrawXOfANonFiniteSumIsTheSmallestInt) {
    EXPECT_EQ(LeafDrawX(Falling(0, 0, 0, 1, std::nan(""))), INT32_MIN);
    EXPECT_EQ(LeafDrawX(Falling(0, 0, 0, 1, HUGE_VAL)), INT32_MIN);  // sin(inf) is NaN
}

TEST_F(LeafFrameTest, CellsRunZeroToTwentyFiveAndBackWithTheRequestsShape) {
    for (LeafKind kind : {Large, Medium, Small}) {
        SCOPED_TRACE(kind);
        const int32_t size = LeafCellSize(kind);
        back.Clear();
        pool[0] = Falling(100, 0, 0);
        pool[0].animationFrame = 20;
        // Speed 0 still falls by 1 each frame, so the height is set out of reach; a respawn would
        // replace the animation frame part way through the run.
        for (int frame = 0; frame < 60; ++frame) Frame(kind, 1, INT32_MAX);
        ASSERT_EQ(back.Count(), 60u);
        for (size_t i = 0; i < back.Count(); ++i) {
            // Request i shows the cell before that frame's step: request 5 has cell 25, request 6
            // has (20 + 6) % 26 = 0.
            const int32_t cell = static_cast<int32_t>((20 + i) % 26);
            EXPECT_EQ(back[i].sourceRect, (RECT{cell * size, 0, cell * size + size, size})) << "request " << i;
            EXPECT_EQ(back[i].source, &strip);
            EXPECT_EQ(back[i].flags, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        }
        EXPECT_EQ(back[5].sourceRect.left, 25 * size);
        EXPECT_EQ(back[6].sourceRect.left, 0);
        EXPECT_EQ(pool[0].animationFrame, (20 + 60) % 26);
    }
}

TEST_F(LeafFrameTest, FallIsSpeedOverTheDivisorPlusOne) {
    struct Case {
        LeafKind kind;
        int32_t speed, fall;
    };
    // The rows fit divisors of 50 for Large, 60 for Medium and 100 for Small, mostly taken on both
    // sides of a step: 149 / 50 + 1 = 3 and 150 / 50 + 1 = 4. For -51 the quotient is -1, so the
    // leaf stands still.
    const Case cases[] = {
        {Large, 100, 3},   {Large, 149, 3},   {Large, 150, 4},  {Large, 499, 10},
        {Medium, 50, 1},   {Medium, 59, 1},   {Medium, 60, 2},  {Medium, 449, 8},
        {Small, 100, 2},   {Small, 399, 4},   {Small, 400, 5},
        {static_cast<LeafKind>(9), 100, 2},   // any other kind falls as Small
        // Negative speeds (a hand-written Speed2) divide toward zero.
        {Large, -49, 1},   {Large, -50, 0},   {Large, -51, 0},  {Large, -100, -1},
        {Large, INT32_MAX, INT32_MAX / 50 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " speed " << c.speed);
        back.Clear();
        pool[0] = Falling(100, 10, c.speed);
        Frame(c.kind, 1, INT32_MAX);
        EXPECT_EQ(back[0].y, 10);
        EXPECT_EQ(pool[0].y, 10 + c.fall);
    }
}

// The fall of 3 takes INT32_MAX - 1 to INT32_MIN + 1. That is far above the bottom, so no respawn
// follows, and the unchanged generator state confirms it.
TEST_F(LeafFrameTest, YPastTheInt32RangeWrapsWithoutRespawning) {
    pool[0] = Falling(100, INT32_MAX - 1, 100);
    const uint64_t state = RandomState();
    Frame(Large, 1, INT32_MAX);
    EXPECT_EQ(pool[0].y, INT32_MIN + 1);
    EXPECT_EQ(RandomState(), state);
}

TEST_F(LeafFrameTest, SwayPhaseGrowsByTheExactStepAndIsNeverWrapped) {
    EXPECT_EQ(std::bit_cast<uint64_t>(kLeafSwayStep), 0x3FBACEE9DD7ECBB7u);
    for (double start : {0.0, 3.14}) {
        SCOPED_TRACE(start);
        pool[0] = Falling(100, 0, 0, 50, start);
        double expected = start;
        for (int frame = 0; frame < 200; ++frame) {
            Frame(Medium, 1, INT32_MAX);
            // The expected phase is summed step by step, as the leaf's is, because a single
            // multiplication could round differently and the comparison is exact.
            expected += std::bit_cast<double>(uint64_t{0x3FBACEE9DD7ECBB7});
            ASSERT_EQ(pool[0].swayPhase, expected) << "frame " << frame;
        }
        // More than three full turns have passed, so a phase reduced to a single turn would fail
        // here.
        EXPECT_GT(pool[0].swayPhase, 6 * kPi);
    }
}

TEST_F(LeafFrameTest, LeafReachingTheBottomIsDrawnAtItsOldYThenRespawned) {
    struct Case {
        int32_t y;
        bool respawns;
    };
    // Large, speed 100: a fall of 3.
    for (Case c : {Case{kHeight - 4, false}, Case{kHeight - 3, true}, Case{kHeight - 1, true}, Case{kHeight + 50, true}}) {
        // With a height of 480, y 476 falls to 479 and stays in play, while 477 falls to 480 and
        // respawns: reaching the height is enough.
        SCOPED_TRACE(c.y);
        back.Clear();
        pool[0] = Falling(200, c.y, 100, 30, 1.0);
        pool[0].animationFrame = 7;
        const uint64_t state = RandomState();
        // The model is started from the state before the frame, so it replays the very draws that
        // the respawn takes.
        ReferenceGenerator model(state);
        Frame(Large, 1);
        ASSERT_EQ(back.Count(), 1u);
        EXPECT_EQ(back[0].y, c.y);
        EXPECT_EQ(back[0].sourceRect.left, 7 * 48);
        if (c.respawns) {
            EXPECT_EQ(pool[0], ExpectedSpawn(Large, kWidth, kSpeed2, model));
            EXPECT_EQ(RandomState(), model.State());
        } else {
            EXPECT_EQ(pool[0].y, c.y + 3);
            EXPECT_EQ(RandomState(), state);
        }
    }
}

TEST_F(LeafFrameTest, LeavesAreWalkedInIndexOrderAndRespawnInThatOrder) {
    pool[0] = Falling(10, kHeight - 1, 100);
    pool[1] = Falling(20, 5, 100);
    pool[1].delay = 3;  // waiting: neither drawn nor respawned
    pool[2] = Falling(30, kHeight - 2, 100);
    ReferenceGenerator model(RandomState());
    // Both spawns come from one model, so these two lines must stay in walking order; the waiting
    // leaf between them takes no draws.
    const Leaf first = ExpectedSpawn(Small, kWidth, kSpeed2, model);
    const Leaf third = ExpectedSpawn(Small, kWidth, kSpeed2, model);
    Frame(Small, 3);
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_EQ(back[0].x, 10);
    EXPECT_EQ(back[1].x, 30);
    EXPECT_EQ(pool[0], first);
    EXPECT_EQ(pool[2], third);
    EXPECT_EQ(pool[1].delay, 2);
    EXPECT_EQ(RandomState(), model.State());
}

TEST_F(LeafFrameTest, LeavesFromTheCountOnNeverChange) {
    // Filled as the display set-up fills the pools, then 400 frames on a short
    // screen so that the leaves in play respawn many times.
    for (Leaf& l : pool.leaves) SpawnLeaf(l, Medium, kWidth, kSpeed2);
    const auto first = pool.leaves;
    for (int frame = 0; frame < 400; ++frame) {
        const size_t before = back.Count();
        Frame(Medium, 10, 60);
        ASSERT_LE(back.Count() - before, 10u);
        back.Clear();
    }
    for (size_t i = 10; i < kLeafPoolSize; ++i) EXPECT_EQ(pool.leaves[i], first[i]) << "leaf " << i;
    bool someMoved = false;
    // Without this check the test would also pass if the layer did nothing at all; even a delay
    // counting down is enough to satisfy it.
    for (size_t i = 0; i < 10; ++i) someMoved |= !(pool.leaves[i] == first[i]);
    EXPECT_TRUE(someMoved);
}

// The walk has to be cut at kLeafPoolSize, as the pointer array ends there and a further step
// would read past it.
TEST_F(LeafFrameTest, CountBeyondThePoolWalksOnlyThePool) {
    for (Leaf& l : pool.leaves) l = Falling(100, 0, 100);
    Frame(Small, 1000);
    EXPECT_EQ(back.Count(), static_cast<size_t>(kLeafPoolSize));
}

TEST_F(LeafFrameTest, RefusedDrawsStillMoveTheLeaf) {
    pool[0] = Falling(100, 10, 100, 20, 0.5);
    pool[1] = pool[0];
    Frame(Large, 1);
    back.bltResult = DDERR_SURFACELOST;
    // The first frame moved only slot 0. The swap brings the untouched twin there, so a count of 1
    // now runs it against the refusing surface.
    std::swap(pool[0], pool[1]);
    Frame(Large, 1);
    EXPECT_EQ(pool[0], pool[1]);
    EXPECT_EQ(pool[0].y, 13);
    // The recorder counts refused requests too, so 2 shows that the second draw was really
    // attempted.
    EXPECT_EQ(back.Count(), 2u);
}

}  // namespace
}  // namespace orrin::test
