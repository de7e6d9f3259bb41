// Flip hands the back buffer to the presenter and swaps the chain; a lost
// chain is restored at the window's new size.

#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

using FlipTest = DisplayFixture;

TEST_F(FlipTest, FlipPresentsTheBackBufferAndSwapsTheChain) {
    // Two different colours, so each buffer can be recognised after the swap.
    Fill(back.Get(), 0x0A0A);
    Fill(primary.Get(), 0x0B0B);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    // A reference, so the counts read after the second flip are current.
    const auto& frames = window.Frames();
    ASSERT_EQ(frames.FrameCount(), 1);
    EXPECT_EQ(frames.LastFrame().width, kScreen.width);
    EXPECT_EQ(frames.LastFrame().height, kScreen.height);
    // (63, 47) is the last pixel of the 64 x 48 screen, so a frame cut short would show.
    EXPECT_EQ(frames.LastFrame().At(63, 47), 0x0A0A);
    EXPECT_EQ(PixelAt(primary.Get(), 5, 5), 0x0A0A) << "the drawn frame is now in front";
    // The surface pointers stay the same over a flip; what changes is the memory behind them.
    EXPECT_EQ(PixelAt(back.Get(), 5, 5), 0x0B0B) << "the memory shown before is the new back buffer";

    // Nothing is drawn in between, so this presents what the first flip put in the back buffer and
    // shows that the chain has just two buffers.
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(frames.FrameCount(), 2);
    EXPECT_EQ(frames.LastFrame().At(0, 0), 0x0B0B);
}

TEST_F(FlipTest, FlipStatusSaysWhetherTheWindowSystemAskedForTheNextFrame) {
    // The last field is the answer expected from the primary; the one for the back buffer is
    // worked out in the loop.
    struct Case {
        const char* what;
        bool ready;
        DWORD flags;
        HRESULT primary;
    };
    const Case cases[] = {
        {"asked for, can flip", true, DDGFS_CANFLIP, DD_OK},
        {"asked for, flip done", true, DDGFS_ISFLIPDONE, DD_OK},
        {"not yet asked for, can flip", false, DDGFS_CANFLIP, DDERR_WASSTILLDRAWING},
        {"not yet asked for, flip done", false, DDGFS_ISFLIPDONE, DDERR_WASSTILLDRAWING},
        {"no question", true, 0, DDERR_INVALIDPARAMS},
        {"both questions", true, DDGFS_CANFLIP | DDGFS_ISFLIPDONE, DDERR_INVALIDPARAMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.Frames().SetReadyForFrame(c.ready);
        EXPECT_EQ(primary->GetFlipStatus(c.flags), c.primary);
        // With exactly one question the back buffer answers that it cannot flip. With none or
        // both, the arguments are refused first, just as on the primary.
        EXPECT_EQ(back->GetFlipStatus(c.flags), c.flags == DDGFS_CANFLIP || c.flags == DDGFS_ISFLIPDONE
                                                    ? DDERR_NOTFLIPPABLE
                                                    : DDERR_INVALIDPARAMS)
            << "only the primary flips";
    }
    // A flip asked for anyway is shown: the status never holds a frame back.
    window.Frames().SetReadyForFrame(false);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(window.Frames().FrameCount(), 1);
    // Going from 64 to 32 wide loses the chain, and the status then reports that instead of either
    // answer in the table.
    window.Resize(TSize{kScreen.width / 2, kScreen.height});
    EXPECT_EQ(primary->GetFlipStatus(DDGFS_CANFLIP), DDERR_SURFACELOST);
}

TEST_F(FlipTest, EveryFrameIsShownInOrder) {
    // Declared before the device and surfaces that use it, so it is destroyed after them.
    MemoryDisplayWindow keeping{kScreen, /*keepFrames=*/3};
    ComPtr<IDirectDraw> other;
    ASSERT_EQ(DirectDrawCreate(nullptr, other.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    ASSERT_EQ(other->SetCooperativeLevel(&keeping, 0x51), DD_OK);
    DDSURFACEDESC desc = PrimaryDesc();
    ComPtr<IDirectDrawSurface> p, b;
    // No display mode was set on this device: the chain is built without one.
    ASSERT_EQ(other->CreateSurface(&desc, p.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(p->GetAttachedSurface(&caps, b.ReleaseAndGetAddressOf()), DD_OK);
    // Five frames go through a window that keeps three, so 1 and 2 drop out and 3, 4 and 5 remain,
    // oldest first.
    for (Rgb565 v = 1; v <= 5; ++v) {
        Fill(b.Get(), v);
        ASSERT_EQ(p->Flip(nullptr, 0), DD_OK);
    }
    const auto& kept = keeping.Frames().KeptFrames();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].At(1, 1), 3);
    EXPECT_EQ(kept[2].At(1, 1), 5);
    b.Reset();
    p.Reset();
}

TEST_F(FlipTest, ResizedWindowLosesTheChainUntilRestoredAtTheNewSize) {
    window.Resize(TSize{80, 40});
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    // Creating an off-screen surface still works while the chain is lost.
    auto sprite = Offscreen(4, 4);
    EXPECT_EQ(back->BltFast(0, 0, sprite.Get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(sprite->IsLost(), DD_OK) << "off-screen surfaces are never lost";
    // The refused flip must not have reached the presenter.
    EXPECT_EQ(window.Frames().FrameCount(), 0);

    // Restoring the primary brings back the whole chain; the back buffer is never restored by
    // itself, yet it has the new size below.
    ASSERT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(back->GetSurfaceDesc(&d), DD_OK);
    EXPECT_EQ(d.dwWidth, 80u);
    EXPECT_EQ(d.dwHeight, 40u);
    Fill(back.Get(), 0x1234);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(window.Frames().LastFrame().width, 80);
    // (79, 39) exists only at the new width of 80.
    EXPECT_EQ(window.Frames().LastFrame().At(79, 39), 0x1234);
}

TEST_F(FlipTest, UnmappedWindowCannotBeRestoredUntilMappedAgain) {
    window.SetMapped(false);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    // While the window is unmapped the chain cannot come back, and the code differs from the one
    // for a destroyed window.
    EXPECT_EQ(primary->Restore(), DDERR_NOEXCLUSIVEMODE);
    window.SetMapped(true);
    // Mapping the window is followed by an explicit Restore before flipping again.
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
}

TEST_F(FlipTest, SizeChangeThatWasNotReportedIsCaughtAtFlip) {
    // Implements just the queries. Its size is a plain field, so changing it tells nobody, unlike
    // Resize on the memory window.
    struct SilentWindow final : DisplayWindow {
        TSize size{64, 48};
        MemoryPresenter presenter;
        TSize ClientSize() const override { return size; }
        bool IsMapped() const override { return true; }
        Presenter& GetPresenter() override { return presenter; }
    } silent;
    ComPtr<IDirectDraw> other;
    ASSERT_EQ(DirectDrawCreate(nullptr, other.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    ASSERT_EQ(other->SetCooperativeLevel(&silent, 0x51), DD_OK);
    DDSURFACEDESC desc = PrimaryDesc();
    ComPtr<IDirectDrawSurface> p;
    ASSERT_EQ(other->CreateSurface(&desc, p.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    silent.size = TSize{32, 32};
    // Flip has to compare the chain with the window's current size itself, as no notice of 32 x 32
    // was given.
    EXPECT_EQ(p->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(p->Restore(), DD_OK);
    EXPECT_EQ(p->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(silent.presenter.LastFrame().width, 32);
    p.Reset();
}

TEST_F(FlipTest, DestroyedWindowLeavesTheChainLost) {
    // Held by pointer so that the window can be destroyed in mid-test while the device and surface
    // are alive.
    auto gone = std::make_unique<MemoryDisplayWindow>(kScreen);
    ComPtr<IDirectDraw> other;
    ASSERT_EQ(DirectDrawCreate(nullptr, other.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    ASSERT_EQ(other->SetCooperativeLevel(gone.get(), 0x51), DD_OK);
    DDSURFACEDESC desc = PrimaryDesc();
    ComPtr<IDirectDrawSurface> p;
    ASSERT_EQ(other->CreateSurface(&desc, p.ReleaseAndGetAddressOf(), nullptr), DD_OK);
    // From here on the device must not touch the window's address; the calls below still have to
    // return codes.
    gone.reset();
    EXPECT_EQ(p->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(p->Restore(), DDERR_NOHWND);
    // Releasing the surface and then the device must also work with the window gone.
    p.Reset();
    other.Reset();
}

TEST_F(FlipTest, FlipArgumentsBeyondTheSaversAreRefused) {
    auto plain = Offscreen(4, 4);
    EXPECT_EQ(primary->Flip(plain.Get(), 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(primary->Flip(nullptr, 0x100), DDERR_INVALIDPARAMS);
    // Naming the chain's own back buffer as the target is accepted, while the off-screen surface
    // above is not.
    EXPECT_EQ(primary->Flip(back.Get(), DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
}

}  // namespace
}  // namespace orrin::test
