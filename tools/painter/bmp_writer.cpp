/*
 * Builds a whole BMP file in memory by appending bytes to one vector. Headers runs first and works
 * out the file size and pixel offset from the dimensions alone, before a pixel is written, so the
 * encoders must then append exactly the palette and padded rows it counted. The 24 and 32 bit
 * encoders share one loop, while the 8 bit one adds its palette and copies rows of indices.
 */
#include "tools/painter/bmp_writer.h"

#include <cstddef>

namespace orrin::painter {
namespace {

// Low byte first, as BMP stores its integers; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Bytes per row, rounded up to a multiple of four: 5 pixels at 24 bits are 120 bits, and (120 +
// 31) / 32 * 4 gives 16 bytes, 15 of pixels and 1 of padding.
uint32_t RowStride(int32_t width, int bitsPerPixel) {
    return (static_cast<uint32_t>(width) * static_cast<uint32_t>(bitsPerPixel) + 31) / 32 * 4;
}

std::vector<uint8_t> Headers(int32_t width, int32_t height, int bitsPerPixel, uint32_t paletteEntries,
                             int32_t pixelsPerMetre) {
    // A 256-entry palette puts the pixels at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    const uint32_t imageSize = RowStride(width, bitsPerPixel) * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(offset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);  // two reserved words
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // positive: bottom-up
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, static_cast<uint32_t>(pixelsPerMetre));
    Put32(out, static_cast<uint32_t>(pixelsPerMetre));
    Put32(out, paletteEntries);
    Put32(out, 0);
    return out;
}

// Counts from rowStart rather than from the start of out, because the 54 header bytes are not a
// multiple of four.
void PadRow(std::vector<uint8_t>& out, size_t rowStart, uint32_t stride) {
    while (out.size() - rowStart < stride) out.push_back(0);
}

std::vector<uint8_t> EncodeTrueColour(const RgbImage& image, int bytesPerPixel, int32_t pixelsPerMetre) {
    std::vector<uint8_t> out = Headers(image.width, image.height, bytesPerPixel * 8, 0, pixelsPerMetre);
    const uint32_t stride = RowStride(image.width, bytesPerPixel * 8);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int32_t x = 0; x < image.width; ++x) {
            const Rgb888 c = image.At(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
            if (bytesPerPixel == 4) out.push_back(0);
        }
        PadRow(out, rowStart, stride);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeBmp8(const IndexedImage& image, int32_t pixelsPerMetre) {
    std::vector<uint8_t> out = Headers(image.width, image.height, 8, 256, pixelsPerMetre);
    for (const Rgb888 c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    const uint32_t stride = RowStride(image.width, 8);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        const size_t first = static_cast<size_t>(y) * static_cast<size_t>(image.width);
        // The indices must hold at least width * height entries for this range to exist.
        out.insert(out.end(), image.indices.begin() + static_cast<ptrdiff_t>(first),
                   image.indices.begin() + static_cast<ptrdiff_t>(first + static_cast<size_t>(image.width)));
        PadRow(out, rowStart, stride);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp24(const RgbImage& image, int32_t pixelsPerMetre) {
    return EncodeTrueColour(image, 3, pixelsPerMetre);
}

std::vector<uint8_t> EncodeBmp32(const RgbImage& image, int32_t pixelsPerMetre) {
    return EncodeTrueColour(image, 4, pixelsPerMetre);
}

}  // namespace orrin::painter
