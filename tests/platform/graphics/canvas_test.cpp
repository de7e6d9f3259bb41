// TBitmap and TCanvas: drawing at own size with clipping and conversion, and
// nearest-neighbour stretching.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace orrin {
namespace {

// A 24-bit bitmap whose pixel (x, y) encodes x in red/green and y in blue.
std::unique_ptr<TBitmap> Coded(int w, int h) {
    // The codes sit in the bits that survive truncation to 5-6-5, so they can be read back from a
    // device bitmap. Column 1026 gives red 2 << 3 and green 32 << 2, and CodedX returns 2 + 32 *
    // 32 = 1026. Columns are distinct below 2048; rows repeat every 32.
    RgbImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = Rgb888{static_cast<uint8_t>((x & 0x1F) << 3), static_cast<uint8_t>((x >> 5) << 2),
                                    static_cast<uint8_t>(y << 3)};
    auto b = std::make_unique<TBitmap>();
    b->Assign(image);
    return b;
}
int CodedX(Rgb565 p) { return (p >> 11) | (((p >> 5) & 0x3F) << 5); }
// Only five bits of the row survive, so callers compare rows modulo 32.
int CodedY(Rgb565 p) { return p & 0x1F; }

// The tests count on the pixels starting at 0, since they check untouched places against 0.
std::unique_ptr<TBitmap> Device(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(TPixelFormat::pfDevice);
    b->SetSize(w, h);
    return b;
}

TEST(CanvasTest, DrawConvertsTo16BitsByTruncation) {
    RgbImage image(2, 1);
    image.At(0, 0) = {205, 205, 205};
    image.At(1, 0) = {204, 204, 204};
    TBitmap source;
    source.Assign(image);
    EXPECT_EQ(source.PixelFormat(), TPixelFormat::pf24bit);
    auto target = Device(2, 1);
    target->Canvas().Draw(0, 0, source);
    // Truncation gives both greys the fields 25, 51, 25. Rounding to the nearest would tell them
    // apart, as green 204 * 63 / 255 is 50.4 and green 205 is 50.6.
    EXPECT_EQ(target->Pixel565(0, 0), ToRgb565(205, 205, 205));
    EXPECT_EQ(target->Pixel565(0, 0), target->Pixel565(1, 0));
}

TEST(CanvasTest, DrawClipsAtEveryEdge) {
    // The 5 x 4 source is cut at each edge in turn. At (-4, -3) just its last pixel (4, 3) shows,
    // in the target's corner; at (7, 6), (-5, 0) and (0, -4) it lies wholly outside, touching the
    // border.
    struct {
        int x, y;
    } const cases[] = {{0, 0}, {-2, 1}, {3, -1}, {5, 4}, {-4, -3}, {7, 6}, {-5, 0}, {0, -4}};
    for (const auto& c : cases) {
        auto source = Coded(5, 4);
        auto target = Device(8, 6);
        target->Canvas().Draw(c.x, c.y, *source);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int sx = x - c.x, sy = y - c.y;
                const bool covered = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
                // Pixels outside the source must stay 0, so a write past the clipped area fails as
                // well.
                ASSERT_EQ(target->Pixel565(x, y), covered ? source->Pixel565(sx, sy) : 0)
                    << c.x << "," << c.y << " at " << x << "," << y;
            }
        }
    }
}

struct StretchCase {
    int srcW, srcH, dstW, dstH;
};

class StretchTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchTest, EachDestinationPixelSamplesFloorOfScaledIndex) {
    const StretchCase c = GetParam();
    auto source = Coded(c.srcW, c.srcH);
    auto target = Device(c.dstW, c.dstH);
    target->Canvas().StretchDraw(TRect{0, 0, c.dstW, c.dstH}, *source);
    for (int y = 0; y < c.dstH; ++y) {
        for (int x = 0; x < c.dstW; ++x) {
            const Rgb565 p = target->Pixel565(x, y);
            // The division rounds down: stretching 2 columns to 5 samples 0, 0, 0, 1, 1.
            ASSERT_EQ(CodedX(p), static_cast<int>(int64_t{x} * c.srcW / c.dstW)) << x << "," << y;
            ASSERT_EQ(CodedY(p), static_cast<int>(int64_t{y} * c.srcH / c.dstH) & 0x1F) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StretchTest,
                         ::testing::Values(StretchCase{2, 2, 5, 5}, StretchCase{3, 1, 7, 2}, StretchCase{7, 5, 3, 2},
                                           StretchCase{1027, 4, 1024, 3}, StretchCase{1024, 2, 1027, 4},
                                           StretchCase{5, 5, 5, 5}, StretchCase{1, 1, 9, 9},
                                           // Screen-sized: drawn in bands of rows on the workers.
                                           StretchCase{1027, 768, 1920, 1080}, StretchCase{1027, 768, 1000, 600},
                                           StretchCase{7, 5, 1200, 1000}));

// Large enough to be shared out in bands of rows, and clipped on two sides.
TEST(CanvasTest, ALargeDrawLandsEveryRowWhereItBelongs) {
    auto source = Coded(1500, 800);
    auto target = Device(1400, 900);
    // Target columns 0 to 1399 show source columns 50 to 1449, so both the left and right ends are
    // cut. Every sx is therefore valid and the check below needs to test the row alone.
    target->Canvas().Draw(-50, 30, *source);
    for (int y = 0; y < 900; ++y) {
        for (int x = 0; x < 1400; ++x) {
            const int sx = x + 50, sy = y - 30;
            ASSERT_EQ(target->Pixel565(x, y), sy >= 0 && sy < 800 ? source->Pixel565(sx, sy) : 0) << x << "," << y;
        }
    }
}

TEST(StretchTest, ShrinkingFrom1027To1024DropsExactlyThreeColumns) {
    auto source = Coded(1027, 1);
    auto target = Device(1024, 1);
    target->Canvas().StretchDraw(TRect{0, 0, 1024, 1}, *source);
    std::set<int> used;
    int previous = -1;
    for (int x = 0; x < 1024; ++x) {
        const int sx = CodedX(target->Pixel565(x, 0));
        EXPECT_GT(sx, previous) << "no column repeated";
        previous = sx;
        used.insert(sx);
    }
    std::vector<int> dropped;
    for (int sx = 0; sx < 1027; ++sx)
        if (!used.count(sx)) dropped.push_back(sx);
    // Column x samples x + floor(3x / 1024). The added part becomes 1 at x = 342, which reads 343
    // and skips 342, and 2 at x = 683, which reads 685 and skips 684. The last column, 1023, reads
    // 1025, so 1026 is never reached.
    EXPECT_EQ(dropped, (std::vector<int>{342, 684, 1026}));
}

TEST(StretchTest, RectangleReachingOutsideKeepsItsSampling) {
    auto source = Coded(4, 4);
    auto target = Device(6, 6);
    target->Canvas().StretchDraw(TRect{-4, -4, 4, 4}, *source);  // 4 -> 8, only the bottom-right quarter shows
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The scale comes from the whole 8-pixel rectangle, not from its visible part: target
            // column 0 is its column 4 and samples 4 * 4 / 8 = 2.
            EXPECT_EQ(CodedX(target->Pixel565(x, y)), (x + 4) / 2);
            EXPECT_EQ(CodedY(target->Pixel565(x, y)), (y + 4) / 2);
        }
    // The right and bottom edges of a rectangle are exclusive, so column 4 and row 4 stay
    // untouched.
    EXPECT_EQ(target->Pixel565(4, 0), 0);
    EXPECT_EQ(target->Pixel565(0, 4), 0);
}

TEST(StretchTest, EmptyOrInvertedRectangleDrawsNothing) {
    auto source = Coded(4, 4);
    auto target = Device(4, 4);
    // No width, both axes inverted, then the height alone inverted: none may be drawn mirrored.
    for (TRect r : {TRect{0, 0, 0, 4}, TRect{3, 3, 1, 1}, TRect{0, 4, 4, 0}}) {
        target->Canvas().StretchDraw(r, *source);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(target->Pixel565(x, y), 0);
    }
}

TEST(BitmapTest, PixelFormatChangesConvertAndSizeChangesKeepTheCorner) {
    auto b = Coded(6, 3);
    const Rgb565 corner = b->Pixel565(1, 2);
    b->SetPixelFormat(TPixelFormat::pfDevice);
    EXPECT_EQ(b->Pixel565(1, 2), corner);
    // Narrower and taller at once, so rows must be moved to the new width: pixel (1, 2) keeps its
    // value and the added row 4 reads 0.
    b->SetSize(2, 5);
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(b->Height(), 5);
    EXPECT_EQ(b->Pixel565(1, 2), corner);
    EXPECT_EQ(b->Pixel565(1, 4), 0);
    b->SetPixelFormat(TPixelFormat::pf24bit);
    // Going back to 24 bits expands the 16-bit value; the low bits lost earlier do not return.
    EXPECT_EQ(b->PixelColor(1, 2), FromRgb565(corner));
    TBitmap copy;
    copy.Assign(*b);
    EXPECT_EQ(copy.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(copy.PixelColor(1, 2), FromRgb565(corner));
}

TEST(BitmapTest, DrawingBetweenTwoDeviceBitmapsCopiesPixelsUnchanged) {
    auto a = Device(3, 3);
    // Written straight into the row as a 16-bit value, so no colour conversion takes part in the
    // setup.
    static_cast<Rgb565*>(a->ScanLine(1))[2] = 0xABCD;
    auto b = Device(3, 3);
    b->Canvas().Draw(0, 0, *a);
    EXPECT_EQ(b->Pixel565(2, 1), 0xABCD);
}

TEST(CanvasTest, CanvasWithoutHandleRefusesToDraw) {
    TCanvas canvas;
    TBitmap b;
    // A source with a pixel to draw, so that an empty bitmap cannot be the reason for the
    // exception.
    b.SetSize(1, 1);
    EXPECT_THROW(canvas.Draw(0, 0, b), Exception);
    EXPECT_EQ(canvas.CopyMode(), cmSrcCopy);
    EXPECT_THROW(canvas.SetCopyMode(0x00EE0086), Exception);
}

}  // namespace
}  // namespace orrin
