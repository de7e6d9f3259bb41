/*
 * Turns triangles into per-sample depth and colour, then sums the samples of a pixel on request.
 * Triangle snaps its vertices to a fixed-point grid finer than the sample spacing, so that the
 * inside test and the interpolation run on whole numbers. The results collect in grid_, which
 * starts out empty and is not cleared between triangles, so a raster holds one picture. Draw all
 * triangles before reading pixels back.
 */
#include "tools/painter/coverage_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orrin::painter {
namespace {

constexpr int64_t kSubUnits = 16;  // fixed-point steps per sample spacing
// Depths up to 64 become at most 4194304, well inside int32_t and far from kEmpty.
constexpr double kDepthScale = 1 << 16;
constexpr int32_t kEmpty = INT32_MIN;

struct FixedVertex {
    int64_t x, y;
    int64_t depth;
    int64_t r, g, b;
};

// Zero on the line through a and b, with a sign that tells the side; for a triangle's third vertex
// it is twice the signed area.
int64_t Edge(const FixedVertex& a, const FixedVertex& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Weighted mean, rounded by the added area / 2. The weights sum to area: weights 3, 1, 0 on values
// 10, 20, 0 with area 4 give (50 + 2) / 4 = 13.
int64_t Blend(int64_t w0, int64_t v0, int64_t w1, int64_t v1, int64_t w2, int64_t v2, int64_t area) {
    return (w0 * v0 + w1 * v1 + w2 * v2 + area / 2) / area;
}

}  // namespace

CoverageRaster::CoverageRaster(int32_t width, int32_t height, int32_t samples)
    : width_(width), height_(height), samples_(samples),
      grid_(static_cast<size_t>(width) * samples * height * samples, Sample{kEmpty, {}}) {}

void CoverageRaster::Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    const double scale = static_cast<double>(samples_ * kSubUnits);
    auto fix = [&](const RasterVertex& v) {
        return FixedVertex{std::llround(v.x * scale), std::llround(v.y * scale), std::llround(v.depth * kDepthScale),
                           v.colour.r, v.colour.g, v.colour.b};
    };
    FixedVertex v0 = fix(a), v1 = fix(b), v2 = fix(c);
    int64_t area = Edge(v0, v1, v2.x, v2.y);
    // A triangle without area covers nothing and would make Blend divide by zero.
    if (area == 0) return;
    // Swapping two vertices flips the winding, so inside means three non-negative weights below.
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int64_t gridW = int64_t{width_} * samples_;
    const int64_t gridH = int64_t{height_} * samples_;
    // Sample i sits at (i + 1/2) sample spacings.
    auto firstSample = [](int64_t lo) { return std::max<int64_t>(0, (lo - kSubUnits / 2 + kSubUnits - 1) / kSubUnits); };
    // An upper bound of 40 gives sample 2, which sits at 40. Below 8 the answer must be -1, as (7
    // - 8) / 16 truncates to 0 and would wrongly admit sample 0.
    auto lastSample = [](int64_t hi, int64_t limit) {
        return std::min<int64_t>(limit - 1, hi < kSubUnits / 2 ? -1 : (hi - kSubUnits / 2) / kSubUnits);
    };
    const int64_t x0 = firstSample(std::min({v0.x, v1.x, v2.x}));
    const int64_t x1 = lastSample(std::max({v0.x, v1.x, v2.x}), gridW);
    const int64_t y0 = firstSample(std::min({v0.y, v1.y, v2.y}));
    const int64_t y1 = lastSample(std::max({v0.y, v1.y, v2.y}), gridH);
    for (int64_t sy = y0; sy <= y1; ++sy) {
        const int64_t py = sy * kSubUnits + kSubUnits / 2;
        for (int64_t sx = x0; sx <= x1; ++sx) {
            const int64_t px = sx * kSubUnits + kSubUnits / 2;
            const int64_t w0 = Edge(v1, v2, px, py);
            const int64_t w1 = Edge(v2, v0, px, py);
            const int64_t w2 = Edge(v0, v1, px, py);
            // Zero counts as inside, so a sample on an edge shared by two triangles is not missed
            // by both.
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            const auto depth = static_cast<int32_t>(Blend(w0, v0.depth, w1, v1.depth, w2, v2.depth, area));
            Sample& sample = grid_[static_cast<size_t>(sy * gridW + sx)];
            // At equal depth the earlier triangle stays, so drawing order matters there.
            if (sample.depth != kEmpty && depth <= sample.depth) continue;
            sample.depth = depth;
            sample.colour = Rgb888{static_cast<uint8_t>(Blend(w0, v0.r, w1, v1.r, w2, v2.r, area)),
                                   static_cast<uint8_t>(Blend(w0, v0.g, w1, v1.g, w2, v2.g, area)),
                                   static_cast<uint8_t>(Blend(w0, v0.b, w1, v1.b, w2, v2.b, area))};
        }
    }
}

// Returns sums, not averages; a caller that divides by covered must handle 0 first. x and y must
// lie inside the raster.
PixelCoverage CoverageRaster::Pixel(int32_t x, int32_t y) const {
    PixelCoverage result;
    const size_t gridW = static_cast<size_t>(width_) * samples_;
    for (int32_t j = 0; j < samples_; ++j) {
        for (int32_t i = 0; i < samples_; ++i) {
            const Sample& s = grid_[static_cast<size_t>(y * samples_ + j) * gridW + static_cast<size_t>(x * samples_ + i)];
            if (s.depth == kEmpty) continue;
            ++result.covered;
            result.r += s.colour.r;
            result.g += s.colour.g;
            result.b += s.colour.b;
        }
    }
    return result;
}

}  // namespace orrin::painter
