// The layers on the real display: the cell lands at the leaf's place with
// the strip's key colour left out, and whole frames of all three layers
// (respawns included) allocate nothing. Allocations are counted by tests/allocation_counter.

#include "saver/leaves.h"
#include "saver/random.h"
#include "tests/allocation_counter.h"
#include "tests/platform/display/display_fixture.h"
#include "tests/saver/leaf_test_support.h"


namespace orrin::test {
namespace {

constexpr Rgb565 kBackground = 0x1111;
constexpr Rgb565 kKey = 0x0000;

// Strip pixel at (x, y): the key colour on a diagonal pattern (the top-left
// pixel included, which is where the saver takes the key from), distinct
// values elsewhere.
Rgb565 StripPixel(int x, int y) {
    if ((x + y) % 5 == 0) return kKey;
    return static_cast<Rgb565>(0x8000 | (y << 10) | (x & 0x3FF));
}

class LeafDrawTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        Fill(back.Get(), kBackground);
        for (LeafKind kind : {Large, Medium, Small}) {
            const int32_t size = LeafCellSize(kind);
            strips[kind] = Offscreen(27 * size, size);
            ForEachPixel(strips[kind].Get(), [](int x, int y, Rgb565& p) { p = StripPixel(x, y); });
            DDCOLORKEY key{kKey, kKey};
            ASSERT_EQ(strips[kind]->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        }
        RandSeed(1765929600u);
    }

    void Frame(LeafKind kind, TestLeafPool& pool, int32_t count, int32_t speed2 = 50) {
        AdvanceLeafLayer(kind, pool.Get(), count, kScreen.width, kScreen.height, speed2, back.Get(),
                         strips[kind].Get());
    }

    ComPtr<IDirectDrawSurface> strips[kLeafKinds];
};

Leaf At(int32_t x, int32_t y, int32_t cell) {
    Leaf l;
    l.baseX = x, l.y = y, l.speed = 100, l.animationFrame = cell;
    return l;
}

TEST_F(LeafDrawTest, CellIsDrawnAtTheLeafWithTheKeyColourLeftOut) {
    TestLeafPool pool;
    pool[0] = At(10, 5, 3);
    Frame(Small, pool, 1);
    ForEachPixel(back.Get(), [](int x, int y, Rgb565& p) {
        const bool inside = x >= 10 && x < 26 && y >= 5 && y < 21;
        Rgb565 expected = kBackground;
        if (inside && StripPixel(3 * 16 + x - 10, y - 5) != kKey) expected = StripPixel(3 * 16 + x - 10, y - 5);
        ASSERT_EQ(p, expected) << "at " << x << "," << y;
    });
}

TEST_F(LeafDrawTest, CellsPastTheLeftAndBottomEdgesShowTheirVisiblePart) {
    TestLeafPool pool;
    pool[0] = At(-5, 40, 25);  // sways past the left edge, in its last rows
    Frame(Medium, pool, 1);
    ForEachPixel(back.Get(), [](int x, int y, Rgb565& p) {
        const bool inside = x < 27 && y >= 40;
        const Rgb565 source = StripPixel(25 * 32 + x + 5, y - 40);
        ASSERT_EQ(p, inside && source != kKey ? source : kBackground) << "at " << x << "," << y;
    });
}

TEST_F(LeafDrawTest, FramesOfAllThreeLayersAllocateNothing) {
    // Filled the way the display set-up fills the pools: per index, Large,
    // Medium, then Small. The short screen makes leaves respawn all the time.
    TestLeafPool pools[kLeafKinds];
    for (size_t i = 0; i < kLeafPoolSize; ++i)
        for (LeafKind kind : {Large, Medium, Small}) SpawnLeaf(pools[kind][i], kind, kScreen.width, 50);
    const std::array<int32_t, kLeafKinds> counts = {48, 48, 96};
    auto frame = [&] {
        for (LeafKind kind : {Small, Medium, Large}) Frame(kind, pools[kind], counts[kind]);
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    };
    frame();  // the presenter's copy of the frame is made once
    StartCountingAllocations();
    for (int i = 0; i < 500; ++i) frame();
    EXPECT_EQ(StopCountingAllocations(), 0);
    EXPECT_GT(DisplayFaults::Calls(DisplayOp::BltFast), 1000);
}

}  // namespace
}  // namespace orrin::test
