// BltFast: plain and keyed copies, clipping at every edge, source rectangle
// checks, and the saver's way of keying a strip (draw through a DC, read the
// top-left pixel under a lock).

#include <tuple>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/platform/display/display_fixture.h"

namespace orrin::test {
namespace {

// Its top bit is clear while Pattern sets it, so no source pixel can pass for untouched
// background.
constexpr Rgb565 kBackground = 0x1111;

// Source pixel value at (x, y): distinct everywhere, never the background.
Rgb565 Pattern(int x, int y) { return static_cast<Rgb565>(0x8000 | (y << 7) | x); }

class BlitTest : public DisplayFixture {
protected:
    // The base SetUp comes first, because back is used right after it.
    void SetUp() override {
        DisplayFixture::SetUp();
        Fill(back.Get(), kBackground);
    }
    // Pattern keeps x in the low 7 bits and y above them, so its values stay distinct only for x
    // below 128 and y below 256.
    ComPtr<IDirectDrawSurface> Patterned(int w, int h) {
        auto s = Offscreen(w, h);
        ForEachPixel(s.Get(), [](int x, int y, Rgb565& p) { p = Pattern(x, y); });
        return s;
    }
};

struct ClipCase {
    int32_t x, y;  // destination of a 10 x 6 source
};

class BlitClipTest : public BlitTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(BlitClipTest, DrawsExactlyThePartInsideTheTarget) {
    const ClipCase c = GetParam();
    auto src = Patterned(10, 6);
    // BltFast takes unsigned coordinates; the cast wraps a negative position, which has to be read
    // back as signed for clipping at the left and top.
    ASSERT_EQ(back->BltFast(static_cast<DWORD>(c.x), static_cast<DWORD>(c.y), src.Get(), nullptr, DDBLTFAST_WAIT), DD_OK);
    ForEachPixel(back.Get(), [&](int x, int y, Rgb565& p) {
        // Taken in 64 bits: with c.x at INT32_MIN, x - c.x is at least 2147483648, which does not
        // fit in 32.
        const int64_t sx = int64_t{x} - c.x, sy = int64_t{y} - c.y;
        const bool covered = sx >= 0 && sx < 10 && sy >= 0 && sy < 6;
        ASSERT_EQ(p, covered ? Pattern(static_cast<int>(sx), static_cast<int>(sy)) : kBackground) << "at " << x << "," << y;
    });
}

// Partial overlaps, near misses and extremes. At (-9, -5) only source pixel (9, 5) is left,
// landing at (0, 0); at (-10, 0) and (0, -6) the source ends exactly at the edge and nothing is
// drawn. The huge values catch arithmetic that overflows while clipping.
INSTANTIATE_TEST_SUITE_P(Edges, BlitClipTest,
                         ::testing::Values(ClipCase{5, 5}, ClipCase{0, 0}, ClipCase{-3, 4}, ClipCase{4, -2},
                                           ClipCase{-9, -5}, ClipCase{58, 10}, ClipCase{60, 44}, ClipCase{54, 42},
                                           ClipCase{63, 47}, ClipCase{-10, 0}, ClipCase{64, 0}, ClipCase{0, 48},
                                           ClipCase{0, -6}, ClipCase{-100000, 3}, ClipCase{2147483600, 2147483600},
                                           ClipCase{INT32_MIN, INT32_MIN}));

TEST_F(BlitTest, SourceRectangleSelectsTheCellAndKeepsItsSize) {
    auto src = Patterned(40, 8);
    // The cell is 8 by 5, so it covers x 3 to 10 and y 1 to 5 of the target; target pixel (10, 5)
    // comes from source pixel (23, 6).
    RECT cell{16, 2, 24, 7};
    ASSERT_EQ(back->BltFast(3, 1, src.Get(), &cell, DDBLTFAST_WAIT), DD_OK);
    ForEachPixel(back.Get(), [&](int x, int y, Rgb565& p) {
        const bool covered = x >= 3 && x < 11 && y >= 1 && y < 6;
        ASSERT_EQ(p, covered ? Pattern(16 + x - 3, 2 + y - 1) : kBackground);
    });
}

TEST_F(BlitTest, ClippingLeftAndTopShiftsTheSourceRectangle) {
    auto src = Patterned(40, 8);
    // Five columns and three rows fall outside, so the visible part starts at source pixel (8 + 5,
    // 0 + 3) = (13, 3) and is 3 by 5 pixels. The two background checks sit just past its right and
    // bottom edges.
    RECT cell{8, 0, 16, 8};
    ASSERT_EQ(back->BltFast(static_cast<DWORD>(-5), static_cast<DWORD>(-3), src.Get(), &cell, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(PixelAt(back.Get(), 0, 0), Pattern(13, 3));
    EXPECT_EQ(PixelAt(back.Get(), 2, 4), Pattern(15, 7));
    EXPECT_EQ(PixelAt(back.Get(), 3, 0), kBackground);
    EXPECT_EQ(PixelAt(back.Get(), 0, 5), kBackground);
}

class SourceRectTest : public BlitTest, public ::testing::WithParamInterface<std::tuple<RECT, HRESULT>> {};

TEST_P(SourceRectTest, OnlyRectanglesInsideTheSourceAreTaken) {
    const auto [rect, expected] = GetParam();
    auto src = Patterned(32, 16);
    EXPECT_EQ(back->BltFast(0, 0, src.Get(), &rect, DDBLTFAST_WAIT), expected);
    if (expected != DD_OK) {
        // The blit aims at (0, 0), so this is where a partly drawn rectangle would show.
        EXPECT_EQ(Snapshot(back.Get())[0][0], kBackground) << "a refused blit draws nothing";
    }
}

// Right and bottom are exclusive: {31, 15, 32, 16} is the last pixel and is taken. Rectangles that
// reach one pixel outside are refused rather than clipped, as are empty and inverted ones.
INSTANTIATE_TEST_SUITE_P(
    Rects, SourceRectTest,
    ::testing::Values(std::make_tuple(RECT{0, 0, 32, 16}, DD_OK), std::make_tuple(RECT{31, 15, 32, 16}, DD_OK),
                      std::make_tuple(RECT{-1, 0, 8, 8}, DDERR_INVALIDRECT),
                      std::make_tuple(RECT{0, -1, 8, 8}, DDERR_INVALIDRECT),
                      std::make_tuple(RECT{0, 0, 33, 8}, DDERR_INVALIDRECT),
                      std::make_tuple(RECT{0, 0, 8, 17}, DDERR_INVALIDRECT),
                      std::make_tuple(RECT{8, 0, 8, 8}, DDERR_INVALIDRECT),
                      std::make_tuple(RECT{8, 8, 4, 4}, DDERR_INVALIDRECT),
                      std::make_tuple(RECT{352, 0, 384, 32}, DDERR_INVALIDRECT)));

TEST_F(BlitTest, KeyedBlitSkipsExactlyTheKeyValue) {
    auto src = Offscreen(20, 3);
    // Every value around the key, on rows long enough for the vector path and its tail.
    ForEachPixel(src.Get(), [](int x, int y, Rgb565& p) { p = static_cast<Rgb565>(0x4000 + x - 10 + y); });
    // The source holds 0x3FF6 to 0x400B, and the key sits at x = 10 - y, one column further left
    // in each row: columns 10, 9 and 8.
    DDCOLORKEY key{0x4000, 0x4000};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(back->BltFast(1, 1, src.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 20; ++x) {
            const auto value = static_cast<Rgb565>(0x4000 + x - 10 + y);
            EXPECT_EQ(PixelAt(back.Get(), 1 + x, 1 + y), value == 0x4000 ? kBackground : value);
        }
    }
}

TEST_F(BlitTest, BlackKeyMakesEveryBlackPixelTransparent) {
    auto src = Offscreen(33, 2);
    ForEachPixel(src.Get(), [](int x, int, Rgb565& p) { p = (x % 3 == 0) ? 0 : 0xF800; });
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(back->BltFast(0, 0, src.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    // Row 1 is read rather than row 0, so a wrong step from row to row would show as well.
    for (int x = 0; x < 33; ++x) EXPECT_EQ(PixelAt(back.Get(), x, 1), x % 3 == 0 ? kBackground : 0xF800) << x;
}

// The key belongs to the surface, but takes effect only when the blit asks for it.
TEST_F(BlitTest, WithoutTheKeyFlagTheKeyColourIsCopied) {
    auto src = Offscreen(4, 4);
    Fill(src.Get(), 0);
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(back->BltFast(0, 0, src.Get(), nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(PixelAt(back.Get(), 3, 3), 0);
}

TEST_F(BlitTest, KeyedBlitFromASurfaceWithoutKeyIsRefused) {
    auto src = Offscreen(4, 4);
    Fill(src.Get(), 0);
    EXPECT_EQ(back->BltFast(0, 0, src.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DDERR_NOCOLORKEY);
    EXPECT_EQ(PixelAt(back.Get(), 0, 0), kBackground);
}

TEST_F(BlitTest, ColourSpaceKeyCoversItsRange) {
    auto src = Offscreen(8, 1);
    ForEachPixel(src.Get(), [](int x, int, Rgb565& p) { p = static_cast<Rgb565>(100 + x); });
    // Both ends belong to the range: 102, 103 and 104 are skipped, which are columns 2 to 4, while
    // 101 and 105 are copied.
    DDCOLORKEY key{102, 104};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &key), DD_OK);
    ASSERT_EQ(back->BltFast(0, 0, src.Get(), nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(back.Get(), x, 0), (x >= 2 && x <= 4) ? kBackground : 100 + x);
}

// The strip loading of the saver: draw a 24-bit picture through the DC, take
// the key from the top-left pixel of the filled surface.
TEST_F(BlitTest, KeyTakenFromTheFilledSurfaceCoversColoursThatTruncateAlike) {
    TBitmap strip;
    strip.Assign(RgbImage(5, 1));
    strip.SetPixelFormat(TPixelFormat::pf24bit);
    auto* row = static_cast<Rgb888*>(strip.ScanLine(0));
    // Red and blue keep 5 bits and green 6. 204, 205 and 207 all give 25 when divided by 8 and 51
    // when divided by 4, so they become one value; 199 gives 24 for red.
    row[0] = {205, 205, 205};  // the key colour
    row[1] = {204, 204, 204};  // truncates to the same 16-bit value
    row[2] = {207, 207, 207};  // and so does this
    row[3] = {199, 205, 205};  // red differs after truncation
    row[4] = {205, 205, 205};

    auto src = Offscreen(5, 1);
    HDC dc = nullptr;
    ASSERT_EQ(src->GetDC(&dc), DD_OK);
    {
        // The inner scope ends the canvas before its DC is released.
        TCanvas canvas(dc);
        canvas.Draw(0, 0, strip);
    }
    // In DirectDraw GetDC holds the surface, so the DC has to go back before Lock.
    ASSERT_EQ(src->ReleaseDC(dc), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = 108;  // the size the original interface knows
    ASSERT_EQ(src->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    const auto* bytes = static_cast<const uint8_t*>(d.lpSurface);
    // Four bytes span two 16-bit pixels; the mask keeps the first, the top-left one. The last byte
    // is widened to unsigned before its shift, since a value of 0x80 or more would reach the sign
    // bit of an int.
    const DWORD key = (bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t{bytes[3]} << 24)) & 0xFFFF;
    ASSERT_EQ(src->Unlock(nullptr), DD_OK);
    EXPECT_EQ(key, ToRgb565(205, 205, 205));
    DDCOLORKEY ck{key, key};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);

    ASSERT_EQ(back->BltFast(0, 0, src.Get(), nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(PixelAt(back.Get(), 0, 0), kBackground);
    EXPECT_EQ(PixelAt(back.Get(), 1, 0), kBackground);
    EXPECT_EQ(PixelAt(back.Get(), 2, 0), kBackground);
    EXPECT_EQ(PixelAt(back.Get(), 3, 0), ToRgb565(199, 205, 205));
    EXPECT_EQ(PixelAt(back.Get(), 4, 0), kBackground);
}

TEST_F(BlitTest, OverlappingBlitWithinOneSurfaceReadsBeforeItWrites) {
    auto s = Patterned(40, 20);
    const auto before = Snapshot(s.Get());
    // Every Pattern value has its top bit set, so a key of 0 matches nothing and the keyed round
    // must give the same picture as the plain one.
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    for (DWORD flags : {DWORD{DDBLTFAST_WAIT}, DWORD{DDBLTFAST_SRCCOLORKEY}}) {
        // Puts the original pixels back, since the round before has shifted them.
        ForEachPixel(s.Get(), [&](int x, int y, Rgb565& p) { p = before[y][x]; });
        // Target pixel (3, 2) is also the source for (6, 4). A plain top-down copy would overwrite
        // it first and carry the value of (0, 0) on to (6, 4).
        RECT from{0, 0, 30, 15};
        ASSERT_EQ(s->BltFast(3, 2, s.Get(), &from, flags), DD_OK);
        const auto after = Snapshot(s.Get());
        for (int y = 2; y < 17; ++y)
            for (int x = 3; x < 33; ++x) ASSERT_EQ(after[y][x], before[y - 2][x - 3]) << flags << " " << x << "," << y;
    }
}

TEST_F(BlitTest, WholeScreenCopyFillsTheBackBuffer) {
    auto picture = Patterned(kScreen.width, kScreen.height);
    RECT screen{0, 0, kScreen.width, kScreen.height};
    ASSERT_EQ(back->BltFast(0, 0, picture.Get(), &screen, DDBLTFAST_WAIT), DD_OK);
    // Comparing whole snapshots also catches a missing last row or column.
    EXPECT_EQ(Snapshot(back.Get()), Snapshot(picture.Get()));
}

}  // namespace
}  // namespace orrin::test
