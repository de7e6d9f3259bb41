#include "tools/painter/tile_strip.h"

#include <string_view>

namespace orrin::painter {
namespace {

// '#' black, '.' white; rows top first. Every mask holds the black pixels of
// the one before, so the dither only ever grows from cell to cell.
struct Mask {
    int side;
    std::string_view rows;  // side * side characters
};

constexpr Mask kMasks[kTileCells] = {
    {4, "...." ".#.." "...." "...."},
    {4, "...." ".#.." "...." "...#"},
    {4, "...." ".#.#" "...." ".#.#"},
    {4, "#..." ".#.#" "..#." ".#.#"},
    {4, "#.#." ".#.#" "#.#." ".#.#"},
    {4, "#.#." ".###" "#.#." "##.#"},
    {4, "#.##" ".###" "#.##" "##.#"},
    {4, "#.##" "####" "#.##" "####"},
    {4, "#.##" "####" "####" "####"},
    {8, "#.######" "########" "########" "########" "#####.##" "########" "########" "########"},
    {1, "#"},
    {1, "#"},
};

}  // namespace

IndexedImage PaintTileStrip() {
    IndexedImage image;
    image.width = kTileCell * kTileCells;
    image.height = kTileCell;
    image.indices.resize(static_cast<size_t>(image.width) * image.height);
    image.palette.fill(Rgb888{0, 0, 0});
    image.palette[0] = Rgb888{255, 255, 255};
    for (int32_t cell = 0; cell < kTileCells; ++cell) {
        const Mask& mask = kMasks[cell];
        for (int32_t y = 0; y < kTileCell; ++y) {
            for (int32_t x = 0; x < kTileCell; ++x) {
                const char c = mask.rows[static_cast<size_t>((y % mask.side) * mask.side + x % mask.side)];
                image.indices[static_cast<size_t>(y * image.width + cell * kTileCell + x)] = c == '#' ? 1 : 0;
            }
        }
    }
    return image;
}

}  // namespace orrin::painter
