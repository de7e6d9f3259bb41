#pragma once
// A small supersampling triangle rasteriser in integer arithmetic, used for
// the leaf strips so that they are reproducible to the byte. Each pixel holds
// samples x samples sample points; every sample keeps the colour of the
// nearest triangle that covers it (a depth test), so a pixel's coverage and
// the average colour of its covered samples can be read back.

#include <cstdint>
#include <vector>

#include "platform/core/pixels.h"

namespace orrin::painter {

struct RasterVertex {
    double x = 0;      // pixels, from the raster's left edge
    double y = 0;      // pixels, from the top edge
    double depth = 0;  // larger is nearer; within [-64, 64]
    Rgb888 colour;
};

struct PixelCoverage {
    int covered = 0;  // samples covered, 0 .. samples^2
    uint32_t r = 0;   // colour sums over the covered samples
    uint32_t g = 0;
    uint32_t b = 0;
};

class CoverageRaster {
public:
    CoverageRaster(int32_t width, int32_t height, int32_t samples);

    // Colours are interpolated across the triangle; either winding is fine.
    void Triangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);

    PixelCoverage Pixel(int32_t x, int32_t y) const;
    int32_t SamplesPerPixel() const { return samples_ * samples_; }

private:
    struct Sample {
        int32_t depth;
        Rgb888 colour;
    };
    int32_t width_;
    int32_t height_;
    int32_t samples_;
    std::vector<Sample> grid_;  // (width * samples) x (height * samples)
};

}  // namespace orrin::painter
