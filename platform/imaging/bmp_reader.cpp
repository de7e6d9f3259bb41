/*
 * Turns the bytes of a Windows bitmap into an RGB image. ReadBmpHeader reads the fixed header
 * fields and checks the sizes, palette and pixel range against the length of the file. ReadBmp
 * calls it first and relies on those checks, so its row loop tests no file bounds again; only
 * palette indexes are still checked pixel by pixel. Failures go through Fail, which throws.
 */
#include "platform/imaging/bmp_reader.h"

#include <string>

#include "platform/core/exception.h"

namespace orrin {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0;  // BI_RGB
// Larger bitmaps are refused before anything is allocated.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

[[noreturn]] void Fail(const std::string& why) { throw EInvalidGraphic("bitmap cannot be read: " + why); }

uint16_t U16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Each byte is widened before its shift, as a byte of 128 or more shifted left by 24 would not fit
// a signed int.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}
int32_t I32(std::span<const uint8_t> b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

}  // namespace

BmpHeader ReadBmpHeader(std::span<const uint8_t> file) {
    // The last fixed field read below ends at byte 50, so requiring 54 bytes covers all those
    // offsets.
    if (file.size() < kFileHeaderSize + kInfoHeaderSize) Fail("file too short for its headers");
    if (file[0] != 'B' || file[1] != 'M') Fail("not a bitmap file");
    BmpHeader header;
    header.pixelOffset = U32(file, 10);
    const uint32_t infoSize = U32(file, 14);
    if (infoSize < kInfoHeaderSize) Fail("unsupported info header of " + std::to_string(infoSize) + " bytes");
    if (uint64_t{kFileHeaderSize} + infoSize > file.size()) Fail("info header runs past the end of the file");
    const int32_t width = I32(file, 18);
    const int32_t height = I32(file, 22);
    const uint16_t planes = U16(file, 26);
    header.bitsPerPixel = U16(file, 28);
    const uint32_t compression = U32(file, 30);
    header.xPixelsPerMetre = I32(file, 38);
    header.yPixelsPerMetre = I32(file, 42);
    const uint32_t colorsUsed = U32(file, 46);

    if (planes != 1) Fail("plane count is not 1");
    if (compression != kUncompressed) Fail("compressed bitmaps are not supported");
    if (header.bitsPerPixel != 8 && header.bitsPerPixel != 24 && header.bitsPerPixel != 32) {
        Fail(std::to_string(header.bitsPerPixel) + " bits per pixel are not supported");
    }
    // INT32_MIN has no positive counterpart, so it is refused before the height is negated below.
    if (width <= 0 || height == 0 || height == INT32_MIN) Fail("invalid size");
    header.width = width;
    header.topDown = height < 0;
    header.height = header.topDown ? -height : height;
    // Multiplied in 64 bits so that the product cannot wrap; 8192 x 8192 is exactly the limit and
    // passes.
    if (uint64_t{static_cast<uint32_t>(header.width)} * static_cast<uint32_t>(header.height) > kMaxPixels) {
        Fail("picture too large");
    }

    const uint64_t rowBits = uint64_t{static_cast<uint32_t>(header.width)} * header.bitsPerPixel;
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which gives 4 units, or
    // 16 bytes for 15 bytes of colour.
    header.rowStride = static_cast<uint32_t>((rowBits + 31) / 32 * 4);

    if (header.bitsPerPixel == 8) {
        // A count of zero stands for the full 256 entries.
        header.paletteSize = colorsUsed == 0 ? 256 : colorsUsed;
        if (header.paletteSize > 256) Fail("palette of more than 256 entries");
        const uint64_t paletteEnd = kFileHeaderSize + uint64_t{infoSize} + uint64_t{header.paletteSize} * 4;
        if (paletteEnd > file.size()) Fail("palette runs past the end of the file");
    }
    const uint64_t pixelsEnd = uint64_t{header.pixelOffset} + uint64_t{header.rowStride} * header.height;
    if (header.pixelOffset < kFileHeaderSize + infoSize || pixelsEnd > file.size()) {
        Fail("pixel data runs past the end of the file");
    }
    return header;
}

RgbImage ReadBmp(std::span<const uint8_t> file) {
    const BmpHeader header = ReadBmpHeader(file);
    // The palette follows the info header, whose length varies, so its start comes from the stored
    // length and not from the minimum of 40.
    const size_t paletteAt = kFileHeaderSize + U32(file, 14);
    RgbImage image(header.width, header.height);
    for (int32_t y = 0; y < header.height; ++y) {
        // A bottom-up file stores the lowest row first: with height 3, y = 0 reads file row 2.
        const int32_t fileRow = header.topDown ? y : header.height - 1 - y;
        const auto row = file.subspan(header.pixelOffset + size_t{header.rowStride} * static_cast<size_t>(fileRow),
                                      header.rowStride);
        for (int32_t x = 0; x < header.width; ++x) {
            const auto ux = static_cast<size_t>(x);
            Rgb888& pixel = image.At(x, y);
            switch (header.bitsPerPixel) {
            case 8: {
                const uint8_t index = row[ux];
                // A palette may be short: with 16 entries, index 16 is already refused, which
                // keeps the lookup inside the palette.
                if (index >= header.paletteSize) Fail("pixel refers past the palette");
                const size_t entry = paletteAt + size_t{index} * 4;
                pixel = Rgb888{file[entry + 2], file[entry + 1], file[entry]};
                break;
            }
            case 24:
                pixel = Rgb888{row[ux * 3 + 2], row[ux * 3 + 1], row[ux * 3]};
                break;
            default:
                pixel = Rgb888{row[ux * 4 + 2], row[ux * 4 + 1], row[ux * 4]};
                break;
            }
        }
    }
    return image;
}

}  // namespace orrin
