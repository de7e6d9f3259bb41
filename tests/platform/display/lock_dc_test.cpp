// Lock and GetDC: what they hand out, and how they exclude each other and
// blits.

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

using LockTest = DisplayFixture;

// Writes through a device context and reads back through Lock, so both must reach the same pixels.
// Only the first pixel of row 0 and the last pixel of row 2 get a colour, which pins down where
// the memory starts and which way the rows run.
TEST_F(LockTest, LockGivesTopLeftPixelPitchAndLittleEndianRows) {
    auto s = Offscreen(5, 3);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(5, 3);
    static_cast<Rgb888*>(bmp.ScanLine(0))[0] = {0xFF, 0x00, 0x00};
    static_cast<Rgb888*>(bmp.ScanLine(2))[4] = {0x00, 0x00, 0xFF};
    TCanvas(dc).Draw(0, 0, bmp);
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);

    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(d.dwSize, sizeof(d));
    EXPECT_TRUE(d.dwFlags & DDSD_LPSURFACE);
    EXPECT_EQ(d.dwWidth, 5u);
    EXPECT_EQ(d.dwHeight, 3u);
    // Five pixels of two bytes need at least 10 bytes a row. A surface may pad its rows, so every
    // step to another row has to use lPitch and not the width.
    EXPECT_GE(d.lPitch, 10);
    const auto* bytes = static_cast<const uint8_t*>(d.lpSurface);
    EXPECT_EQ(bytes[0], 0x00);  // 0xF800, least significant byte first
    EXPECT_EQ(bytes[1], 0xF8);
    // Two rows down and four pixels of two bytes along, which is the blue pixel at (4, 2). Blue is
    // 0x001F in 5-6-5, so its low byte 0x1F comes first.
    const uint8_t* last = bytes + 2 * d.lPitch + 4 * 2;
    EXPECT_EQ(last[0], 0x1F);
    EXPECT_EQ(last[1], 0x00);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
}

TEST_F(LockTest, LockOfARectanglePointsAtItsCorner) {
    auto s = Offscreen(8, 8);
    // Gives the 64 pixels the values 0 to 63, all different, so a value read back tells which
    // pixel it came from: 26 can only be (2, 3).
    ForEachPixel(s.Get(), [](int x, int y, Rgb565& p) { p = static_cast<Rgb565>(y * 8 + x); });
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    RECT r{2, 3, 6, 7};
    ASSERT_EQ(s->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(*static_cast<Rgb565*>(d.lpSurface), 3 * 8 + 2);
    EXPECT_EQ(s->Unlock(d.lpSurface), DD_OK);
    // The right edge 9 is past the width of 8. The surface was unlocked just before, so the
    // refusal can only be about the rectangle.
    RECT outside{6, 6, 9, 8};
    EXPECT_EQ(s->Lock(&outside, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(LockTest, LockAndDcExcludeEachOtherAndBlits) {
    auto s = Offscreen(8, 8);
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    HDC dc = nullptr;

    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(back->BltFast(0, 0, s.Get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->BltFast(0, 0, back.Get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    // A handle that is not the surface's own is refused and leaves the context out: the proper
    // ReleaseDC that follows still succeeds.
    EXPECT_EQ(s->ReleaseDC(reinterpret_cast<HDC>(&d)), DDERR_INVALIDPARAMS);
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(s->ReleaseDC(dc), DDERR_NODC);

    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACEBUSY);
    EXPECT_EQ(back->BltFast(0, 0, s.Get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    // The same blit that was refused under the context and under the lock now works, so neither
    // the locks nor the refused calls leave the surface busy.
    EXPECT_EQ(back->BltFast(0, 0, s.Get(), nullptr, DDBLTFAST_WAIT), DD_OK);
}

TEST_F(LockTest, LockedBackBufferCannotBeFlipped) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_SURFACEBUSY);
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
}

// Uses the handle's old value after ReleaseDC. Drawing through it must have no effect on the
// surface, whose fill of 0x0F0F would turn black if the bitmap got through.
TEST_F(LockTest, ReleasedContextNoLongerDrawsIntoTheSurface) {
    auto s = Offscreen(4, 4);
    Fill(s.Get(), 0x0F0F);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
    TBitmap black;
    black.Assign(RgbImage(4, 4));
    TCanvas(dc).Draw(0, 0, black);
    EXPECT_EQ(PixelAt(s.Get(), 0, 0), 0x0F0F);
}

TEST_F(LockTest, DescriptionMustCarryItsSize) {
    auto s = Offscreen(4, 4);
    // The braces leave dwSize at 0, and Lock refuses a description that does not state its size
    // just as it refuses a null one.
    DDSURFACEDESC d{};
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(s->Lock(nullptr, nullptr, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

}  // namespace
}  // namespace orrin::test
