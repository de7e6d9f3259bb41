// BMP, read by our own small reader: the format is simple and fixed, and the
// readers in libraries come with far more than it needs. Headers of 12
// (OS/2), 40, 52, 56, 64, 108 and 124 bytes; 1, 4 and 8 bits with a palette
// (plain or RLE), 16 and 32 bits with or without bit fields, 24 bits; rows
// bottom up or top down. Every offset and row is checked against the file's
// end before it is read.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/photos/photo_decoders.h"

namespace orrin {
namespace {

// These are the numbers stored in the file. ReadHeader compares the raw field with them and
// refuses the rest.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Bytes {
    std::span<const uint8_t> file;
    // Comparing with what remains after `at` avoids the sum at + size, which could wrap round for
    // huge values from a file.
    bool Has(uint64_t at, uint64_t size) const { return at <= file.size() && size <= file.size() - at; }
    // The readers check no bounds themselves, so Has must have covered the bytes beforehand.
    uint16_t U16(size_t at) const { return static_cast<uint16_t>(file[at] | file[at + 1] << 8); }
    uint32_t U32(size_t at) const { return uint32_t{U16(at)} | uint32_t{U16(at + 2)} << 16; }
};

// One channel from a bit field, scaled to 8 bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // A zero mask gets shift 0, because countr_zero would give 32 and shifting a 32-bit value that
    // far is undefined.
    explicit Field(uint32_t m = 0) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}
    uint8_t Of(uint32_t pixel) const {
        if (bits == 0) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        // Shifting 1u by 32 is undefined too, so a full mask has its own case.
        const uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Rounds to nearest: 16 of 31 in a 5-bit field becomes (4080 + 15) / 31 = 132. The product
        // needs 64 bits for wide fields.
        return static_cast<uint8_t>((uint64_t{v} * 255 + top / 2) / top);
    }
};

// What ReadHeader has checked and the row readers rely on. The sizes are 64 bits wide so that they
// can be tested before they are narrowed; dataOffset counts from the start of the file.
struct Header {
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint32_t dataOffset = 0;
    Field red, green, blue, alpha;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
};

Error Damaged(const char* what) { return Error(std::string("damaged BMP: ") + what); }

// Reads the sizes, then tests depth and compression together, then loads masks or palette. The
// order matters: the later steps take a permitted depth for granted, and the fixed offsets are
// covered by the size checks at the top.
Expected<Header> ReadHeader(const Bytes& b) {
    if (!b.Has(0, 18)) return Fail(Damaged("the file is cut short"));
    Header h;
    h.dataOffset = b.U32(10);
    const uint32_t size = b.U32(14);
    if (size != 12 && size != 40 && size != 52 && size != 56 && size != 64 && size != 108 && size != 124)
        return Fail(Damaged("an unknown header"));
    if (!b.Has(14, size)) return Fail(Damaged("the file is cut short"));
    // This short header has 16-bit sides and no compression field, so kRgb stands.
    if (size == 12) {
        h.width = b.U16(18);
        h.height = b.U16(20);
        h.bitsPerPixel = b.U16(24);
    } else {
        h.width = static_cast<int32_t>(b.U32(18));
        const auto height = static_cast<int32_t>(b.U32(22));
        h.topDown = height < 0;
        // Widened before negating, since -2147483648 has no positive counterpart in 32 bits.
        h.height = height < 0 ? -int64_t{height} : height;
        h.bitsPerPixel = b.U16(28);
        h.compression = b.U32(30);
    }
    if (auto checked = CheckPhotoSize(h.width, h.height); !checked) return Fail(checked.error());
    const uint32_t bpp = h.bitsPerPixel;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return Fail(Damaged("an unknown pixel depth"));
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    if (h.compression == kRle8 && bpp != 8) return Fail(Damaged("RLE8 without 8 bits"));
    if (h.compression == kRle4 && bpp != 4) return Fail(Damaged("RLE4 without 4 bits"));
    // ReadRunLengths places its rows from the bottom up and takes no account of topDown.
    if (rle && h.topDown) return Fail(Damaged("RLE rows top down"));
    const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    if (!rle && !fields && h.compression != kRgb) return Fail("a BMP this program cannot show (compression " + std::to_string(h.compression) + ")");
    if (fields && bpp != 16 && bpp != 32) return Fail(Damaged("bit fields without 16 or 32 bits"));

    if (fields) {
        // The masks follow a 40-byte header, or are part of a longer one.
        const size_t at = 14 + 40;
        const bool withAlpha = h.compression == kAlphaBitFields || size >= 56;
        if (!b.Has(at, withAlpha ? 16 : 12)) return Fail(Damaged("the bit fields are cut short"));
        h.red = Field(b.U32(at));
        h.green = Field(b.U32(at + 4));
        h.blue = Field(b.U32(at + 8));
        if (withAlpha) h.alpha = Field(b.U32(at + 12));
    } else if (bpp == 16) {
        // Without masks, 16-bit pixels are 5-5-5 and the top bit is ignored.
        h.red = Field(0x7C00);
        h.green = Field(0x03E0);
        h.blue = Field(0x001F);
    } else if (bpp == 24 || bpp == 32) {
        h.red = Field(0x00FF0000);
        h.green = Field(0x0000FF00);
        h.blue = Field(0x000000FF);
        if (bpp == 32 && size >= 56) h.alpha = Field(b.U32(14 + 52));  // a V3+ header's alpha mask
    }
    if (paletted) {
        const size_t entry = size == 12 ? 3 : 4;
        size_t at = 14 + size + (h.compression == kBitFields && size == 40 ? 12 : 0);
        // A count of 0 means the full palette for the depth, and larger counts are cut to it, so 4
        // bits give at most 16 colours.
        uint32_t count = size == 12 ? 0 : b.U32(46);
        if (count == 0 || count > (1u << bpp)) count = 1u << bpp;
        // Stopping at dataOffset keeps pixel bytes from being taken for colours. A palette that
        // ends early is accepted; indices past its end show black.
        for (uint32_t i = 0; i < count && b.Has(at, entry) && at + entry <= h.dataOffset; ++i, at += entry)
            h.palette.push_back(uint32_t{b.file[at + 2]} << 16 | uint32_t{b.file[at + 1]} << 8 | b.file[at]);
        if (h.palette.empty()) return Fail(Damaged("no palette"));
    }
    if (h.dataOffset >= b.file.size()) return Fail(Damaged("the pixels are cut off"));
    return h;
}

void PutColour(uint8_t* p, uint32_t rgb) {
    p[0] = static_cast<uint8_t>(rgb >> 16);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb);
}

Expected<void> ReadRows(const Bytes& b, const Header& h, DecodedPhoto& photo) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 120 bits, rounded up to
    // 16 bytes.
    const uint64_t stride = (static_cast<uint64_t>(h.width) * h.bitsPerPixel + 31) / 32 * 4;
    // This one test covers all the rows, so the loops below read without further checks.
    if (!b.Has(h.dataOffset, stride * static_cast<uint64_t>(h.height))) return Fail(Damaged("the file is cut short"));
    bool anyAlpha = false;
    for (int32_t row = 0; row < photo.height; ++row) {
        const uint8_t* in = b.file.data() + h.dataOffset + stride * static_cast<uint64_t>(row);
        uint8_t* out = photo.Row(h.topDown ? row : photo.height - 1 - row);
        for (int32_t x = 0; x < photo.width; ++x, out += 4) {
            uint32_t pixel = 0;
            switch (h.bitsPerPixel) {
                case 1: case 4: case 8: {
                    const uint32_t bits = h.bitsPerPixel, perByte = 8 / bits;
                    // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 2
                    // takes byte 1 shifted by 4, and x = 3 takes the same byte shifted by 0.
                    const uint32_t index = (in[static_cast<uint32_t>(x) / perByte] >> (8 - bits * (static_cast<uint32_t>(x) % perByte + 1))) & ((1u << bits) - 1);
                    PutColour(out, index < h.palette.size() ? h.palette[index] : 0);
                    out[3] = 255;
                    // Skips the channel fields below, which stay empty for a palette; the loop
                    // still advances `out`.
                    continue;
                }
                case 16: pixel = uint32_t{in[x * 2]} | uint32_t{in[x * 2 + 1]} << 8; break;
                case 24: pixel = uint32_t{in[x * 3]} | uint32_t{in[x * 3 + 1]} << 8 | uint32_t{in[x * 3 + 2]} << 16; break;
                default:
                    pixel = uint32_t{in[x * 4]} | uint32_t{in[x * 4 + 1]} << 8 | uint32_t{in[x * 4 + 2]} << 16 |
                            uint32_t{in[x * 4 + 3]} << 24;
                    break;
            }
            out[0] = h.red.Of(pixel);
            out[1] = h.green.Of(pixel);
            out[2] = h.blue.Of(pixel);
            out[3] = h.alpha.bits ? h.alpha.Of(pixel) : 255;
            // Remembers whether any pixel is not fully transparent. If none is, premultiplying
            // would turn the whole picture black.
            anyAlpha = anyAlpha || out[3] != 0;
        }
    }
    // Many writers leave the alpha byte 0 everywhere and mean no transparency.
    if (h.alpha.bits && anyAlpha) PremultiplyOverBlack(photo);
    return {};
}

// Run-length rows: pixels never written stay black.
Expected<void> ReadRunLengths(const Bytes& b, const Header& h, DecodedPhoto& photo) {
    // Allocate leaves the memory uncleared, and moves or early line ends can skip pixels.
    std::memset(photo.pixels.Data(), 0, photo.Stride() * static_cast<size_t>(photo.height));
    const bool four = h.compression == kRle4;
    int64_t x = 0, y = 0;  // y counts from the bottom
    // Pixels beyond the right edge are dropped but still counted in x. They don't spill into the
    // next row, because only an end of line or a move changes y.
    auto put = [&](uint32_t index) {
        if (x < photo.width && y < photo.height) {
            uint8_t* p = photo.Row(static_cast<int32_t>(photo.height - 1 - y)) + x * 4;
            PutColour(p, index < h.palette.size() ? h.palette[index] : 0);
            p[3] = 255;
        }
        ++x;
    };
    for (size_t at = h.dataOffset; at + 1 < b.file.size() && y < photo.height;) {
        const uint8_t count = b.file[at], value = b.file[at + 1];
        at += 2;
        if (count > 0) {
            // In RLE4 the two halves of the value alternate: count 5 with 0x12 gives 1, 2, 1, 2,
            // 1.
            for (uint32_t i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) { x = 0; ++y; continue; }  // end of line
        if (value == 1) return {};  // end of picture
        if (value == 2) {  // move
            if (at + 1 >= b.file.size()) break;
            // Both distances are unsigned bytes, so a move goes only right and up.
            x += b.file[at];
            y += b.file[at + 1];
            at += 2;
            continue;
        }
        // `value` pixels stored as they are, padded to a whole word.
        const size_t bytes = four ? (value + 1u) / 2 : value;
        // The padding byte is left out of the test, so a file may end without it.
        if (!b.Has(at, bytes)) break;
        for (uint32_t i = 0; i < value; ++i) put(four ? (i % 2 == 0 ? b.file[at + i / 2] >> 4 : b.file[at + i / 2] & 15) : b.file[at + i]);
        // Five 4-bit pixels fill 3 bytes, and the next pair starts after 4.
        at += (bytes + 1) & ~size_t{1};
    }
    if (y >= photo.height) return {};  // every row there, though no end marker
    // Reached when the data ends before the last row is complete and no end marker came; the rows
    // read so far are given up.
    return Fail(Damaged("the runs are cut short"));
}

}  // namespace

// Decodes at full size whatever the target. The allocation must have 4 bytes a pixel, because both
// row readers step by 4.
Expected<DecodedPhoto> DecodeBmpPhoto(std::span<const uint8_t> file, PhotoTarget) {
    const Bytes b{file};
    Expected<Header> header = ReadHeader(b);
    if (!header) return Fail(header.error());
    DecodedPhoto photo = DecodedPhoto::Allocate(static_cast<int32_t>(header->width), static_cast<int32_t>(header->height), 4, Orientation::Upright);
    const bool rle = header->compression == kRle8 || header->compression == kRle4;
    Expected<void> read = rle ? ReadRunLengths(b, *header, photo) : ReadRows(b, *header, photo);
    if (!read) return Fail(read.error());
    return photo;
}

}  // namespace orrin
