// Blits and flips allocate nothing: counted by tests/allocation_counter.

#include "tests/allocation_counter.h"
#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

using AllocationTest = DisplayFixture;

// The first frame runs before counting starts, so one-time allocations are not held against the
// ten frames that follow.
TEST_F(AllocationTest, FrameOfBlitsAndFlipAllocatesNothing) {
    auto picture = Offscreen(kScreen.width, kScreen.height);
    auto tiles = Offscreen(384, 32);
    auto leaves = Offscreen(1296, 48);
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(tiles->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(leaves->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    RECT screen{0, 0, kScreen.width, kScreen.height};
    // The third 32-pixel cell of the tile strip; the leaf below is the second 48-pixel cell of its
    // own.
    RECT tile{64, 0, 96, 32};
    RECT leaf{48, 0, 96, 48};
    auto frame = [&] {
        back->BltFast(0, 0, picture.Get(), &screen, DDBLTFAST_WAIT);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 2; ++r) back->BltFast(32 * c, 32 * r, tiles.Get(), &tile, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        // Positions run from (-20, -10) to (113, 47), so clipped blits are counted too; negative
        // values travel through the DWORD parameters as wrapped numbers.
        for (int i = 0; i < 20; ++i)
            back->BltFast(static_cast<DWORD>(i * 7 - 20), static_cast<DWORD>(i * 3 - 10), leaves.Get(), &leaf,
                          DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    };
    frame();  // the presenter's copy of the frame is made once
    StartCountingAllocations();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(StopCountingAllocations(), 0);
    // One uncounted frame and ten counted ones.
    EXPECT_EQ(window.Frames().FrameCount(), 11);
}

}  // namespace
}  // namespace orrin::test
