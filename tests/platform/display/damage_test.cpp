// A frame drawn and presented only where it changed: against a whole redraw
// of its blits, frame after frame through the two buffers of the chain; what
// the presenter is told changed; sources that change; the back buffer read
// with pending blits; and the frames that change everywhere.

#include <array>

#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

constexpr Rgb565 kSprite = 0xF800;
constexpr Rgb565 kKey = 0x0000;

class DamageTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        background = Offscreen(kScreen.width, kScreen.height);
        ForEachPixel(background.Get(), [&](int x, int y, Rgb565& p) {
            p = static_cast<Rgb565>(x * 37 + y * 1021 + 1);
            backgroundPixels.push_back(p);
        });
        // A 12 x 12 sprite: solid but for a transparent column on its left.
        sprite = Offscreen(12, 12);
        ForEachPixel(sprite.Get(), [](int x, int, Rgb565& p) { p = x == 0 ? kKey : kSprite; });
        DDCOLORKEY key{kKey, kKey};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        whole = RECT{0, 0, kScreen.width, kScreen.height};
        cell = RECT{0, 0, 12, 12};
    }

    // One frame: the background, then the sprite at each position.
    template <size_t N>
    void Frame(const std::array<TPoint, N>& at) {
        ASSERT_EQ(back->BltFast(0, 0, background.Get(), &whole, DDBLTFAST_WAIT), DD_OK);
        for (const TPoint& p : at)
            ASSERT_EQ(back->BltFast(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y), sprite.Get(), &cell,
                                    DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
                      DD_OK);
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    }

    // The frame that drawing the background and the sprites in full gives.
    template <size_t N>
    std::vector<Rgb565> Expected(const std::array<TPoint, N>& at, Rgb565 spriteColour = kSprite, int firstColumn = 1) {
        std::vector<Rgb565> out = backgroundPixels;  // read once: a lock counts as a change
        for (const TPoint& p : at)
            for (int y = p.y; y < p.y + 12; ++y)
                for (int x = p.x + firstColumn; x < p.x + 12; ++x)
                    if (x >= 0 && y >= 0 && x < kScreen.width && y < kScreen.height)
                        out[static_cast<size_t>(y) * kScreen.width + x] = spriteColour;
        return out;
    }

    void ExpectShown(const std::vector<Rgb565>& expected) {
        EXPECT_EQ(window.Frames().LastFrame().pixels, expected) << "the image brought up to date";
        EXPECT_EQ(window.Frames().LastBuffer().pixels, expected) << "the whole buffer flipped";
    }

    int64_t ChangedArea() { return window.Frames().LastChangedArea(); }
    static constexpr int64_t kWholeArea = int64_t{kScreen.width} * kScreen.height;

    ComPtr<IDirectDrawSurface> background, sprite;
    std::vector<Rgb565> backgroundPixels;
    RECT whole, cell;
};

TEST_F(DamageTest, EveryFrameEqualsTheWholeRedrawWhileSpritesMoveAcrossTheEdges) {
    // A sprite moving a pixel a frame from past the top left to past the
    // bottom right, a second one there every third frame; the chain's
    // buffers alternate under them. The screen is small: most frames must
    // still change only in part for this to show anything.
    int inPart = 0;
    for (int i = 0; i < 70; ++i) {
        SCOPED_TRACE(i);
        const std::array<TPoint, 1> one{TPoint{i - 8, i - 10}};
        const std::array<TPoint, 2> two{one[0], TPoint{40, 30}};
        if (i % 3 == 0) {
            Frame(two);
            ExpectShown(Expected(two));
        } else {
            Frame(one);
            ExpectShown(Expected(one));
        }
        inPart += ChangedArea() < kWholeArea;
    }
    EXPECT_GT(inPart, 50);
}

TEST_F(DamageTest, AQuietFrameChangesOnlyAroundWhatMovedAndAnEqualFrameNothing) {
    const std::array<TPoint, 1> first{TPoint{10, 10}};
    const std::array<TPoint, 1> moved{TPoint{11, 12}};
    Frame(first);
    EXPECT_EQ(ChangedArea(), kWholeArea) << "the first frame is whole";
    Frame(first);
    Frame(moved);
    ExpectShown(Expected(moved));
    // The old and the new place, on the 8-pixel grid: at most 24 x 24.
    EXPECT_GT(ChangedArea(), 0);
    EXPECT_LE(ChangedArea(), 24 * 24);
    Frame(moved);
    EXPECT_EQ(ChangedArea(), 0);
    ExpectShown(Expected(moved));
}

TEST_F(DamageTest, ASourceChangedBetweenFramesOrAfterItsBlitShowsAsAWholeRedrawWould) {
    const std::array<TPoint, 1> at{TPoint{20, 20}};
    Frame(at);
    Frame(at);
    // Between frames: the next frame shows the new sprite though it is drawn at the same place.
    Fill(sprite.Get(), 0x001F);
    Frame(at);
    ExpectShown(Expected(at, 0x001F, 0));  // its transparent column is gone too
    // After its blit, before the flip: the frame keeps what the blit read.
    ForEachPixel(sprite.Get(), [](int x, int, Rgb565& p) { p = x == 0 ? kKey : kSprite; });
    ASSERT_EQ(back->BltFast(0, 0, background.Get(), &whole, DDBLTFAST_WAIT), DD_OK);
    ASSERT_EQ(back->BltFast(20, 20, sprite.Get(), &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    Fill(sprite.Get(), 0x07E0);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    ExpectShown(Expected(at));
}

TEST_F(DamageTest, LockAndGetDCOnTheBackBufferSeeThePendingBlits) {
    for (const bool useDC : {false, true}) {
        SCOPED_TRACE(useDC ? "GetDC" : "Lock");
        const std::array<TPoint, 1> at{TPoint{5, 7}};
        Frame(at);
        ASSERT_EQ(back->BltFast(0, 0, background.Get(), &whole, DDBLTFAST_WAIT), DD_OK);
        ASSERT_EQ(back->BltFast(30, 9, sprite.Get(), &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
        if (useDC) {
            HDC dc = nullptr;
            ASSERT_EQ(back->GetDC(&dc), DD_OK);
            const PixelView view = dc->Target();
            EXPECT_EQ(reinterpret_cast<const Rgb565*>(view.data + 9 * view.pitch)[31], kSprite);
            ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
        } else {
            EXPECT_EQ(PixelAt(back.Get(), 31, 9), kSprite);
            EXPECT_EQ(PixelAt(back.Get(), 30, 9), backgroundPixels[9 * kScreen.width + 30]);
        }
        // What was drawn through the lock stays, and the frame counts as changed everywhere.
        ForEachPixel(back.Get(), [](int x, int y, Rgb565& p) {
            if (x == 0 && y == 0) p = 0xFFFF;
        });
        ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
        std::vector<Rgb565> expected = Expected(std::array<TPoint, 1>{TPoint{30, 9}});
        expected[0] = 0xFFFF;
        ExpectShown(expected);
        EXPECT_EQ(ChangedArea(), kWholeArea);
    }
}

TEST_F(DamageTest, AFrameOfMoreBlitsThanTheListHoldsIsDrawnInFull) {
    const std::array<TPoint, 1> at{TPoint{40, 30}};
    Frame(at);
    ASSERT_EQ(back->BltFast(0, 0, background.Get(), &whole, DDBLTFAST_WAIT), DD_OK);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(back->BltFast(static_cast<DWORD>(i % 50), 0, sprite.Get(), &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
                  DD_OK);
    ASSERT_EQ(back->BltFast(40, 30, sprite.Get(), &cell, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, 0), DD_OK);
    std::vector<Rgb565> expected = Expected(at);
    for (int y = 0; y < 12; ++y)
        for (int x = 1; x < 61; ++x) expected[static_cast<size_t>(y) * kScreen.width + x] = kSprite;
    ExpectShown(expected);
}

TEST_F(DamageTest, ARestoredChainPresentsTheWholeFrame) {
    const std::array<TPoint, 1> at{TPoint{3, 3}};
    Frame(at);
    Frame(at);
    for (const TSize size : {kScreen, TSize{kScreen.width, kScreen.height}}) {
        window.SetMapped(false);
        window.SetMapped(true);
        window.Resize(size);
        ASSERT_EQ(primary->Restore(), DD_OK);
        Frame(at);
        EXPECT_EQ(ChangedArea(), kWholeArea);
        ExpectShown(Expected(at));
    }
}

}  // namespace
}  // namespace orrin::test
