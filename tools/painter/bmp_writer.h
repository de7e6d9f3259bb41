#pragma once
// Uncompressed Windows bitmaps written byte by byte: BITMAPFILEHEADER,
// BITMAPINFOHEADER (40 bytes), an optional palette, rows bottom-up padded to
// four bytes.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/rgb_image.h"

namespace orrin::painter {

inline constexpr int32_t kPixelsPerMetre72Dpi = 2834;

// 8 bits per pixel: one palette index per pixel, rows top first.
struct IndexedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> indices;
    std::array<Rgb888, 256> palette{};
};

std::vector<uint8_t> EncodeBmp8(const IndexedImage& image, int32_t pixelsPerMetre);
std::vector<uint8_t> EncodeBmp24(const RgbImage& image, int32_t pixelsPerMetre);
// The fourth byte of every pixel is written as 0.
std::vector<uint8_t> EncodeBmp32(const RgbImage& image, int32_t pixelsPerMetre);

}  // namespace orrin::painter
