#pragma once
// A decoded picture: 8 bits a channel, rows top to bottom. What the JPEG and
// BMP readers produce and what a 24-bit TBitmap takes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/pixels.h"

namespace orrin {

struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb888> pixels;  // width * height, row-major, top row first

    RgbImage() = default;
    RgbImage(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}

    Rgb888& At(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb888& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

}  // namespace orrin
