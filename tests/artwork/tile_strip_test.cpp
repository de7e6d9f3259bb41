// The transition tile strip Imagem: an 8-bit bottom-up bitmap with a white
// entry 0 and black entries after it, twelve 32 x 32 cells each repeating its
// dither mask from the cell's top-left corner.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "artwork/picture_set.h"
#include "platform/imaging/bmp_reader.h"

namespace orrin {
namespace {

constexpr int kCell = 32;
constexpr int kCells = 12;

struct CellMask {
    // Counted over the whole cell: a 4 x 4 mask repeats 64 times in 32 x 32 pixels, so two black
    // mask pixels make 128.
    int blackPixels;
    int side;
    std::string_view rows;  // '#' black, '.' white, top row first
};

const CellMask kCellMasks[kCells] = {
    {64, 4, "....|.#..|....|...."},
    {128, 4, "....|.#..|....|...#"},
    {256, 4, "....|.#.#|....|.#.#"},
    {384, 4, "#...|.#.#|..#.|.#.#"},
    {512, 4, "#.#.|.#.#|#.#.|.#.#"},
    {640, 4, "#.#.|.###|#.#.|##.#"},
    {768, 4, "#.##|.###|#.##|##.#"},
    {896, 4, "#.##|####|#.##|####"},
    {960, 4, "#.##|####|####|####"},
    {992, 8, "#.######|########|########|########|#####.##|########|########|########"},
    {1024, 1, "#"},
    {1024, 1, "#"},
};

// The bar after each row makes the stride side + 1. With side 4, pixel (5, 6) falls on mask column
// 1 of row 2, which is character 2 * 5 + 1 = 11.
bool MaskIsBlack(const CellMask& m, int x, int y) {
    return m.rows[static_cast<size_t>((y % m.side) * (m.side + 1) + x % m.side)] == '#';
}

class TileStrip : public ::testing::Test {
protected:
    std::span<const uint8_t> file = SaverComponentBytes("Imagem");
    // Declared after file, which it reads during initialisation.
    BmpHeader header = ReadBmpHeader(file);

    // Palette index of pixel (x, y), y counted from the top.
    uint8_t Index(int x, int y) const {
        // Rows are stored bottom first, so y = 0 lies 31 strides after pixelOffset; at 8 bits a
        // pixel, x is a plain byte offset.
        return file[header.pixelOffset + size_t{header.rowStride} * static_cast<size_t>(header.height - 1 - y) +
                    static_cast<size_t>(x)];
    }
    bool Black(int cell, int x, int y) const { return Index(cell * kCell + x, y) != 0; }
};

TEST_F(TileStrip, IsAnEightBitBottomUpStripOfTwelveCells) {
    EXPECT_EQ(header.bitsPerPixel, 8);
    EXPECT_EQ(header.width, kCell * kCells);
    EXPECT_EQ(header.height, kCell);
    EXPECT_FALSE(header.topDown);
    // Fatal, since the loop below reads 256 entries from the file.
    ASSERT_EQ(header.paletteSize, 256u);
    // The palette follows the 14-byte file header and the 40-byte info header. Its entries take
    // four bytes, of which the three colour bytes are compared.
    const size_t palette = 14 + 40;
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t want = i == 0 ? 255 : 0;
        EXPECT_EQ(file[palette + 4 * i], want) << i;
        EXPECT_EQ(file[palette + 4 * i + 1], want) << i;
        EXPECT_EQ(file[palette + 4 * i + 2], want) << i;
    }
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell * kCells; ++x) ASSERT_LE(Index(x, y), 1) << x << "," << y;
    }
}

TEST_F(TileStrip, EveryCellRepeatsItsMaskFromTheTopLeft) {
    for (int cell = 0; cell < kCells; ++cell) {
        int black = 0;
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                EXPECT_EQ(Black(cell, x, y), MaskIsBlack(kCellMasks[cell], x, y)) << "cell " << cell << " at " << x << "," << y;
                // Counted from the file and not from the mask, so the table's totals are checked
                // as well.
                black += Black(cell, x, y);
            }
        }
        EXPECT_EQ(black, kCellMasks[cell].blackPixels) << "cell " << cell;
    }
}

// A pixel that is black in one cell stays black in the next. The last two cells are both fully
// black, so growth may be nil.
TEST_F(TileStrip, BlackOnlyGrowsFromCellToCell) {
    EXPECT_FALSE(Black(0, 0, 0)) << "the key is white";
    for (int cell = 1; cell < kCells; ++cell) {
        for (int y = 0; y < kCell; ++y) {
            for (int x = 0; x < kCell; ++x) {
                if (Black(cell - 1, x, y)) {
                    EXPECT_TRUE(Black(cell, x, y)) << "cell " << cell << " at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace orrin
