#include "tools/painter/leaf_strip.h"

#include <stdexcept>

#include "tools/painter/coverage_raster.h"

namespace orrin::painter {
namespace {

constexpr int32_t kSamples = 8;  // per pixel and axis

// The distinct poses, cells 1 to 13: the tumble runs a full turn in steps of
// 30 degrees while the tip swings from up-right to down-right.
constexpr int32_t kTurnSteps = 12;

RgbImage PaintCell(int32_t side, Rgb888 key, LeafEdges edges, const PetalPose& pose) {
    CoverageRaster raster(side, side, kSamples);
    DrawPetal(raster, pose, side);
    RgbImage cell(side, side);
    const int32_t total = raster.SamplesPerPixel();
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            const PixelCoverage p = raster.Pixel(x, y);
            Rgb888& out = cell.At(x, y);
            if (edges == LeafEdges::Hard) {
                if (p.covered * 2 < total) {
                    out = key;
                } else {
                    const auto n = static_cast<uint32_t>(p.covered);
                    out = Rgb888{static_cast<uint8_t>((p.r + n / 2) / n), static_cast<uint8_t>((p.g + n / 2) / n),
                                 static_cast<uint8_t>((p.b + n / 2) / n)};
                }
            } else {
                const auto rest = static_cast<uint32_t>(total - p.covered);
                const auto t = static_cast<uint32_t>(total);
                out = Rgb888{static_cast<uint8_t>((p.r + rest * key.r + t / 2) / t),
                             static_cast<uint8_t>((p.g + rest * key.g + t / 2) / t),
                             static_cast<uint8_t>((p.b + rest * key.b + t / 2) / t)};
            }
        }
    }
    // The saver keys on the cell corners' colour; a petal touching the border
    // would also bleed into the neighbouring cell.
    for (int32_t i = 0; i < side; ++i) {
        if (!(cell.At(i, 0) == key && cell.At(i, side - 1) == key && cell.At(0, i) == key && cell.At(side - 1, i) == key)) {
            throw std::logic_error("petal reaches the border of its cell");
        }
    }
    return cell;
}

}  // namespace

PetalPose PoseOfCell(int32_t cell) {
    if (cell == 0 || cell == kLeafCells - 1) cell = 1;
    if (cell >= 15) cell = kLeafCells - cell;
    if (cell == 14) cell = 13;
    const int32_t step = cell - 1;  // 0 .. kTurnSteps
    return PetalPose{30.0 * step, 45.0 - 90.0 * step / kTurnSteps};
}

RgbImage PaintLeafStrip(int32_t side, Rgb888 key, LeafEdges edges) {
    RgbImage strip(side * kLeafCells, side);
    for (int32_t c = 0; c < kLeafCells; ++c) {
        const RgbImage cell = PaintCell(side, key, edges, PoseOfCell(c));
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) strip.At(c * side + x, y) = cell.At(x, y);
        }
    }
    return strip;
}

}  // namespace orrin::painter
