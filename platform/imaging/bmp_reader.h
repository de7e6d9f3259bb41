#pragma once
// Reading of uncompressed Windows bitmaps (BITMAPINFOHEADER or a later, longer
// header): 8 bits per pixel with a palette, 24 bits (blue, green, red) and 32
// bits (blue, green, red, one ignored byte); rows bottom-up or top-down, each
// padded to four bytes.

#include <cstdint>
#include <span>

#include "platform/core/rgb_image.h"

namespace orrin {

struct BmpHeader {
    int32_t width = 0;
    int32_t height = 0;        // always positive; topDown tells the row order
    bool topDown = false;
    uint16_t bitsPerPixel = 0;  // 8, 24 or 32
    uint32_t paletteSize = 0;   // entries, for 8 bits per pixel; 0 otherwise
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t pixelOffset = 0;   // from the start of the file
    uint32_t rowStride = 0;     // bytes per row, padding included
};

// Both raise EInvalidGraphic for anything but a well-formed file of the kinds
// above; they never read past the span.
BmpHeader ReadBmpHeader(std::span<const uint8_t> file);
RgbImage ReadBmp(std::span<const uint8_t> file);

}  // namespace orrin
