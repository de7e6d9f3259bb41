// The leaf strips kaede0 .. kaede2: 27 square cells of a tumbling petal on a
// key colour, with the cell symmetries the animation relies on.
#include <gtest/gtest.h>

#include <string>

#include "artwork/picture_set.h"
#include "platform/core/pixels.h"
#include "platform/imaging/bmp_reader.h"

namespace orrin {
namespace {

constexpr int kCells = 27;

// What differs from strip to strip: the side of a cell in pixels, the key colour, and whether the
// drawing ends sharply or is blended toward the key.
struct StripFacts {
    const char* name;
    int side;
    Rgb888 key;
    bool hardEdges;
};

class LeafStrip : public ::testing::TestWithParam<StripFacts> {
protected:
    // The order of these three members matters: file needs strip.name and image needs file, and
    // members are initialised in the order of their declaration.
    const StripFacts& strip = GetParam();
    std::span<const uint8_t> file = SaverComponentBytes(strip.name);
    RgbImage image = ReadBmp(file);

    // Cells lie side by side, so with a side of 48, x = 5 in cell 2 is column 101 of the strip.
    Rgb888 At(int cell, int x, int y) const { return image.At(cell * strip.side + x, y); }
    bool CellsEqual(int a, int b) const {
        for (int y = 0; y < strip.side; ++y) {
            for (int x = 0; x < strip.side; ++x) {
                if (!(At(a, x, y) == At(b, x, y))) return false;
            }
        }
        return true;
    }
    // Compares in full 24-bit colour, so a pixel blended almost to the key still counts as drawn.
    int DrawnPixels(int cell) const {
        int n = 0;
        for (int y = 0; y < strip.side; ++y) {
            for (int x = 0; x < strip.side; ++x) n += !(At(cell, x, y) == strip.key);
        }
        return n;
    }
};

TEST_P(LeafStrip, IsAThirtyTwoBitBottomUpRowOfSquareCells) {
    const BmpHeader header = ReadBmpHeader(file);
    EXPECT_EQ(header.bitsPerPixel, 32);
    EXPECT_FALSE(header.topDown);
    EXPECT_EQ(header.height, strip.side);
    EXPECT_EQ(header.width, kCells * header.height);
}

TEST_P(LeafStrip, KeyColourAtTheTopLeftAndEveryCellCorner) {
    EXPECT_EQ(image.At(0, 0), strip.key);
    const int last = strip.side - 1;
    for (int cell = 0; cell < kCells; ++cell) {
        EXPECT_EQ(At(cell, 0, 0), strip.key) << cell;
        EXPECT_EQ(At(cell, last, 0), strip.key) << cell;
        EXPECT_EQ(At(cell, 0, last), strip.key) << cell;
        EXPECT_EQ(At(cell, last, last), strip.key) << cell;
        EXPECT_GT(DrawnPixels(cell), 0) << "cell " << cell << " is empty";
    }
}

TEST_P(LeafStrip, SequenceRunsForwardAndBack) {
    EXPECT_TRUE(CellsEqual(1, 0));
    EXPECT_TRUE(CellsEqual(26, 0));
    // Cell k equals cell 27 - k: 2 pairs with 25, and 13 with 14. Cells 0, 1 and 26 share one
    // pose, checked above.
    for (int k = 2; k <= 13; ++k) EXPECT_TRUE(CellsEqual(k, kCells - k)) << "cell " << k;
    // And it does turn: the edge-on cells are thin, the end poses differ.
    EXPECT_FALSE(CellsEqual(0, 13));
    EXPECT_FALSE(CellsEqual(0, 7));
    // An edge-on cell must have less than a third of the drawn pixels of cell 0; multiplying
    // avoids a rounded division.
    for (int edgeOn : {4, 10}) EXPECT_LT(DrawnPixels(edgeOn) * 3, DrawnPixels(0)) << "cell " << edgeOn;
}

TEST_P(LeafStrip, EdgesMatchTheKey) {
    int blendedNextToKey = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb888 c = image.At(x, y);
            // Background pixels must be skipped first, or the black key itself would fail the
            // minimum of 91.
            if (c == strip.key) continue;
            if (strip.hardEdges) {
                // Nothing of the drawing may pass for the black key.
                ASSERT_GE(std::min({c.r, c.g, c.b}), 91) << x << "," << y;
            } else if (x > 0 && image.At(x - 1, y) == strip.key && ToRgb565(c) == ToRgb565(strip.key)) {
                // This pixel differs from the key in 24 bits but equals it once reduced to 16, and
                // it sits just right of a key pixel.
                ++blendedNextToKey;
            }
        }
    }
    if (!strip.hardEdges) {
        EXPECT_GT(blendedNextToKey, 0) << "edges are blended toward the key";
    }
}

// The strip names serve as test name suffixes, which gtest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Strips, LeafStrip,
                         ::testing::Values(StripFacts{"kaede0", 48, {0, 0, 0}, true},
                                           StripFacts{"kaede1", 32, {0, 0, 0}, true},
                                           StripFacts{"kaede2", 16, {204, 204, 204}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orrin
